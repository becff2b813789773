/*
 * Wraps a pthread condition variable whose waits release and retake the external mutex given at
 * construction. Wait without a time-out blocks directly; with one it turns the span into an
 * absolute deadline through DeadlineAfter and passes it to WaitUntil. Unexpected pthread errors
 * are logged and become a general failure, while a passed deadline has its own result.
 */
#include "platform/network/RtConditionVariableThread.h"

#include "platform/network/RtLog.h"

#include <cerrno>
#include <ctime>

CRtConditionVariableThread::CRtConditionVariableThread(CRtMutexThread& aMutex) : m_MutexExternal(aMutex)
{
    pthread_condattr_t attr;
    pthread_condattr_init(&attr);
    // A timed wait reads its deadline on the condition's own clock, so this must stay the clock
    // that DeadlineAfter reads.
    pthread_condattr_setclock(&attr, CLOCK_MONOTONIC);
    const int err = pthread_cond_init(&m_Condition, &attr);
    pthread_condattr_destroy(&attr);
    if (err != 0) {
        RT_LOG_ERROR("CRtConditionVariableThread::CRtConditionVariableThread, pthread_cond_init() failed! err="
                     << err);
        RT_ASSERTE(false);
    }
}

CRtConditionVariableThread::~CRtConditionVariableThread()
{
    const int err = pthread_cond_destroy(&m_Condition);
    if (err != 0)
        RT_LOG_ERROR("CRtConditionVariableThread::~CRtConditionVariableThread, pthread_cond_destroy() failed! err="
                     << err);
}

RtResult CRtConditionVariableThread::Signal()
{
    const int err = pthread_cond_signal(&m_Condition);
    if (err == 0)
        return RT_OK;
    RT_LOG_ERROR("CRtConditionVariableThread::Signal, pthread_cond_signal() failed! err=" << err);
    return RT_ERROR_FAILURE;
}

RtResult CRtConditionVariableThread::Broadcast()
{
    const int err = pthread_cond_broadcast(&m_Condition);
    if (err == 0)
        return RT_OK;
    RT_LOG_ERROR("CRtConditionVariableThread::Signal, pthread_cond_broadcast() failed! err=" << err);
    return RT_ERROR_FAILURE;
}

// Works in whole microseconds and drops the rest: at 100 s and 400,000,999 ns, a time-out of 1.5 s
// gives 101 s and 900,000,000 ns.
timespec CRtConditionVariableThread::DeadlineAfter(const CRtTimeValue& aTimeout)
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    CRtTimeValue deadline(int64_t(now.tv_sec), int64_t(now.tv_nsec / 1000));
    if (aTimeout > CRtTimeValue::s_tvZero)
        deadline += aTimeout;
    timespec ts{};
    ts.tv_sec = time_t(deadline.GetSec());
    ts.tv_nsec = long(deadline.GetUsec()) * 1000;
    return ts;
}

// Each call with a time-out starts a new span. A caller that loops over spurious wake-ups keeps
// its total bound by computing one deadline and repeating WaitUntil with it.
RtResult CRtConditionVariableThread::Wait(const CRtTimeValue* aTimeout)
{
    if (aTimeout)
        return WaitUntil(DeadlineAfter(*aTimeout));
    const int err = pthread_cond_wait(&m_Condition, &m_MutexExternal.GetMutexType());
    if (err == 0)
        return RT_OK;
    RT_LOG_ERROR("CRtConditionVariableThread::Wait, pthread_cond_wait() failed! err=" << err);
    return RT_ERROR_FAILURE;
}

RtResult CRtConditionVariableThread::WaitUntil(const timespec& aDeadline)
{
    const int err = pthread_cond_timedwait(&m_Condition, &m_MutexExternal.GetMutexType(), &aDeadline);
    // An interrupted wait counts as a wake-up, so the caller must test its condition again.
    if (err == 0 || err == EINTR)
        return RT_OK;
    if (err == ETIMEDOUT)
        return RT_ERROR_TIMEOUT;
    RT_LOG_ERROR("CRtConditionVariableThread::Wait, pthread_cond_timedwait() failed! err=" << err);
    return RT_ERROR_FAILURE;
}
