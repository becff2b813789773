#pragma once

#include <filesystem>

namespace testkit {

// A fresh, empty folder that stands in for the user's home for the whole test process: HOME and
// ZUL_HOME name it, the XDG folders and TMPDIR lie in it, the client's folder settings are
// cleared and the process works in it, so that no test reads the user's settings or leaves files
// in the user's home, in the folder the tests run from or in the system's temporary folder.
// Child processes (tools, the main job) inherit it. Removed with everything in it at the end.
class TestHome {
public:
    TestHome();
    ~TestHome();
    TestHome(const TestHome&) = delete;
    TestHome& operator=(const TestHome&) = delete;

    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

}  // namespace testkit
