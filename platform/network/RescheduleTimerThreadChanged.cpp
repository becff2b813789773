/*
 * Arms the timer through raw pointers, so timer and sink must outlive the event.
 */
#include "platform/network/RescheduleTimerThreadChanged.h"

#include "platform/network/RtLog.h"

RtResult CRescheduleTimerThreadChanged::OnEventFire()
{
    RT_ASSERTE_RETURN(ptimer_, RT_ERROR_INVALID_ARG);
    return ptimer_->Schedule(m_pSink, m_tvInterval, m_dwCount);
}
