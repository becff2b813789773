#pragma once
// The web engine's cache of answers, shared by every web view of the app.

#include <functional>

namespace oskit::web {

class URLCache {
public:
    static URLCache& shared();

    // Removes every cached answer, in memory and on disk. `done` runs on the main thread once
    // the engine has done it, or at once when the engine does not run.
    void removeAllCachedResponses(std::function<void()> done = {});

private:
    URLCache() = default;
};

}  // namespace oskit::web
