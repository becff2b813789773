#pragma once
// Carrier of a synchronous send. The sender and the target share the completion state, so
// neither side can free what the other still uses, whatever order they finish in.

#include "platform/network/RtDefines.h"
#include "platform/network/RtEventQueue.h"
#include "platform/network/RtEventThread.h"

#include <memory>

class CRtEventSync : public IRtEvent {
public:
    CRtEventSync(IRtEvent* aEventPost, IRtEventQueue* aEventQueue);
    ~CRtEventSync() override;

    RtResult OnEventFire() override;
    void OnEventDone() override;

    // The sender's side: what it waits on. Valid after the record itself has gone.
    class CCompletion {
    public:
        // Blocks until the target fired the event (its result) or dropped it unfired (10009).
        RtResult Wait();
        void Complete(RtResult aResult);

    private:
        CRtEventThread m_SendEvent{false, false};
        RtResult m_Result = RT_ERROR_NOT_AVAILABLE;
    };

    std::shared_ptr<CCompletion> GetCompletion() const { return m_pCompletion; }

private:
    IRtEvent* m_pEventPost;
    IRtEventQueue* m_pEventQueue;
    bool m_bDone = false;
    std::shared_ptr<CCompletion> m_pCompletion;
};
