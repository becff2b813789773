#pragma once
// A network thread: runs one reactor loop.

#include "platform/network/RtThread.h"

class CRtThreadReactor : public CRtThread {
public:
    ~CRtThreadReactor() override;

    // Gives the thread its reactor (owned) before Create.
    RtResult Init(IRtReactor* aReactor);

    RtResult Create(int aType, int aFlag = TF_JOINABLE) override;
    RtResult Stop() override;
    void OnThreadInit() override;
    void OnThreadRun() override;
    IRtReactor* GetReactor() override { return m_pReactor; }
    IRtEventQueue* GetEventQueue() override;
    IRtTimerQueue* GetTimerQueue() override;

private:
    IRtReactor* m_pReactor = nullptr;
};
