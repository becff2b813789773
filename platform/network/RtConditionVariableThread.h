#pragma once
// A pthread condition variable bound to one CRtMutexThread; timed waits run on the monotonic
// clock so that setting the wall clock does not stretch them.

#include "platform/network/RtDefines.h"
#include "platform/network/RtMutex.h"
#include "platform/network/RtTimeValue.h"

#include <pthread.h>

class CRtConditionVariableThread {
public:
    explicit CRtConditionVariableThread(CRtMutexThread& aMutex);
    ~CRtConditionVariableThread();
    CRtConditionVariableThread(const CRtConditionVariableThread&) = delete;
    CRtConditionVariableThread& operator=(const CRtConditionVariableThread&) = delete;

    RtResult Signal();
    RtResult Broadcast();

    // The caller holds the bound mutex. One wait: 0 after a wake-up (which may be spurious),
    // 10014 when the time-out passed, 10001 on failure. No time-out waits without limit.
    RtResult Wait(const CRtTimeValue* aTimeout = nullptr);

    // The same, until an absolute deadline on the monotonic clock.
    RtResult WaitUntil(const timespec& aDeadline);

    // The monotonic deadline aTimeout from now (a negative time-out means now).
    static timespec DeadlineAfter(const CRtTimeValue& aTimeout);

private:
    CRtMutexThread& m_MutexExternal;
    pthread_cond_t m_Condition{};
};
