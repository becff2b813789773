#pragma once
// A user thread (or the main thread object) with an event queue and a timer queue.

#include "platform/network/RtObserver.h"
#include "platform/network/RtThreadTaskWithEventQueueOnly.h"
#include "platform/network/RtTimerQueueOrderedList.h"

class CRtThreadTask : public CRtThreadTaskWithEventQueueOnly, public IRtObserver {
public:
    ~CRtThreadTask() override;

    void OnThreadInit() override;
    void OnThreadRun() override;
    IRtTimerQueue* GetTimerQueue() override { return m_pTimerQueue; }

    // The timer queue's earliest deadline moved: wake the loop so that it recomputes its wait.
    void OnObserve(const char* aTopic, void* aData) override;

private:
    CRtTimerQueueOrderedList* m_pTimerQueue = nullptr;
};
