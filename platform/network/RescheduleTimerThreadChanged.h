#pragma once
// Re-schedules a timer on the thread that fires this event (after a transport moved threads).

#include "platform/network/RtEventQueue.h"
#include "platform/network/RtTimerWrapper.h"

class CRescheduleTimerThreadChanged : public IRtEvent {
public:
    CRescheduleTimerThreadChanged(CRtTimerWrapper* aTimer, CRtTimerWrapperSink* aSink, const CRtTimeValue& aInterval,
                                  uint32_t aCount)
        : ptimer_(aTimer), m_pSink(aSink), m_tvInterval(aInterval), m_dwCount(aCount)
    {
    }

    RtResult OnEventFire() override;

private:
    CRtTimerWrapper* ptimer_;
    CRtTimerWrapperSink* m_pSink;
    CRtTimeValue m_tvInterval;
    uint32_t m_dwCount;
};
