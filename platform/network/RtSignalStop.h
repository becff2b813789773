#pragma once
// Stops the main thread's loop when a signal number is handed to it (one per process).

#include "platform/network/RtEventQueue.h"
#include "platform/network/RtTimerQueue.h"

#include <atomic>

class CRtThread;

class CRtSignalStop : public IRtEvent, public IRtTimerHandler {
public:
    static CRtSignalStop* Instance();

    // With a delay, launches itself later from the main thread's timer queue.
    RtResult Launch(int aSig, const CRtTimeValue* aDelay = nullptr);

    RtResult OnEventFire() override;
    void OnEventDone() override {}  // not owned by the queue
    void OnTimeout(const CRtTimeValue& aCurTime, void* aToken) override;

private:
    CRtSignalStop() = default;

    std::atomic<CRtThread*> m_pThread{nullptr};
    std::atomic<int> m_nSig{0};
};
