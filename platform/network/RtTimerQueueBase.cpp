/*
 * Schedules timers from various threads and fires them on the owning one. ScheduleTimer and
 * CancelTimer change the list under m_Mutex, CheckExpire takes due nodes from it and calls their
 * handlers unlocked, and the observer wakes the owner when its wait has become too long.
 */
#include "platform/network/RtTimerQueueBase.h"

#include "platform/network/RtLog.h"
#include "platform/network/RtMonotonicClock.h"

CRtTimerQueueBase::CRtTimerQueueBase(IRtObserver* aObserver) : m_pObserver(aObserver) {}

RtResult CRtTimerQueueBase::ScheduleTimer(IRtTimerHandler* aEh, void* aToken, const CRtTimeValue& aInterval,
                                          uint32_t aCount)
{
    RT_ASSERTE_RETURN(aEh, RT_ERROR_INVALID_ARG);
    // A zero interval is allowed for a single shot only, since a repeating timer could not advance
    // its deadline.
    RT_ASSERTE_RETURN(aInterval > CRtTimeValue::s_tvZero || aCount == 1, RT_ERROR_INVALID_ARG);

    CNode node;
    node.m_pEh = aEh;
    node.m_pToken = aToken;
    node.m_tvInterval = aInterval;
    node.m_tvExpired = CRtMonotonicClock::Now() + aInterval;
    node.m_dwCount = aCount == 0 ? kUnlimited : aCount;

    bool becameEarliest = false;
    int pushed = 0;
    {
        CRtMutexGuardT<CRtMutexThread> guard(m_Mutex);
        if (m_bClosed)
            return RT_ERROR_NOT_INITIALIZED;
        CRtTimeValue earliest;
        // The owner's wait must shrink when the new timer is due before everything else.
        becameEarliest = GetEarliestTime_l(earliest) != 0 || node.m_tvExpired < earliest;
        pushed = PushNode_l(node);
    }
    // Notified after the lock is released, so the observer's work does not run under m_Mutex.
    if (becameEarliest && m_pObserver)
        m_pObserver->OnObserve("TimerQueue notify", nullptr);

    if (pushed == 0)
        return RT_OK;
    return pushed == 1 ? RT_ERROR_FOUND : RT_ERROR_FAILURE;
}

RtResult CRtTimerQueueBase::CancelTimer(IRtTimerHandler* aEh)
{
    RT_ASSERTE_RETURN(aEh, RT_ERROR_INVALID_ARG);
    CRtMutexGuardT<CRtMutexThread> guard(m_Mutex);
    if (m_bClosed)
        return RT_ERROR_NOT_INITIALIZED;
    // A one-shot timer has left the list before its OnTimeout starts, so cancelling it from there
    // gives RT_ERROR_NOT_FOUND; a repeating one with shots left can still be cancelled.
    return EraseNode_l(aEh) == 0 ? RT_OK : RT_ERROR_NOT_FOUND;
}

int CRtTimerQueueBase::CheckExpire(CRtTimeValue* aRemainTime)
{
    const CRtTimeValue cur = CRtMonotonicClock::Now();
    if (m_tvLastCheck > cur) {
        RT_LOG_ERROR("CheckExpire, time fall back! last=" << m_tvLastCheck.GetTotalInMsec()
                                                          << " cur=" << cur.GetTotalInMsec() << " diff="
                                                          << (m_tvLastCheck - cur).GetTotalInMsec()
                                                          << " this=" << static_cast<void*>(this));
    } else if (m_tvLastCheck.GetSec() != 0 && cur.GetSec() > m_tvLastCheck.GetSec() + 3600) {
        RT_LOG_DEBUG("CheckExpire, big jump ahead! last=" << m_tvLastCheck.GetSec() << " cur=" << cur.GetSec()
                                                          << " diff=" << (cur - m_tvLastCheck).GetSec()
                                                          << " this=" << static_cast<void*>(this));
    }
    m_tvLastCheck = cur;

    int fired = 0;
    for (;;) {
        CNode node;
        {
            CRtMutexGuardT<CRtMutexThread> guard(m_Mutex);
            CRtTimeValue earliest;
            if (GetEarliestTime_l(earliest) != 0) {
                if (aRemainTime)
                    *aRemainTime = CRtTimeValue::s_tvMax;
                return fired;
            }
            if (earliest > cur) {
                // Reads the clock again so that time spent in handlers counts; the result may be
                // negative.
                if (aRemainTime)
                    *aRemainTime = earliest - CRtMonotonicClock::Now();
                return fired;
            }
            const int popped = PopFirstNode_l(node);
            RT_ASSERTE(popped == 0);
            // The test for kUnlimited comes first and so spares that value the decrement; a count
            // of 1 drops to 0 and ends.
            const bool again = node.m_dwCount == kUnlimited || --node.m_dwCount > 0;
            if (again && node.m_tvInterval > CRtTimeValue::s_tvZero) {
                // Missed periods are skipped: the next deadline is the first on the grid after now.
                CNode next = node;
                // With a deadline of 70 s, an interval of 10 s and a current time of 95 s, this
                // steps to 100 s and fires once, not three times.
                while (next.m_tvExpired <= cur)
                    next.m_tvExpired += next.m_tvInterval;
                RePushNode_l(next);
            }
        }
        RT_ASSERTE(node.m_pEh);
        // Called without the lock so that the handler may schedule or cancel here. It may also
        // delete itself, so the handler is not used afterwards.
        if (node.m_pEh)
            node.m_pEh->OnTimeout(cur, node.m_pToken);
        ++fired;
    }
}

void CRtTimerQueueBase::CloseAtLoopEnd()
{
    // Comes before closing, because handlers may still schedule deferred deletions, and before
    // locking, because CheckExpire takes m_Mutex itself.
    FireDueTimers();
    CRtMutexGuardT<CRtMutexThread> guard(m_Mutex);
    m_bClosed = true;
}

void CRtTimerQueueBase::FireDueTimers()
{
    // A deletion may release another object whose deletion is deferred in turn; the bound keeps a
    // timer that reschedules itself at once from holding the thread for ever.
    constexpr int kMaxRounds = 16;
    for (int round = 0; round < kMaxRounds; ++round) {
        CRtTimeValue remaining;
        CheckExpire(&remaining);
        // A zero-delay timer set by a handler falls due just after the time CheckExpire took, so
        // it can be left over and needs another round. An empty queue reports s_tvMax and ends
        // here.
        if (remaining > CRtTimeValue::s_tvZero)
            return;
    }
}
