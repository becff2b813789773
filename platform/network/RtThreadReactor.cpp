/*
 * Runs a reactor as the body of a thread. Init hands over the reactor, Create or OnThreadInit
 * opens it depending on the thread type, and OnThreadRun stays in its loop until Stop ends it. The
 * same reactor also serves as the thread's event queue and timer queue, so those pointers last no
 * longer than the thread object.
 */
#include "platform/network/RtThreadReactor.h"

#include "platform/network/RtLog.h"
#include "platform/network/RtReactorInterface.h"

CRtThreadReactor::~CRtThreadReactor()
{
    delete m_pReactor;
}

RtResult CRtThreadReactor::Init(IRtReactor* aReactor)
{
    RT_ASSERTE_RETURN(!m_pReactor, RT_ERROR_ALREADY_INITIALIZED);
    RT_ASSERTE_RETURN(aReactor, RT_ERROR_INVALID_ARG);
    m_pReactor = aReactor;
    return RT_OK;
}

RtResult CRtThreadReactor::Create(int aType, int aFlag)
{
    RtResult rv = CRtThread::Create(aType, aFlag);
    // A main-type reactor is opened here because OnThreadInit returns early for that type; the two
    // branches together open it once.
    if (rv == RT_OK && aType == TT_MAIN && m_pReactor) {
        rv = m_pReactor->Open();
        if (rv != RT_OK)
            RT_LOG_ERROR("CRtThreadReactor::OnThreadRun, m_pReactor->Open() failed! rv=" << rv);
    }
    return rv;
}

void CRtThreadReactor::OnThreadInit()
{
    RT_ASSERTE_RETURN_VOID(m_pReactor);
    if (GetThreadType() == TT_MAIN)
        return;
    const RtResult rv = m_pReactor->Open();
    if (rv != RT_OK) {
        RT_LOG_ERROR("CRtThreadReactor::OnThreadInit, m_pReactor->Open() failed! rv=" << rv);
        RT_ASSERTE(false);
    }
}

void CRtThreadReactor::OnThreadRun()
{
    RT_ASSERTE_RETURN_VOID(m_pReactor);
    RT_LOG_INFO("CRtThreadReactor::OnThreadRun, Begin." << " this=" << static_cast<void*>(this));
    m_pReactor->RunEventLoop();
    // Closed after the loop has returned, so no handler is still being dispatched by it.
    m_pReactor->Close();
    RT_LOG_INFO("CRtThreadReactor::OnThreadRun, End.");
}

RtResult CRtThreadReactor::Stop()
{
    RT_ASSERTE_RETURN(m_pReactor, RT_ERROR_NOT_INITIALIZED);
    SetStopRequested();
    return m_pReactor->StopEventLoop();
}

IRtEventQueue* CRtThreadReactor::GetEventQueue()
{
    return m_pReactor;
}

IRtTimerQueue* CRtThreadReactor::GetTimerQueue()
{
    return m_pReactor;
}
