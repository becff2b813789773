#pragma once
// One timer bound to the thread that first schedules it; calls back a CRtTimerWrapperSink there.

#include "platform/network/RtDefines.h"
#include "platform/network/RtTimeValue.h"
#include "platform/network/RtTimerQueue.h"

#include <cstdint>

class CRtThread;
class CRtTimerWrapper;

class CRtTimerWrapperSink {
public:
    virtual void OnTimer(CRtTimerWrapper* aId) = 0;
    virtual ~CRtTimerWrapperSink() = default;
};

class CRtTimerWrapper : public IRtTimerHandler {
public:
    CRtTimerWrapper() = default;
    ~CRtTimerWrapper() override;
    CRtTimerWrapper(const CRtTimerWrapper&) = delete;
    CRtTimerWrapper& operator=(const CRtTimerWrapper&) = delete;

    // aCount: 0 repeats without end, n fires n times. Binds to the calling thread on first use.
    RtResult Schedule(CRtTimerWrapperSink* inSink, const CRtTimeValue& aInterval, uint32_t aCount = 0);
    RtResult Cancel();
    bool IsScheduled() const { return bScheduled_; }
    RtResult UnbindThread();

    void OnTimeout(const CRtTimeValue& aCurTime, void* aToken) override;

private:
    bool bScheduled_ = false;
    CRtThread* pThread_ = nullptr;
    uint32_t dwCount_ = 0;
};
