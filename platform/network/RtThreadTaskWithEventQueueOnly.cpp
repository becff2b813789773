#include "platform/network/RtThreadTaskWithEventQueueOnly.h"

#include "platform/network/RtEventStop.h"
#include "platform/network/RtLog.h"

RtResult CRtThreadTaskWithEventQueueOnly::Stop()
{
    RT_LOG_INFO("CRtThreadTaskWithEventQueueOnly::Stop");
    const RtResult rv = m_EventQueue.PostEvent(new CRtEventStopT<CRtThreadTaskWithEventQueueOnly>(this), 1);
    m_EventQueue.MarkStopped();
    SetStopRequested();
    return rv;
}

void CRtThreadTaskWithEventQueueOnly::OnThreadInit()
{
    CRtThread::OnThreadInit();
    m_EventQueue.BindToCurrentThread();
    BindStopFlagToCurrentThread();
    ClearStopFlag();
}

void CRtThreadTaskWithEventQueueOnly::OnThreadRun()
{
    RT_LOG_INFO("CRtThreadTaskWithEventQueueOnly::OnThreadRun, Begin.");
    while (!IsStopFlagSet()) {
        CRtEventQueueBase::EventsType events;
        if (m_EventQueue.PopOrWaitPendingEvents(events) == RT_OK)
            m_EventQueue.ProcessEvents(events);
    }
    m_EventQueue.DestoryPendingEventsWithLock();
    RT_LOG_INFO("CRtThreadTaskWithEventQueueOnly::OnThreadRun, End.");
}
