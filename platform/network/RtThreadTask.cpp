/*
 * Runs a thread loop that alternates between due timers and queued events. The time to the next
 * deadline limits how long the event queue may wait, and OnObserve cuts that wait short when an
 * earlier timer arrives. OnThreadInit must come before OnThreadRun, which uses the timer queue
 * without testing it.
 */
#include "platform/network/RtThreadTask.h"

#include "platform/network/RtLog.h"

namespace {
// Passed to the event queue on each turn; the timers are checked again between turns.
constexpr uint32_t kEventsPerTurn = 5;
}

CRtThreadTask::~CRtThreadTask()
{
    delete m_pTimerQueue;
}

void CRtThreadTask::OnThreadInit()
{
    RT_ASSERTE(!m_pTimerQueue);
    if (!m_pTimerQueue)
        m_pTimerQueue = new CRtTimerQueueOrderedList(this);
    CRtThreadTaskWithEventQueueOnly::OnThreadInit();
}

void CRtThreadTask::OnThreadRun()
{
    RT_LOG_INFO("CRtThreadTask::OnThreadRun, Begin." << " this=" << static_cast<void*>(this));
    while (!IsStopFlagSet()) {
        CRtTimeValue wait = CRtTimeValue::s_tvMax;
        m_pTimerQueue->CheckExpire(&wait);

        // Stays null when no timer is pending, so the wait has no time limit.
        const CRtTimeValue* timeout = nullptr;
        CRtTimeValue bounded;
        if (wait != CRtTimeValue::s_tvMax) {
            if (wait < CRtTimeValue::s_tvZero) {
                RT_LOG_WARN("CRtThreadTask::OnThreadRun, timer queue execute too long, "
                            << wait.GetTotalInMsec() << " ms." << " tid=" << GetThreadId()
                            << " this=" << static_cast<void*>(this));
                // An overdue timer means no waiting: queued events are picked up and the timers
                // are checked again at once.
                bounded = CRtTimeValue::s_tvZero;
            } else if (wait.GetTotalInMsec() == 0) {
                // Less than a millisecond left, say 300 microseconds, is raised to 1000
                // microseconds so that the loop does not spin on waits that round to zero.
                bounded = CRtTimeValue(int64_t(0), int64_t(1000));
            } else {
                bounded = wait;
            }
            timeout = &bounded;
        }
        CRtEventQueueBase::EventsType events;
        if (m_EventQueue.PopOrWaitPendingEvents(events, timeout, kEventsPerTurn) == RT_OK)
            m_EventQueue.ProcessEvents(events);
    }
    // What the dropped events release is deleted by the last timers. The timer queue then refuses
    // new timers but stays until this object goes: other threads may still hold it.
    m_EventQueue.DestoryPendingEventsWithLock();
    m_pTimerQueue->CloseAtLoopEnd();
    RT_LOG_INFO("CRtThreadTask::OnThreadRun, End." << " this=" << static_cast<void*>(this));
}

void CRtThreadTask::OnObserve(const char*, void*)
{
    m_EventQueue.PostEvent(nullptr);
}
