#pragma once
// Event object, manual- or auto-reset, on its own mutex and condition variable.

#include "platform/network/RtConditionVariableThread.h"
#include "platform/network/RtDefines.h"
#include "platform/network/RtMutex.h"
#include "platform/network/RtTimeValue.h"

#include <cstdint>

class CRtEventThread {
public:
    CRtEventThread(bool aManualReset, bool aInitialSignaled);
    CRtEventThread(const CRtEventThread&) = delete;
    CRtEventThread& operator=(const CRtEventThread&) = delete;

    // 0 once signalled (an auto-reset event is then cleared), 10014 on time-out, 10001 on failure.
    // Wake-ups without a signal do not end the wait.
    RtResult Wait(const CRtTimeValue* aTimeout = nullptr);
    RtResult Signal();

private:
    CRtMutexThread m_Mutex;
    CRtConditionVariableThread m_Condition;
    const bool m_bManualReset;
    bool m_bSignaled;
    // Signals handed to waiters of an auto-reset event and not yet taken by them.
    uint64_t m_dwHandedOver = 0;
    int64_t m_lWaiters = 0;
};
