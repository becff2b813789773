#include "oskit/foundation/Clock.h"

#include <atomic>

#include "oskit/foundation/SystemClock.h"

namespace oskit {

namespace {

std::shared_ptr<Clock> systemClock()
{
    static const std::shared_ptr<Clock> clock = std::make_shared<SystemClock>();
    return clock;
}

std::atomic<std::shared_ptr<Clock>>& installedClock()
{
    static std::atomic<std::shared_ptr<Clock>> clock{systemClock()};
    return clock;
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
    return installedClock().load();
}

void Clock::install(std::shared_ptr<Clock> clock)
{
    installedClock().store(clock ? std::move(clock) : systemClock());
}

}  // namespace oskit
