#pragma once
// Timer interfaces: a handler called back on its queue's thread, and the queue.

#include "platform/network/RtDefines.h"
#include "platform/network/RtTimeValue.h"

#include <cstdint>

class IRtTimerHandler {
public:
    virtual void OnTimeout(const CRtTimeValue& aCurTime, void* aToken) = 0;
    virtual ~IRtTimerHandler() = default;
};

class IRtTimerQueue {
public:
    // aCount: 1 fires once, 0 repeats without end.
    virtual RtResult ScheduleTimer(IRtTimerHandler* aEh, void* aToken, const CRtTimeValue& aInterval,
                                   uint32_t aCount) = 0;
    virtual RtResult CancelTimer(IRtTimerHandler* aEh) = 0;
    virtual ~IRtTimerQueue() = default;
};
