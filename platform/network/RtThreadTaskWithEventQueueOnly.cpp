/*
 * Runs posted events one batch after another until a stop event sets the stop flag. Stop may be
 * called from another thread: it posts that event, which then sets the flag on the loop's own
 * thread.
 */
#include "platform/network/RtThreadTaskWithEventQueueOnly.h"

#include "platform/network/RtEventStop.h"
#include "platform/network/RtLog.h"

RtResult CRtThreadTaskWithEventQueueOnly::Stop()
{
    RT_LOG_INFO("CRtThreadTaskWithEventQueueOnly::Stop");
    SetStopRequested();
    // A detached thread deletes itself once the stop event ran: this must be the last touch.
    return m_EventQueue.PostLastEvent(new CRtEventStopT<CRtThreadTaskWithEventQueueOnly>(this));
}

void CRtThreadTaskWithEventQueueOnly::OnThreadInit()
{
    CRtThread::OnThreadInit();
    // Both bindings take the calling thread as owner, so this must run on the thread that will run
    // the loop.
    m_EventQueue.BindToCurrentThread();
    BindStopFlagToCurrentThread();
    ClearStopFlag();
}

void CRtThreadTaskWithEventQueueOnly::OnThreadRun()
{
    RT_LOG_INFO("CRtThreadTaskWithEventQueueOnly::OnThreadRun, Begin.");
    // The flag is read between batches; events still queued after the loop are destroyed.
    while (!IsStopFlagSet()) {
        CRtEventQueueBase::EventsType events;
        if (m_EventQueue.PopOrWaitPendingEvents(events) == RT_OK)
            m_EventQueue.ProcessEvents(events);
    }
    m_EventQueue.DestoryPendingEventsWithLock();
    RT_LOG_INFO("CRtThreadTaskWithEventQueueOnly::OnThreadRun, End.");
}
