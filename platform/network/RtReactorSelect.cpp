/*
 * Runs a network thread's loop on select(): a turn fires the expired timers, waits for ready
 * descriptors or the next timer, and calls the handlers bound in m_EhRepository. Other threads
 * reach the loop through m_Notify, a pipe that is itself a bound handler, whose messages lead back
 * into ProcessHandleEvent on the loop thread. Open comes first, on the thread that will run
 * RunEventLoop, because registration, removal, timers and dispatch check for that thread.
 * StopEventLoop ends the loop, and Close then drops the pending events and the bindings.
 */
#include "platform/network/RtReactorSelect.h"

#include "platform/network/RtLog.h"

#include <sys/select.h>

#include <cerrno>

namespace {
// Upper bound on events run per wake-up, so that a long queue cannot keep sockets and timers
// waiting: twelve queued events take turns of 5, 5 and 2.
constexpr uint32_t kEventsPerTurn = 5;
}

CRtReactorSelect::CRtReactorSelect() : m_Est("CRtReactorSelect")
{
    RT_LOG_DEBUG("CRtReactorSelect" << " this=" << static_cast<void*>(this));
}

CRtReactorSelect::~CRtReactorSelect()
{
    RT_LOG_DEBUG("~CRtReactorSelect" << " this=" << static_cast<void*>(this));
    delete m_pTimerQueue;
}

RtResult CRtReactorSelect::Open()
{
    m_Est.BindToCurrentThread();
    BindToCurrentThread();
    BindStopFlagToCurrentThread();
    if (!m_pTimerQueue)
        m_pTimerQueue = new CRtTimerQueueOrderedList(nullptr);

    // The handler table opens before the pipe, because m_Notify.Open registers the pipe in it. If
    // either step fails, Close undoes what was done.
    RtResult rv = m_EhRepository.Open();
    if (rv == RT_OK)
        rv = m_Notify.Open(this);
    if (rv != RT_OK) {
        Close();
        RT_LOG_ERROR("CRtReactorSelect::Open, failed! rv=" << rv << " this=" << static_cast<void*>(this));
        return rv;
    }
    ClearStopFlag();
    RT_LOG_DEBUG("CRtReactorSelect::Open()" << " this=" << static_cast<void*>(this));
    return RT_OK;
}

RtResult CRtReactorSelect::OnHandleRegister(RT_HANDLE, IRtEventHandler::MASK, IRtEventHandler*)
{
    return RT_OK;
}

void CRtReactorSelect::OnHandleRemoved(RT_HANDLE)
{
    m_Est.EnsureSingleThread();
}

// Binds the handler's descriptor to exactly the mask given. A descriptor already bound has its
// handler and mask replaced, not merged, so registering WRITE_MASK over READ_MASK leaves
// WRITE_MASK alone.
RtResult CRtReactorSelect::RegisterHandler(IRtEventHandler* aEh, IRtEventHandler::MASK aMask)
{
    m_Est.EnsureSingleThread();
    RT_ASSERTE_RETURN(aEh, RT_ERROR_INVALID_ARG);
    const IRtEventHandler::MASK mask = aMask & IRtEventHandler::ALL_EVENTS_MASK;
    if (mask == IRtEventHandler::NULL_MASK) {
        RT_LOG_WARN("CRtReactorSelect::RegisterHandler, NULL_MASK. aMask=" << aMask);
        return RT_ERROR_INVALID_ARG;
    }
    const RT_HANDLE fd = aEh->GetHandle();
    // An fd_set has no room for descriptors from FD_SETSIZE up, and using FD_SET on them is
    // undefined behaviour. With the common value 1024, descriptor 1023 is accepted and 1024
    // refused.
    if (fd < 0 || fd >= FD_SETSIZE) {
        RT_LOG_ERROR("CRtReactorSelect::RegisterHandler, fd out of select range! aFd=" << fd
                                                                                     << " FD_SETSIZE=" << FD_SETSIZE);
        return RT_ERROR_INVALID_ARG;
    }
    CRtEventHandlerRepository::CElement found;
    const RtResult rvFind = m_EhRepository.Find(fd, found);
    if (rvFind == RT_OK && found.m_pEh == aEh && found.m_Mask == mask)
        return RT_OK;
    if (rvFind == RT_ERROR_NOT_FOUND) {
        // Asked just for a descriptor not yet in the table, and before Bind, so that a refusal
        // leaves no entry behind.
        const RtResult rv = OnHandleRegister(fd, mask, aEh);
        if (rv != RT_OK)
            return rv;
    } else if (rvFind != RT_OK) {
        return rvFind;
    }
    return m_EhRepository.Bind(fd, CRtEventHandlerRepository::CElement{aEh, mask});
}

