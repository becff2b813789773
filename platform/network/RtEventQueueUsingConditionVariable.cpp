#include "platform/network/RtEventQueueUsingConditionVariable.h"

#include "platform/network/RtLog.h"

CRtEventQueueUsingConditionVariable::CRtEventQueueUsingConditionVariable() : m_Condition(m_Mutex) {}

CRtEventQueueUsingConditionVariable::~CRtEventQueueUsingConditionVariable()
{
    DestoryPendingEventsWithLock();
}

RtResult CRtEventQueueUsingConditionVariable::PostEvent(IRtEvent* aEvent, int aPriority)
{
    // Signalled under the lock: once it is released the owner may take the event, end its thread
    // and destroy this queue, so nothing of the queue may be touched after that.
    {
        CRtMutexGuardT<CRtMutexThread> guard(m_Mutex);
        if (!aEvent) {
            // Remembered, so that a wake-up sent while the owner is not waiting yet is not lost.
            m_bWakeUpPending = true;
            m_Condition.Signal();
            return RT_OK;
        }
        if (!IsStopped()) {
            const RtResult rv = CRtEventQueueBase::PostEvent(aEvent, aPriority);
            if (rv == RT_OK)
                m_Condition.Signal();
            return rv;
        }
    }
    // Finished outside the lock: a finishing event may post again (and be refused).
    return RefuseEvent(aEvent);
}

uint32_t CRtEventQueueUsingConditionVariable::GetPendingSize()
{
    CRtMutexGuardT<CRtMutexThread> guard(m_Mutex);
    return m_dwSize;
}

RtResult CRtEventQueueUsingConditionVariable::PopOrWaitPendingEvents(EventsType& aEvents,
                                                                      const CRtTimeValue* aTimeout,
                                                                      uint32_t aMaxCount)
{
    CRtMutexGuardT<CRtMutexThread> guard(m_Mutex);
    if (m_dwSize == 0 && !m_bWakeUpPending) {
        const RtResult rv = m_Condition.Wait(aTimeout);
        if (rv != RT_OK && rv != RT_ERROR_TIMEOUT)
            RT_LOG_ERROR("CRtEventQueueUsingConditionVariable::PopOrWaitPendingEvents,m_Events is not empty. nSize="
                         << m_dwSize << " rv=" << rv);
    }
    m_bWakeUpPending = false;
    return PopEvents(aEvents, aMaxCount);
}

void CRtEventQueueUsingConditionVariable::DestoryPendingEventsWithLock()
{
    std::deque<IRtEvent*> events;
    {
        CRtMutexGuardT<CRtMutexThread> guard(m_Mutex);
        events.swap(m_Events);
        m_dwSize = 0;
    }
    for (IRtEvent* event : events)
        event->OnEventDone();
}

RtResult CRtEventQueueUsingConditionVariable::PostLastEvent(IRtEvent* aEvent)
{
    CRtMutexGuardT<CRtMutexThread> guard(m_Mutex);
    const RtResult rv = CRtEventQueueBase::PostEvent(aEvent, 1);
    MarkStopped();
    m_Condition.Signal();
    return rv;
}
