/*
 * Reads the machine's clocks as counts of microseconds and waits on a condition until a
 * steady-clock deadline, so setting the wall time does not move it.
 */
#include "oskit/foundation/SystemClock.h"

#include <chrono>

namespace oskit {

using namespace std::chrono;

std::int64_t SystemClock::wallMicros() const
{
    return duration_cast<microseconds>(system_clock::now().time_since_epoch()).count();
}

std::int64_t SystemClock::monotonicMicros() const
{
    return duration_cast<microseconds>(steady_clock::now().time_since_epoch()).count();
}

bool SystemClock::waitUntil(std::mutex& mutex, std::condition_variable& condition,
                            std::int64_t deadlineMonotonicMicros, const std::function<bool()>& ready)
{
    const steady_clock::time_point deadline{microseconds(deadlineMonotonicMicros)};
    // The caller must not already hold the mutex, since it is locked here.
    std::unique_lock lock(mutex);
    return condition.wait_until(lock, deadline, ready);
}

}  // namespace oskit
