#include "oskit/foundation/Clock.h"

#include <mutex>

#include "oskit/foundation/SystemClock.h"

namespace oskit {

namespace {

std::shared_ptr<Clock> systemClock()
{
    static const std::shared_ptr<Clock> clock = std::make_shared<SystemClock>();
    return clock;
}

// The installed clock, behind a plain mutex: what the clock's readers and its installer share
// stays visible to the thread sanitizer (the standard atomic shared pointer guards its pointer
// with a lock bit of its own, which it cannot follow).
struct InstalledClock {
    std::mutex mutex;
    std::shared_ptr<Clock> clock = systemClock();
};

InstalledClock& installedClock()
{
    static InstalledClock installed;
    return installed;
}

std::int64_t floorDivide(std::int64_t value, std::int64_t divisor)
{
    std::int64_t quotient = value / divisor;
    return (value % divisor != 0 && value < 0) ? quotient - 1 : quotient;
}

}  // namespace

std::int64_t Clock::wallMillis() const
{
    return floorDivide(wallMicros(), 1000);
}

double Clock::wallSeconds() const
{
    return static_cast<double>(wallMicros()) / 1e6;
}

std::int64_t Clock::monotonicMillis() const
{
    return floorDivide(monotonicMicros(), 1000);
}

std::shared_ptr<Clock> Clock::current()
{
    InstalledClock& installed = installedClock();
    std::lock_guard<std::mutex> lock(installed.mutex);
    return installed.clock;
}

void Clock::install(std::shared_ptr<Clock> clock)
{
    std::shared_ptr<Clock> replaced = clock ? std::move(clock) : systemClock();
    InstalledClock& installed = installedClock();
    {
        std::lock_guard<std::mutex> lock(installed.mutex);
        installed.clock.swap(replaced);
    }
    // The clock that was installed goes outside the lock: its destructor may read the time.
}

}  // namespace oskit
