/*
 * Forwards reactor calls unchanged to a CRtReactorImp, so that callers depend on IRtReactor alone,
 * whichever implementation runs underneath. No locking or thread check is added here, so the
 * implementation's thread rules bind the callers too.
 */
#pragma once
// Bridge from IRtReactor to its implementation (owned).

#include "platform/network/RtReactorInterface.h"

class CRtReactor : public IRtReactor {
public:
    // aImp must be non-null and created with new, since the destructor deletes it.
    explicit CRtReactor(CRtReactorImp* aImp);
    ~CRtReactor() override;

    // CRtReactorImp::PostEvent has no default priority, so the 1 is filled in on this side.
    RtResult PostEvent(IRtEvent* aEvent, int aPriority = 1) override { return m_pImp->PostEvent(aEvent, aPriority); }
    RtResult SendEvent(IRtEvent* aEvent) override { return m_pImp->SendEvent(aEvent); }
    uint32_t GetPendingSize() override { return m_pImp->GetPendingSize(); }
    RtResult Open() override { return m_pImp->Open(); }
    RtResult RegisterHandler(IRtEventHandler* aEh, IRtEventHandler::MASK aMask) override
    {
        return m_pImp->RegisterHandler(aEh, aMask);
    }
    RtResult RemoveHandler(IRtEventHandler* aEh, IRtEventHandler::MASK aMask) override
    {
        return m_pImp->RemoveHandler(aEh, aMask);
    }
    RtResult NotifyHandler(IRtEventHandler* aEh, IRtEventHandler::MASK aMask) override
    {
        return m_pImp->NotifyHandler(aEh, aMask);
    }
    RtResult RunEventLoop() override { return m_pImp->RunEventLoop(); }
    RtResult StopEventLoop() override { return m_pImp->StopEventLoop(); }
    RtResult Close() override { return m_pImp->Close(); }
    RtResult ScheduleTimer(IRtTimerHandler* aEh, void* aToken, const CRtTimeValue& aInterval,
                           uint32_t aCount) override
    {
        return m_pImp->ScheduleTimer(aEh, aToken, aInterval, aCount);
    }
    RtResult CancelTimer(IRtTimerHandler* aEh) override { return m_pImp->CancelTimer(aEh); }

    // The pointer stays owned by the bridge and dies with it.
    CRtReactorImp* GetImp() const { return m_pImp; }

private:
    CRtReactorImp* m_pImp;
};
