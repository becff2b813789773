/*
 * Wraps an event so that a sender on another thread can block until it has run. Firing runs the
 * wrapped event, finishes it, stores its result and then wakes the sender, who holds the
 * completion separately from this self-deleting record.
 */
#include "platform/network/RtEventSync.h"

#include "platform/network/RtLog.h"

CRtEventSync::CRtEventSync(IRtEvent* aEventPost, IRtEventQueue* aEventQueue)
    : m_pEventPost(aEventPost), m_pEventQueue(aEventQueue), m_pCompletion(std::make_shared<CCompletion>())
{
    RT_ASSERTE(m_pEventPost);
    RT_ASSERTE(m_pEventQueue);
}

CRtEventSync::~CRtEventSync()
{
    if (m_pEventPost)
        m_pEventPost->OnEventDone();
    // Dropped unfired (queue stopped or destroyed): release the waiting sender.
    if (!m_bDone)
        m_pCompletion->Complete(RT_ERROR_NOT_AVAILABLE);
}

RtResult CRtEventSync::OnEventFire()
{
    const RtResult rv = m_pEventPost ? m_pEventPost->OnEventFire() : RT_ERROR_NULL_POINTER;
    if (m_pEventPost) {
        m_pEventPost->OnEventDone();
        // Cleared so that the destructor does not finish the event a second time.
        m_pEventPost = nullptr;
    }
    m_bDone = true;
    m_pCompletion->Complete(rv);
    return rv;
}

void CRtEventSync::OnEventDone()
{
    delete this;
}

RtResult CRtEventSync::CCompletion::Wait()
{
    const RtResult rv = m_SendEvent.Wait();
    if (rv != RT_OK) {
        RT_LOG_ERROR("CRtEventSync::WaitResultAndDeleteThis, m_SendEvent.Wait() failed!");
        return rv;
    }
    return m_Result;
}

void CRtEventSync::CCompletion::Complete(RtResult aResult)
{
    // The result must be stored before the signal, or the woken sender could read the initial
    // value.
    m_Result = aResult;
    m_SendEvent.Signal();
}