RtResult CRtReactorSelect::RemoveHandler(IRtEventHandler* aEh, IRtEventHandler::MASK aMask)
{
    m_Est.EnsureSingleThread();
    RT_ASSERTE_RETURN(aEh, RT_ERROR_INVALID_ARG);
    const IRtEventHandler::MASK mask = aMask & IRtEventHandler::ALL_EVENTS_MASK;
    if (mask == IRtEventHandler::NULL_MASK) {
        RT_LOG_WARN("CRtReactorSelect::RemoveHandler, NULL_MASK. aMask=" << aMask);
        return RT_ERROR_INVALID_ARG;
    }
    const RT_HANDLE fd = aEh->GetHandle();
    CRtEventHandlerRepository::CElement found;
    const RtResult rv = m_EhRepository.Find(fd, found);
    if (rv != RT_OK)
        return rv;
    return RemoveHandleWithoutFinding_i(fd, found, mask);
}

// Clears the mask's bits from the entry the caller has found. With READ_MASK | WRITE_MASK bound,
// removing WRITE_MASK rebinds the descriptor with READ_MASK; removing that too unbinds it. OnClose
// follows just a full unbind whose mask carries ONCLOSE_MASK.
RtResult CRtReactorSelect::RemoveHandleWithoutFinding_i(RT_HANDLE aFd, const CRtEventHandlerRepository::CElement& aHe,
                                                        IRtEventHandler::MASK aMask)
{
    const IRtEventHandler::MASK remaining = aHe.m_Mask & ~(aMask & IRtEventHandler::ALL_EVENTS_MASK);
    if (remaining == aHe.m_Mask) {
        RT_LOG_WARN("CRtReactorSelect::RemoveHandleWithoutFinding_i, mask is equal. aMask=" << aMask);
        return RT_OK;
    }
    if (remaining != IRtEventHandler::NULL_MASK) {
        // Overwriting an entry makes Bind answer RT_ERROR_FOUND, which is expected here and handed
        // on as the result.
        const RtResult rvBind = m_EhRepository.Bind(aFd, CRtEventHandlerRepository::CElement{aHe.m_pEh, remaining});
        RT_ASSERTE(rvBind == RT_ERROR_FOUND);
        return rvBind;
    }
    const RtResult rvUnBind = m_EhRepository.UnBind(aFd);
    if (rvUnBind != RT_OK)
        RT_LOG_WARN("CRtReactorSelect::RemoveHandleWithoutFinding_i, UnBind() failed! aFd="
                    << aFd << " aMask=" << aMask << " rv=" << rvUnBind);
    OnHandleRemoved(aFd);
    if (aMask & IRtEventHandler::ONCLOSE_MASK)
        aHe.m_pEh->OnClose(aFd, aHe.m_Mask);
    return RT_OK;
}

RtResult CRtReactorSelect::NotifyHandler(IRtEventHandler* aEh, IRtEventHandler::MASK aMask)
{
    return m_Notify.Notify(aEh, aMask);
}

// Wakes the loop just for the event that finds the queue empty. Later ones ride on that wake-up,
// since ProcessEventQueue sends another message while events remain.
RtResult CRtReactorSelect::PostEvent(IRtEvent* aEvent, int aPriority)
{
    uint32_t oldSize = 0;
    const RtResult rv = PostEventWithOldSize(aEvent, aPriority, &oldSize);
    if (rv == RT_OK && oldSize == 0)
        return NotifyHandler(nullptr, IRtEventHandler::EVENTQUEUE_MASK);
    return rv;
}

RtResult CRtReactorSelect::StopEventLoop()
{
    // The flag is set before the wake-up is sent; in the other order the loop could wake, see no
    // flag and block again.
    SetStopFlagFromAnyThread();
    // A message naming the pipe's own descriptor only wakes the loop.
    m_Notify.Notify(&m_Notify, IRtEventHandler::NULL_MASK);
    return RT_OK;
}

