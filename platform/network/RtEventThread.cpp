/*
 * Lets threads block until signalled, with all state guarded by one mutex. A manual-reset signal
 * sets a flag that stays set and wakes everyone. An auto-reset signal is reserved for one waiter
 * through a counter, or kept in the flag for the next Wait.
 */
#include "platform/network/RtEventThread.h"

CRtEventThread::CRtEventThread(bool aManualReset, bool aInitialSignaled)
    : m_Condition(m_Mutex), m_bManualReset(aManualReset), m_bSignaled(aInitialSignaled)
{
}

RtResult CRtEventThread::Wait(const CRtTimeValue* aTimeout)
{
    CRtMutexGuardT<CRtMutexThread> guard(m_Mutex);
    if (m_bSignaled) {
        if (!m_bManualReset)
            m_bSignaled = false;
        return RT_OK;
    }
    // A fixed deadline, worked out once, keeps repeated wake-ups from stretching the time-out.
    const timespec deadline =
        aTimeout ? CRtConditionVariableThread::DeadlineAfter(*aTimeout) : timespec{};
    ++m_lWaiters;
    RtResult rv = RT_OK;
    for (;;) {
        if (m_bManualReset ? m_bSignaled : m_dwHandedOver > 0)
            break;
        rv = aTimeout ? m_Condition.WaitUntil(deadline) : m_Condition.Wait();
        if (rv != RT_OK)
            break;
    }
    // A signal handed over just as the wait timed out still counts.
    if (!m_bManualReset && m_dwHandedOver > 0) {
        --m_dwHandedOver;
        rv = RT_OK;
    } else if (m_bManualReset && m_bSignaled) {
        rv = RT_OK;
    }
    --m_lWaiters;
    return rv;
}

RtResult CRtEventThread::Signal()
{
    CRtMutexGuardT<CRtMutexThread> guard(m_Mutex);
    if (m_bManualReset) {
        m_bSignaled = true;
        return m_Condition.Broadcast();
    }
    // Exactly one waiter consumes the signal; without waiters it stays for the next Wait.
    if (m_lWaiters > int64_t(m_dwHandedOver)) {
        // With two waiters, two signals bring the count to 2; a third sets the flag instead, and
        // further ones merge into it.
        ++m_dwHandedOver;
        return m_Condition.Signal();
    }
    m_bSignaled = true;
    return RT_OK;
}
