#pragma once
// Cross-thread work: an event runs on the target thread's queue, in posting order.

#include "platform/network/RtDefines.h"

#include <cstdint>

class IRtEvent {
public:
    virtual RtResult OnEventFire() = 0;
    // Called once after OnEventFire, or instead of it when the event is refused or discarded.
    virtual void OnEventDone() { delete this; }
    virtual ~IRtEvent() = default;
};

class IRtEventQueue {
public:
    // The queue owns the event from the call on, whatever the result.
    virtual RtResult PostEvent(IRtEvent* aEvent, int aPriority = 1) = 0;
    // Runs the event on the queue's thread and waits for its OnEventFire result.
    virtual RtResult SendEvent(IRtEvent* aEvent) = 0;
    virtual uint32_t GetPendingSize() = 0;
    virtual ~IRtEventQueue() = default;
};