RtResult CRtReactorSelect::RunEventLoop()
{
    RT_LOG_DEBUG("CRtReactorSelect::RunEventLoop" << " this=" << static_cast<void*>(this));
    m_Est.EnsureSingleThread();
    for (;;) {
        if (IsStopFlagSet())
            return RT_OK;
        // Left at s_tvMax, this becomes a null timeout below, with which select waits until a
        // descriptor is ready or a signal arrives.
        CRtTimeValue remaining = CRtTimeValue::s_tvMax;
        if (m_pTimerQueue)
            m_pTimerQueue->CheckExpire(&remaining);
        // select rejects a negative timeout with EINVAL; zero makes it poll instead.
        if (remaining < CRtTimeValue::s_tvZero)
            remaining = CRtTimeValue::s_tvZero;
        // Timer callbacks may have stopped the loop, so the flag is read again before blocking.
        if (IsStopFlagSet())
            return RT_OK;

        // select overwrites the sets with its results, so they are built anew each turn from the
        // current bindings.
        fd_set fsRead, fsWrite, fsException;
        FD_ZERO(&fsRead);
        FD_ZERO(&fsWrite);
        FD_ZERO(&fsException);
        const int maxFd = m_EhRepository.FillFdSets(fsRead, fsWrite);
        RT_ASSERTE(maxFd >= 0);

        timeval timeout{};
        timeval* pTimeout = nullptr;
        if (remaining != CRtTimeValue::s_tvMax) {
            timeout.tv_sec = time_t(remaining.GetSec());
            timeout.tv_usec = suseconds_t(remaining.GetUsec());
            pTimeout = &timeout;
        }
        const int ready = ::select(maxFd + 1, &fsRead, &fsWrite, &fsException, pTimeout);
        if (ready == 0 || (ready == -1 && errno == EINTR))
            continue;
        if (ready == -1) {
            RT_LOG_ERROR("CRtReactorSelect::RunEventLoop, select() failed! nMaxFd="
                         << maxFd << " err=" << errno << " this=" << static_cast<void*>(this));
            return RT_ERROR_FAILURE;
        }
        DispatchSet(fsRead, maxFd, IRtEventHandler::ACCEPT_MASK | IRtEventHandler::READ_MASK);
        DispatchSet(fsWrite, maxFd, IRtEventHandler::CONNECT_MASK | IRtEventHandler::WRITE_MASK);
        DispatchSet(fsException, maxFd, IRtEventHandler::CLOSE_MASK);
    }
}

void CRtReactorSelect::DispatchSet(const fd_set& aSet, int aMaxFd, IRtEventHandler::MASK aMask)
{
    for (RT_HANDLE fd = 0; fd <= aMaxFd; ++fd) {
        if (!FD_ISSET(fd, &aSet))
            continue;
        CRtEventHandlerRepository::CElement found;
        // The table is read live: a handler removed by an earlier callback is skipped.
        if (m_EhRepository.Find(fd, found) != RT_OK)
            continue;
        ProcessHandleEvent(fd, aMask, RT_OK, false);
    }
}

RtResult CRtReactorSelect::ProcessEventQueue()
{
    EventsType events;
    uint32_t remaining = 0;
    RtResult rv = PopEventsWithLock(events, kEventsPerTurn, &remaining);
    if (rv != RT_OK)
        return rv;
    rv = ProcessEvents(events);
    // PostEvent sends no message while the queue is non-empty, so the rest would lie there without
    // this one. Going through the pipe lets ready descriptors and timers run in between.
    if (remaining > 0)
        NotifyHandler(nullptr, IRtEventHandler::EVENTQUEUE_MASK);
    return rv;
}

// Common entry for select results and pipe messages. RT_INVALID_HANDLE means the event queue;
// otherwise the handler is called for the bits that are both signalled and bound. Its answer
// decides what follows: 0 keeps the binding, -2 keeps it and yields RT_ERROR_WOULD_BLOCK, and
// other values unbind the descriptor with OnClose.
RtResult CRtReactorSelect::ProcessHandleEvent(RT_HANDLE aFd, IRtEventHandler::MASK aMask, RtResult aReason,
                                              bool aIsNotify)
{
    m_Est.EnsureSingleThread();
    if (aFd == RT_INVALID_HANDLE) {
        RT_ASSERTE(aMask == IRtEventHandler::EVENTQUEUE_MASK);
        return ProcessEventQueue();
    }

    const CRtTimeValue start = CRtTimeValue::GetTimeOfDay();
    CRtEventHandlerRepository::CElement found;
    const RtResult rvFind = m_EhRepository.Find(aFd, found);
    if (rvFind != RT_OK) {
        RT_LOG_WARN("CRtReactorSelect::ProcessHandleEvent, handle not registed. aFd="
                    << aFd << " aMask=" << aMask << " aReason=" << aReason << " rv=" << rvFind);
        return rvFind;
    }

    RtResult result = RT_OK;
    if (aMask & IRtEventHandler::CLOSE_MASK) {
        RemoveHandleWithoutFinding_i(aFd, found, IRtEventHandler::ALL_EVENTS_MASK | IRtEventHandler::ONCLOSE_MASK);
        result = RT_ERROR_FAILURE;
    } else {
        const IRtEventHandler::MASK fired = aMask & found.m_Mask;
        if (fired == IRtEventHandler::NULL_MASK) {
            // A notification may arrive after the handler has given up that bit, so just select's
            // own results are logged.
            if (!aIsNotify)
                RT_LOG_WARN("CRtReactorSelect::ProcessHandleEvent, mask not registed. aFd="
                            << aFd << " aMask=" << aMask << " m_Mask=" << found.m_Mask << " aReason=" << aReason);
            return RT_OK;
        }
        int answer = 0;
        bool inputCalled = false;
        if (fired & (IRtEventHandler::ACCEPT_MASK | IRtEventHandler::READ_MASK)) {
            answer = found.m_pEh->OnInput(aFd);
            inputCalled = true;
        }
        // Output follows input in the same call unless input failed: after -1 the handler is about
        // to be unbound.
        if ((fired & (IRtEventHandler::CONNECT_MASK | IRtEventHandler::WRITE_MASK)) &&
            (!inputCalled || answer == 0 || answer == -2))
            answer = found.m_pEh->OnOutput(aFd);

        if (answer == 0) {
            result = RT_OK;
        } else if (answer == -2) {
            result = RT_ERROR_WOULD_BLOCK;
        } else {
            // The callback may have unbound the descriptor, or closed it and let another handler
            // bind the same number. The fresh lookup and the pointer comparison keep that other
            // handler from being removed.
            CRtEventHandlerRepository::CElement again;
            if (m_EhRepository.Find(aFd, again) == RT_OK && again.m_pEh == found.m_pEh)
                RemoveHandleWithoutFinding_i(aFd, again,
                                             IRtEventHandler::ALL_EVENTS_MASK | IRtEventHandler::ONCLOSE_MASK);
            result = RT_ERROR_FAILURE;
        }
    }
    ReportSlowDispatch(start, aFd, aMask, found, aReason);
    return result;
}

