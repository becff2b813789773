#pragma once
// The clock that timer queues schedule on: monotonic, so that setting the wall clock neither
// delays nor hurries timers. Tests replace its source to drive timers without waiting.

#include "platform/network/RtTimeValue.h"

class CRtMonotonicClock {
public:
    using Source = CRtTimeValue (*)();

    static CRtTimeValue Now();

    // Replaces the source (null restores CLOCK_MONOTONIC). Set it before timers are used.
    static void Replace(Source aSource);
};
