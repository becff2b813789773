#pragma once
// Event queue with a mutex of its own around every access; the base of the reactor's queue.

#include "platform/network/RtEventQueueBase.h"
#include "platform/network/RtMutex.h"

class CRtEventQueueUsingMutex : public CRtEventQueueBase {
public:
    RtResult PostEvent(IRtEvent* aEvent, int aPriority = 1) override;
    uint32_t GetPendingSize() override;

    // Reports the number of events queued before this post.
    RtResult PostEventWithOldSize(IRtEvent* aEvent, int aPriority, uint32_t* aOldSize);
    RtResult PopEventsWithLock(EventsType& aEvents, uint32_t aMaxCount, uint32_t* aRemaining);
    void DestoryPendingEventsWithLock();

protected:
    CRtMutexThread m_Mutex;
};
