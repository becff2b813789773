#pragma once
// The queue of user threads and of the main thread: posting wakes the owner's wait.

#include "platform/network/RtConditionVariableThread.h"
#include "platform/network/RtEventQueueBase.h"
#include "platform/network/RtMutex.h"

class CRtEventQueueUsingConditionVariable : public CRtEventQueueBase {
public:
    CRtEventQueueUsingConditionVariable();
    ~CRtEventQueueUsingConditionVariable() override;

    // A null event only wakes the owning thread.
    RtResult PostEvent(IRtEvent* aEvent, int aPriority = 1) override;
    uint32_t GetPendingSize() override;

    // Waits once (at most aTimeout; none waits without limit) while the queue is empty, then pops.
    // 10011 when the wait ended without an event.
    RtResult PopOrWaitPendingEvents(EventsType& aEvents, const CRtTimeValue* aTimeout = nullptr,
                                    uint32_t aMaxCount = UINT32_MAX);
    void DestoryPendingEventsWithLock();
    // Queues the last event and refuses every later one in one step. The owner may delete the
    // queue as soon as it runs that event, so nothing here touches the queue after unlocking.
    RtResult PostLastEvent(IRtEvent* aEvent);

private:
    CRtMutexThread m_Mutex;
    CRtConditionVariableThread m_Condition;
    bool m_bWakeUpPending = false;
};
