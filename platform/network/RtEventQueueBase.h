#pragma once
// Queue logic shared by every event queue; the subclasses lock around it.

#include "platform/network/RtDefines.h"
#include "platform/network/RtEventQueue.h"
#include "platform/network/RtTimeValue.h"

#include <atomic>
#include <deque>
#include <list>

class CRtEventQueueBase : public IRtEventQueue {
public:
    using EventsType = std::list<IRtEvent*>;

    CRtEventQueueBase();
    ~CRtEventQueueBase() override;

    RtResult PostEvent(IRtEvent* aEvent, int aPriority = 1) override;
    RtResult SendEvent(IRtEvent* aEvent) override;
    uint32_t GetPendingSize() override;

    // Moves up to aMaxCount events from the front into aEvents (empty on entry); 10011 when empty.
    RtResult PopEvents(EventsType& aEvents, uint32_t aMaxCount = UINT32_MAX, uint32_t* aRemaining = nullptr);
    RtResult ProcessOneEvent(IRtEvent* aEvent);
    RtResult ProcessEvents(const EventsType& aEvents);
    void DestoryPendingEvents();

    void BindToCurrentThread();
    void MarkStopped() { m_bIsStopped.store(true); }
    bool IsStopped() const { return m_bIsStopped.load(); }

    // Events or handler calls running longer than this are reported.
    static const CRtTimeValue s_tvReportInterval;

protected:
    // Finishes an event a stopped queue does not take. Its finishing may post again: a queue with
    // a lock calls this outside it.
    static RtResult RefuseEvent(IRtEvent* aEvent);

    std::deque<IRtEvent*> m_Events;
    uint32_t m_dwSize = 0;
    CRtTimeValue m_tvReportSize;
    std::atomic<bool> m_bHasTid{false};
    RT_THREAD_ID m_Tid{};
    std::atomic<bool> m_bIsStopped{false};
};
