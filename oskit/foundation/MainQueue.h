#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "oskit/foundation/DelayedCall.h"
#include "oskit/foundation/RunLoop.h"

namespace oskit {

// The queue of the main thread, where the app and the messaging layer run: work posted from any
// thread, delayed calls, and delayed calls kept under a key so that a newer request replaces the
// one still waiting.
class MainQueue {
public:
    using Task = std::function<void()>;

    static RunLoop& runLoop() { return RunLoop::main(); }
    static bool isMainThread() { return RunLoop::isMainThread(); }

    static void async(Task task);
    static DelayedCall asyncAfter(std::int64_t delayMillis, Task task);

    // A delayed call filed under (target, name): scheduling one cancels the call still waiting under
    // the same key. The target is only an identity (usually the object the call works on).
    static void performAfter(const void* target, const std::string& name, std::int64_t delayMillis, Task task);
    static bool cancelPerform(const void* target, const std::string& name);
    static void cancelAllPerforms(const void* target);  // every keyed call of the target
    static bool hasPerform(const void* target, const std::string& name);

    // Test drivers, as RunLoop's on the main loop.
    static std::size_t runUntilIdle() { return runLoop().runUntilIdle(); }
    static void advanceBy(std::int64_t millis) { runLoop().advanceBy(millis); }
};

}  // namespace oskit
