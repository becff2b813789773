/*
 * Adds a fixed lead to the system clock, so moving the timers never shifts it.
 */
#include "testing/NetworkTimedClock.h"

#include <chrono>

std::int64_t NetworkTimedClock::wallMicros() const
{
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    return std::chrono::duration_cast<std::chrono::microseconds>(now).count() + leadMicros_;
}
