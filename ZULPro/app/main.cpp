// The client's main job for now: bring up the platform foundation, count this launch in the
// settings, and turn the main run loop over a few timer beats and notifications.
#include <cstdio>
#include <string>

#include "oskit/foundation/AppFolders.h"
#include "oskit/foundation/Clock.h"
#include "oskit/foundation/NotificationCenter.h"
#include "oskit/foundation/RunLoop.h"
#include "oskit/foundation/Timer.h"
#include "oskit/foundation/UserDefaults.h"

namespace {

const char* const launchCountKey = "zullaunch_count";
const char* const heartbeatName = "com.zulpro.app.heartbeat";
constexpr int heartbeats = 3;
constexpr int heartbeatMillis = 100;

}  // namespace

int main()
{
    using namespace oskit;

    // Comes first, as the settings written next live under these folders.
    if (!AppFolders::createStandardFolders()) {
        std::fprintf(stderr, "cannot create the app folders under %s\n", AppFolders::home().c_str());
        return 1;
    }
    auto defaults = UserDefaults::standard();
    const std::int64_t launches = defaults->integerForKey(launchCountKey) + 1;
    defaults->setInteger(launchCountKey, launches);
    // Written out before the run loop starts, so the launch is counted even if the rest does not
    // finish.
    if (!defaults->synchronize()) {
        std::fprintf(stderr, "cannot write the settings under %s\n", AppFolders::preferences().c_str());
        return 1;
    }

    int heard = 0;
    NotificationCenter& center = NotificationCenter::defaultCenter();
    // Captures a local by reference, so the observer has to be removed before main() returns.
    const auto observation = center.addObserver(heartbeatName, [&heard](const Notification&) { ++heard; });
    int beats = 0;
    const std::int64_t started = Clock::current()->monotonicMillis();
    // The third beat posts its notification before it stops the loop, so that beat is announced as
    // well. beats counts what was posted and heard what arrived; the summary prints both for
    // comparison.
    auto heartbeat = Timer::scheduled(heartbeatMillis, true, [&] {
        center.post(heartbeatName, ++beats);
        if (beats == heartbeats) {
            RunLoop::main().stop();
        }
    });
    RunLoop::main().run();
    // The timer repeats and its callback refers to locals of main(), so it is ended here and not
    // left to fire again.
    heartbeat->invalidate();
    center.removeObserver(observation);
    // Three beats at 100 ms make this about 300 ms; the monotonic clock keeps it unaffected by
    // changes to the system time.
    const std::int64_t elapsed = Clock::current()->monotonicMillis() - started;

    std::printf("ZULPro client\n");
    std::printf("home: %s\n", AppFolders::home().c_str());
    std::printf("launch number %lld\n", static_cast<long long>(launches));
    std::printf("main run loop: %d timer beats, %d notifications heard, %lld ms\n", beats, heard,
                static_cast<long long>(elapsed));
    return 0;
}
