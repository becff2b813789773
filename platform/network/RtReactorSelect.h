/*
 * Declares a reactor that waits with select() and gathers in one object what its thread has to
 * serve. It is at once the reactor, the stop flag and the mutex-guarded event queue by
 * inheritance, while the handler repository, the notify pipe and the timer queue are members.
 * Posting has an implementation of its own here, but sending an event and asking for the pending
 * count go straight to the queue base.
 */
#pragma once
// The select() reactor of a network thread: descriptors, the thread's timers and the events
// posted to it from other threads.

#include "platform/network/RtEnsureSingleThread.h"
#include "platform/network/RtEventHandlerRepository.h"
#include "platform/network/RtEventQueueUsingMutex.h"
#include "platform/network/RtReactorInterface.h"
#include "platform/network/RtReactorNotifyPipe.h"
#include "platform/network/RtStopFlag.h"
#include "platform/network/RtTimerQueueOrderedList.h"

class CRtReactorSelect : public CRtReactorImp, public CRtStopFlag, public CRtEventQueueUsingMutex {
public:
    CRtReactorSelect();
    ~CRtReactorSelect() override;

    RtResult Open() override;
    // A descriptor that select() cannot watch (FD_SETSIZE or above) is refused with 10008.
    RtResult RegisterHandler(IRtEventHandler* aEh, IRtEventHandler::MASK aMask) override;
    RtResult RemoveHandler(IRtEventHandler* aEh, IRtEventHandler::MASK aMask) override;
    RtResult NotifyHandler(IRtEventHandler* aEh, IRtEventHandler::MASK aMask) override;
    RtResult RunEventLoop() override;
    RtResult StopEventLoop() override;
    RtResult Close() override;

    RtResult PostEvent(IRtEvent* aEvent, int aPriority = 1) override;
    // The qualified name matters: an unqualified call would resolve to this override and recurse
    // without end.
    RtResult SendEvent(IRtEvent* aEvent) override { return CRtEventQueueUsingMutex::SendEvent(aEvent); }
    uint32_t GetPendingSize() override { return CRtEventQueueUsingMutex::GetPendingSize(); }

    RtResult ScheduleTimer(IRtTimerHandler* aEh, void* aToken, const CRtTimeValue& aInterval,
                           uint32_t aCount) override;
    RtResult CancelTimer(IRtTimerHandler* aEh) override;

    RtResult ProcessHandleEvent(RT_HANDLE aFd, IRtEventHandler::MASK aMask, RtResult aReason,
                                bool aIsNotify) override;

protected:
    // Virtual, so a derived reactor can replace both hooks. While the constructor or destructor of
    // this class runs, a call still reaches the versions declared here.
    virtual RtResult OnHandleRegister(RT_HANDLE aFd, IRtEventHandler::MASK aMask, IRtEventHandler* aEh);
    virtual void OnHandleRemoved(RT_HANDLE aFd);

private:
    RtResult RemoveHandleWithoutFinding_i(RT_HANDLE aFd, const CRtEventHandlerRepository::CElement& aHe,
                                          IRtEventHandler::MASK aMask);
    RtResult ProcessEventQueue();
    void DispatchSet(const fd_set& aSet, int aMaxFd, IRtEventHandler::MASK aMask);
    void ReportSlowDispatch(const CRtTimeValue& aStart, RT_HANDLE aFd, IRtEventHandler::MASK aMask,
                            const CRtEventHandlerRepository::CElement& aFound, RtResult aReason);

    CRtEnsureSingleThread m_Est;
    // A plain pointer that begins as null, unlike its neighbours, which are held by value and live
    // as long as the reactor. Destroying the reactor does not by itself destroy what this points
    // to.
    CRtTimerQueueOrderedList* m_pTimerQueue = nullptr;
    CRtReactorNotifyPipe m_Notify;
    // Declared last and so destroyed first, before the notify pipe.
    CRtEventHandlerRepository m_EhRepository;
};
