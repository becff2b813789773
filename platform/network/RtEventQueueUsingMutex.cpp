#include "platform/network/RtEventQueueUsingMutex.h"

RtResult CRtEventQueueUsingMutex::PostEvent(IRtEvent* aEvent, int aPriority)
{
    return PostEventWithOldSize(aEvent, aPriority, nullptr);
}

uint32_t CRtEventQueueUsingMutex::GetPendingSize()
{
    CRtMutexGuardT<CRtMutexThread> guard(m_Mutex);
    return m_dwSize;
}

RtResult CRtEventQueueUsingMutex::PostEventWithOldSize(IRtEvent* aEvent, int aPriority, uint32_t* aOldSize)
{
    {
        CRtMutexGuardT<CRtMutexThread> guard(m_Mutex);
        if (aOldSize)
            *aOldSize = m_dwSize;
        if (!aEvent || !IsStopped())
            return CRtEventQueueBase::PostEvent(aEvent, aPriority);
    }
    // Finished outside the lock: a finishing event may post again (and be refused).
    return RefuseEvent(aEvent);
}

RtResult CRtEventQueueUsingMutex::PopEventsWithLock(EventsType& aEvents, uint32_t aMaxCount, uint32_t* aRemaining)
{
    CRtMutexGuardT<CRtMutexThread> guard(m_Mutex);
    return PopEvents(aEvents, aMaxCount, aRemaining);
}

void CRtEventQueueUsingMutex::DestoryPendingEventsWithLock()
{
    std::deque<IRtEvent*> events;
    {
        CRtMutexGuardT<CRtMutexThread> guard(m_Mutex);
        events.swap(m_Events);
        m_dwSize = 0;
    }
    // Finished outside the lock: a finishing event may post again (and be refused).
    for (IRtEvent* event : events)
        event->OnEventDone();
}
