#pragma once
// Event that sets a thread's stop flag on that thread.

#include "platform/network/RtEventQueue.h"
#include "platform/network/RtLog.h"

template <class ThreadType>
class CRtEventStopT : public IRtEvent {
public:
    explicit CRtEventStopT(ThreadType* aQueue) : m_pQueue(aQueue) { RT_ASSERTE(m_pQueue); }

    RtResult OnEventFire() override
    {
        if (m_pQueue)
            m_pQueue->SetStopFlagOnOwnThread();
        return RT_OK;
    }

private:
    ThreadType* m_pQueue;
};
