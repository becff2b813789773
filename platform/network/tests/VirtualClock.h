#pragma once
// Replaces the timer clock with a virtual one for the life of a test.

#include "platform/network/RtMonotonicClock.h"

#include <atomic>
#include <chrono>
#include <functional>
#include <thread>

class VirtualClock {
public:
    VirtualClock()
    {
        s_usec.store(1000000000);  // an arbitrary, non-zero start
        CRtMonotonicClock::Replace(&Read);
    }
    ~VirtualClock() { CRtMonotonicClock::Replace(nullptr); }

    void Advance(const CRtTimeValue& aBy) { s_usec.fetch_add(aBy.GetTotalInUsec()); }
    void Advance(int64_t aUsec) { s_usec.fetch_add(aUsec); }

private:
    static CRtTimeValue Read()
    {
        const int64_t usec = s_usec.load();
        return CRtTimeValue(usec / 1000000, usec % 1000000);
    }
    static inline std::atomic<int64_t> s_usec{0};
};

// Polls a condition that another thread makes true, giving up after a bound.
inline bool WaitUntil(const std::function<bool()>& aCondition,
                      std::chrono::milliseconds aBound = std::chrono::milliseconds(60000))
{
    const auto deadline = std::chrono::steady_clock::now() + aBound;
    while (!aCondition()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::yield();
    }
    return true;
}
