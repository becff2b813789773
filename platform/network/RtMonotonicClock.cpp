/*
 * Answers the current time from a replaceable function pointer or, while that is null, from
 * CLOCK_MONOTONIC.
 */
#include "platform/network/RtMonotonicClock.h"

#include <time.h>

#include <atomic>

namespace {
std::atomic<CRtMonotonicClock::Source> s_source{nullptr};
}

CRtTimeValue CRtMonotonicClock::Now()
{
    if (Source source = s_source.load(std::memory_order_acquire))
        return source();
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    // Nanoseconds are cut down to whole microseconds: 1999 becomes 1.
    return CRtTimeValue(int64_t(ts.tv_sec), int64_t(ts.tv_nsec / 1000));
}

void CRtMonotonicClock::Replace(Source aSource)
{
    s_source.store(aSource, std::memory_order_release);
}
