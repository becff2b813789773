#pragma once
// A user thread that runs the events posted to it, waiting without limit while none is queued.

#include "platform/network/RtEventQueueUsingConditionVariable.h"
#include "platform/network/RtStopFlag.h"
#include "platform/network/RtThread.h"

class CRtThreadTaskWithEventQueueOnly : public CRtThread, public CRtStopFlag {
public:
    RtResult Stop() override;
    void OnThreadInit() override;
    void OnThreadRun() override;
    IRtEventQueue* GetEventQueue() override { return &m_EventQueue; }

    // Called by the stop event on the thread itself.
    void SetStopFlagOnOwnThread() { SetStopFlag(); }

protected:
    CRtEventQueueUsingConditionVariable m_EventQueue;
};
