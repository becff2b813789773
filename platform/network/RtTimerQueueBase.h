#pragma once
// Timer queue logic; deadlines lie on the monotonic clock (CRtMonotonicClock).

#include "platform/network/RtDefines.h"
#include "platform/network/RtMutex.h"
#include "platform/network/RtObserver.h"
#include "platform/network/RtTimeValue.h"
#include "platform/network/RtTimerQueue.h"

#include <cstdint>

class CRtTimerQueueBase : public IRtTimerQueue {
public:
    struct CNode {
        IRtTimerHandler* m_pEh = nullptr;
        void* m_pToken = nullptr;
        CRtTimeValue m_tvExpired;
        CRtTimeValue m_tvInterval;
        uint32_t m_dwCount = 0;
    };
    static constexpr uint32_t kUnlimited = UINT32_MAX;

    explicit CRtTimerQueueBase(IRtObserver* aObserver);
    ~CRtTimerQueueBase() override = default;

    RtResult ScheduleTimer(IRtTimerHandler* aEh, void* aToken, const CRtTimeValue& aInterval,
                           uint32_t aCount) override;
    RtResult CancelTimer(IRtTimerHandler* aEh) override;

    // Fires the due timers on the owning thread; aRemainTime gets the time to the next deadline
    // (s_tvMax without one; negative when already overdue). Returns the number fired.
    int CheckExpire(CRtTimeValue* aRemainTime = nullptr);

    // Called by the owning thread as its loop ends: fires what is due, again while firing made more
    // due, so that deferred deletions scheduled in the loop's last turn still happen; then refuses
    // every later schedule and cancel (10002). The queue itself stays until its thread object goes:
    // other threads may still hold it.
    void CloseAtLoopEnd();

protected:
    // List primitives, always called with m_Mutex held.
    virtual int PushNode_l(const CNode& aNode) = 0;
    virtual int EraseNode_l(IRtTimerHandler* aEh) = 0;
    virtual int RePushNode_l(const CNode& aNode) = 0;
    virtual int PopFirstNode_l(CNode& aNode) = 0;
    virtual int GetEarliestTime_l(CRtTimeValue& aEarliest) const = 0;

    CRtMutexThread m_Mutex;

private:
    void FireDueTimers();

    bool m_bClosed = false;  // guarded by m_Mutex
    CRtTimeValue m_tvLastCheck;
    IRtObserver* m_pObserver;
};
