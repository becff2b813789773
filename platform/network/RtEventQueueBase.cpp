/*
 * Holds events in posting order and runs them, taking no lock itself, so a queue shared between
 * threads needs one around its pushes and pops. PostEvent appends, PopEvents moves a batch into
 * the caller's list, and ProcessEvents then fires and finishes that batch, leaving the queue free
 * for new posts meanwhile. SendEvent runs the event at once on the bound thread; from elsewhere it
 * posts a CRtEventSync and blocks on its completion.
 */
#include "platform/network/RtEventQueueBase.h"

#include "platform/network/RtEventSync.h"
#include "platform/network/RtLog.h"
#include "platform/network/RtMonotonicClock.h"
#include "platform/network/RtThreadManager.h"

const CRtTimeValue CRtEventQueueBase::s_tvReportInterval(int64_t(0), int64_t(100000));

namespace {
const CRtTimeValue kSizeReportPeriod(3);
constexpr uint32_t kSizeReportThreshold = 100;
}  // namespace

CRtEventQueueBase::CRtEventQueueBase() : m_tvReportSize(CRtTimeValue::GetTimeOfDay()) {}

CRtEventQueueBase::~CRtEventQueueBase()
{
    // Finishing the leftovers unfired also releases senders still blocked on a CRtEventSync.
    DestoryPendingEvents();
}

RtResult CRtEventQueueBase::RefuseEvent(IRtEvent* aEvent)
{
    RT_LOG_ERROR("CRtEventQueueBase::PostEvent, has been stopped.");
    aEvent->OnEventDone();
    return RT_ERROR_NOT_INITIALIZED;
}

RtResult CRtEventQueueBase::PostEvent(IRtEvent* aEvent, int)
{
    RT_ASSERTE_RETURN(aEvent, RT_ERROR_INVALID_ARG);
    if (IsStopped())
        return RefuseEvent(aEvent);
    m_Events.push_back(aEvent);
    ++m_dwSize;

    const CRtTimeValue now = CRtTimeValue::GetTimeOfDay();
    // The size is looked at only by the first post after each period, which limits the logging;
    // 100 pending events stay silent, 101 are reported.
    if (now - m_tvReportSize > kSizeReportPeriod) {
        if (m_dwSize > kSizeReportThreshold)
            RT_LOG_ERROR("CRtEventQueueBase::PostEvent, m_dwSize=" << m_dwSize << " m_Tid=" << m_Tid);
        m_tvReportSize = now;
    }
    return RT_OK;
}

RtResult CRtEventQueueBase::SendEvent(IRtEvent* aEvent)
{
    RT_ASSERTE_RETURN(aEvent, RT_ERROR_INVALID_ARG);
    if (IsStopped()) {
        RT_LOG_ERROR("CRtEventQueueBase::SendEvent, has been stopped.");
        aEvent->OnEventDone();
        return RT_ERROR_NOT_INITIALIZED;
    }
    // The owner must run the event directly: waiting for its own queue would block it forever.
    // Such an event overtakes those already queued.
    if (m_bHasTid.load() && CRtThreadManager::IsEqualCurrentThread(m_Tid)) {
        const RtResult rv = aEvent->OnEventFire();
        aEvent->OnEventDone();
        return rv;
    }
    auto* sync = new CRtEventSync(aEvent, this);
    // Taken before posting, because the target may run and delete the carrier before PostEvent
    // even returns.
    auto completion = sync->GetCompletion();
    const RtResult rv = PostEvent(sync, 1);
    // A refused carrier has already been deleted, and its destructor finished aEvent, so nothing
    // is left to clean up.
    if (rv != RT_OK)
        return rv;
    return completion->Wait();
}

uint32_t CRtEventQueueBase::GetPendingSize()
{
    return m_dwSize;
}

RtResult CRtEventQueueBase::PopEvents(EventsType& aEvents, uint32_t aMaxCount, uint32_t* aRemaining)
{
    RT_ASSERTE(aEvents.empty());
    if (m_dwSize == 0)
        return RT_ERROR_NOT_FOUND;
    // With 10 events pending and a maximum of 4, four are moved and aRemaining gets 6.
    const uint32_t count = aMaxCount >= m_dwSize ? m_dwSize : aMaxCount;
    for (uint32_t i = 0; i < count; ++i) {
        aEvents.push_back(m_Events.front());
        m_Events.pop_front();
    }
    m_dwSize -= count;
    if (aRemaining)
        *aRemaining = m_dwSize;
    return RT_OK;
}

RtResult CRtEventQueueBase::ProcessOneEvent(IRtEvent* aEvent)
{
    RT_ASSERTE_RETURN(aEvent, RT_ERROR_INVALID_ARG);
    const CRtTimeValue start = CRtMonotonicClock::Now();
    aEvent->OnEventFire();
    // The event may delete itself here; afterwards its pointer serves only as an address in the
    // log.
    aEvent->OnEventDone();
    const CRtTimeValue spent = CRtMonotonicClock::Now() - start;
    // Other threads post meanwhile: the queue's size is read through the subclass's lock.
    if (spent > s_tvReportInterval)
        RT_LOG_ERROR("CRtEventQueueBase::ProcessOneEvent, report, sec="
                     << spent.GetSec() << " usec=" << spent.GetUsec() << " aEvent=" << static_cast<void*>(aEvent)
                     << " pending=" << GetPendingSize());
    return RT_OK;
}

RtResult CRtEventQueueBase::ProcessEvents(const EventsType& aEvents)
{
    for (IRtEvent* event : aEvents)
        ProcessOneEvent(event);
    return RT_OK;
}

void CRtEventQueueBase::DestoryPendingEvents()
{
    std::deque<IRtEvent*> events;
    // Emptying the queue first keeps the loop valid if a finishing event posts again.
    events.swap(m_Events);
    m_dwSize = 0;
    for (IRtEvent* event : events)
        event->OnEventDone();
}

void CRtEventQueueBase::BindToCurrentThread()
{
    // The id is written before the flag is set, so a thread that sees the flag can read a complete
    // id.
    m_Tid = CRtThreadManager::GetThreadSelfId();
    m_bHasTid.store(true);
}