// Logs a dispatch that took longer than s_tvReportInterval, since it held up the whole loop. The
// handler may be gone by now, so its pointer is printed but not followed.
void CRtReactorSelect::ReportSlowDispatch(const CRtTimeValue& aStart, RT_HANDLE aFd, IRtEventHandler::MASK aMask,
                                          const CRtEventHandlerRepository::CElement& aFound, RtResult aReason)
{
    const CRtTimeValue spent = CRtTimeValue::GetTimeOfDay() - aStart;
    if (spent <= s_tvReportInterval)
        return;
    RT_LOG_ERROR("CRtReactorSelect::ProcessHandleEvent, report, sec="
                 << spent.GetSec() << " usec=" << spent.GetUsec() << " aFd=" << aFd << " aMask=" << aMask
                 << " maskFind=" << aFound.m_Mask << " ehFind=" << static_cast<void*>(aFound.m_pEh)
                 << " aReason=" << aReason << " this=" << static_cast<void*>(this));
}

RtResult CRtReactorSelect::Close()
{
    // Nothing runs the queue any more: later posts are refused. The events still queued are dropped
    // while the timer queue and the handlers are still there, so that what they release is deleted
    // and leaves the reactor as usual; the timer queue stays for whoever still holds it.
    MarkStopped();
    DestoryPendingEventsWithLock();
    RT_LOG_DEBUG("CRtReactorSelect::Close after DestoryPendingEvents" << " this=" << static_cast<void*>(this));
    if (m_pTimerQueue)
        m_pTimerQueue->CloseAtLoopEnd();
    // The pipe closes before the table, because it takes itself out through RemoveHandler, which
    // also ties Close to the loop thread.
    m_Notify.Close();
    m_EhRepository.Close();
    RT_LOG_DEBUG("CRtReactorSelect::Close after m_EhRepository.Close" << " this=" << static_cast<void*>(this));
    return RT_OK;
}

// For the loop thread only, so no wake-up is sent: RunEventLoop passes CheckExpire before it
// blocks again.
RtResult CRtReactorSelect::ScheduleTimer(IRtTimerHandler* aEh, void* aToken, const CRtTimeValue& aInterval,
                                         uint32_t aCount)
{
    m_Est.EnsureSingleThread();
    if (!m_pTimerQueue) {
        RT_LOG_WARN("CRtReactorSelect::ScheduleTimer, m_pTimerQueue not inited or closed.");
        return RT_ERROR_NOT_INITIALIZED;
    }
    return m_pTimerQueue->ScheduleTimer(aEh, aToken, aInterval, aCount);
}

RtResult CRtReactorSelect::CancelTimer(IRtTimerHandler* aEh)
{
    m_Est.EnsureSingleThread();
    if (!m_pTimerQueue) {
        RT_LOG_WARN("CRtReactorSelect::CancelTimer, m_pTimerQueue not inited or closed.");
        return RT_ERROR_NOT_INITIALIZED;
    }
    return m_pTimerQueue->CancelTimer(aEh);
}
