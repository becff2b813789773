/*
 * Declares the reactor twice: IRtReactor is what users call, and CRtReactorImp is what an
 * implementation derives from. The second repeats the event and timer calls as plain virtuals
 * instead of inheriting the queue interfaces, so an implementation is free to choose its own
 * bases.
 */
#pragma once
// A network thread's reactor: at once its event queue and its timer queue.

#include "platform/network/RtEventHandler.h"
#include "platform/network/RtEventQueue.h"
#include "platform/network/RtTimerQueue.h"

class IRtReactor : public IRtEventQueue, public IRtTimerQueue {
public:
    virtual RtResult Open() = 0;
    virtual RtResult RegisterHandler(IRtEventHandler* aEh, IRtEventHandler::MASK aMask) = 0;
    // With the default mask a handler gives up all its events at once.
    virtual RtResult RemoveHandler(IRtEventHandler* aEh,
                                   IRtEventHandler::MASK aMask = IRtEventHandler::ALL_EVENTS_MASK) = 0;
    virtual RtResult NotifyHandler(IRtEventHandler* aEh, IRtEventHandler::MASK aMask) = 0;
    virtual RtResult RunEventLoop() = 0;
    virtual RtResult StopEventLoop() = 0;
    virtual RtResult Close() = 0;
    ~IRtReactor() override = default;
};

// The implementation side behind the CRtReactor bridge.
class CRtReactorImp {
public:
    virtual ~CRtReactorImp() = default;
    virtual RtResult Open() = 0;
    virtual RtResult RegisterHandler(IRtEventHandler* aEh, IRtEventHandler::MASK aMask) = 0;
    virtual RtResult RemoveHandler(IRtEventHandler* aEh, IRtEventHandler::MASK aMask) = 0;
    virtual RtResult NotifyHandler(IRtEventHandler* aEh, IRtEventHandler::MASK aMask) = 0;
    virtual RtResult RunEventLoop() = 0;
    virtual RtResult StopEventLoop() = 0;
    virtual RtResult Close() = 0;
    virtual RtResult PostEvent(IRtEvent* aEvent, int aPriority) = 0;
    virtual RtResult SendEvent(IRtEvent* aEvent) = 0;
    virtual uint32_t GetPendingSize() = 0;
    virtual RtResult ScheduleTimer(IRtTimerHandler* aEh, void* aToken, const CRtTimeValue& aInterval,
                                   uint32_t aCount) = 0;
    virtual RtResult CancelTimer(IRtTimerHandler* aEh) = 0;
    // Has no counterpart in IRtReactor: it is the way in for CRtReactorNotifyPipe, which passes on
    // the descriptor and mask from a message. aIsNotify is true for such a request and false for
    // readiness that the implementation found itself.
    virtual RtResult ProcessHandleEvent(RT_HANDLE aFd, IRtEventHandler::MASK aMask, RtResult aReason,
                                        bool aIsNotify) = 0;
};
