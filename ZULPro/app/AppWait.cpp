#include "ZULPro/app/AppWait.h"

#include "oskit/foundation/Clock.h"
#include "oskit/foundation/RunLoop.h"

bool AppWait::until(const std::function<bool()>& done, std::chrono::milliseconds realTimeBound)
{
    oskit::RunLoop& loop = oskit::RunLoop::main();
    if (!oskit::Clock::current()->isVirtual()) return loop.runUntil(done, realTimeBound);
    const auto giveUp = std::chrono::steady_clock::now() + realTimeBound;
    while (!loop.runUntil(done, kTurn)) {
        if (std::chrono::steady_clock::now() > giveUp) return false;
        loop.advanceBy(kVirtualStepMillis);
    }
    return true;
}
