/*
 * Carries sends, disconnects and callbacks between a user thread and a network thread as events,
 * each of which holds on to the proxy through a CRtAutoPtr until it is gone. Sends made on the
 * network thread, and plain UDP sends from any thread, go to the lower transport directly. What
 * the lower transport leaves of a send waits in m_sendBuffer; while anything waits there, ordinary
 * sends are refused, and the user hears OnSend only after the buffer has drained. stoppedflag_
 * ends the callbacks, and m_mutex keeps the lower transport from being dropped in the middle of an
 * option call.
 */
#include "platform/network/RtTransportThreadProxy.h"

#include "platform/network/RescheduleTimerThreadChanged.h"
#include "platform/network/RtBindThreadInfo.h"
#include "platform/network/RtEventDeleteT.h"
#include "platform/network/RtFunctor.h"
#include "platform/network/RtLog.h"
#include "platform/network/RtMessageBlock.h"
#include "platform/network/RtThread.h"
#include "platform/network/RtThreadManager.h"
#include "platform/network/ThreadSwitch.h"

namespace {
// Used as a mask that must match in full: a type that carries only some of these bits is not
// treated as RUDP.
constexpr uint32_t kRudpBits = RT_CONNECTION_TYPE_RUDP;

// A null thread counts as not current, so callers need no check of their own.
bool IsCurrent(CRtThread* aThread) {
  return aThread && CRtThreadManager::IsEqualCurrentThread(aThread->GetThreadId());
}
}  // namespace

// User thread -> network thread: one send; the chain belongs to the event until handed on.
class CRtEventSendData : public IRtEvent {
 public:
  CRtEventSendData(CRtTransportThreadProxy* aProxy, CRtMessageBlock* aData, bool aFlag, int aPriority, bool aAck)
      : m_threadProxy(aProxy), m_pData(aData), m_bFlag(aFlag), m_priority(aPriority), m_bAck(aAck) {}
  // Covers an event that never fired and a send that failed. Both paths that hand the chain on
  // clear m_pData first, which prevents a second destroy here.
  ~CRtEventSendData() override {
    if (m_pData) m_pData->DestroyChained();
  }

  RtResult OnEventFire() override {
    RT_ASSERTE(IsCurrent(m_threadProxy->m_networkThread));
    if (!m_threadProxy->m_lowerTransport.Get()) return RT_ERROR_NOT_AVAILABLE;
    // With older data waiting, the lower transport must not be tried, even if it could take more
    // now: this chain would overtake the waiting ones. If A waits and B's event fires, B goes in
    // behind A.
    if (m_threadProxy->m_sendBuffer.IsEmpty()) {
      RtResult rv = m_threadProxy->m_lowerTransport->SendData(*m_pData, m_bFlag, true, m_priority, m_bAck);
      if (rv == RT_OK) {
        m_pData = nullptr;  // the lower transport destroyed it
        return RT_OK;
      }
      // On a real error the chain still belongs to this event, and the destructor frees it.
      if (rv != RT_ERROR_PARTIAL_DATA) {
        RT_LOG_ERROR("CRtEventSendData::OnEventFire, send data failed! rv="
                     << rv << " proxy=" << static_cast<const void*>(m_threadProxy.Get())
                     << " trpt=" << static_cast<const void*>(m_threadProxy->m_lowerTransport.Get())
                     << " this=" << static_cast<const void*>(this));
        return rv;
      }
    }
    // Reached with a partly taken chain or with a buffer that was already in use. The buffer owns
    // the chain from here, and DrainSendBuffer sends it with the destroy flag set.
    m_threadProxy->m_sendBuffer.Push({m_pData, m_bFlag, m_priority, m_bAck});
    m_pData = nullptr;
    return RT_ERROR_PARTIAL_DATA;
  }

 private:
  CRtAutoPtr<CRtTransportThreadProxy> m_threadProxy;
  CRtMessageBlock* m_pData;
  bool m_bFlag;
  int m_priority;
  bool m_bAck;
};

// User thread -> network thread: performs the disconnect that CRtTransportThreadProxy::Disconnect
// has only announced. The held reference keeps the proxy alive until this has run, even if the
// user releases it right after the call.
class CRtEventDisconnect : public IRtEvent {
 public:
  CRtEventDisconnect(CRtTransportThreadProxy* aProxy, RtResult aReason) : m_pOwnerThreadProxy(aProxy), m_reason(aReason) {}

  RtResult OnEventFire() override {
    RT_ASSERTE_RETURN(m_pOwnerThreadProxy.Get(), RT_ERROR_NULL_POINTER);
    RT_ASSERTE(IsCurrent(m_pOwnerThreadProxy->m_networkThread));
    // The lower transport may have reported its own disconnect before this event got its turn;
    // then there is nothing left to close.
    if (!m_pOwnerThreadProxy->m_lowerTransport.Get()) return RT_ERROR_NULL_POINTER;
    return m_pOwnerThreadProxy->m_lowerTransport->Disconnect(m_reason);
  }

 private:
  CRtAutoPtr<CRtTransportThreadProxy> m_pOwnerThreadProxy;
  RtResult m_reason;
};

// Network thread -> user thread: one received chain, owned by the event. It is destroyed with the
// event, so a sink that wants the data for longer needs its own duplicate.
class CRtEventOnReceive : public IRtEvent {
 public:
  CRtEventOnReceive(CRtTransportThreadProxy* aProxy, CRtMessageBlock* aData) : m_threadProxy(aProxy), m_pData(aData) {}
  ~CRtEventOnReceive() override {
    if (m_pData) m_pData->DestroyChained();
  }

  RtResult OnEventFire() override {
    RT_ASSERTE(IsCurrent(m_threadProxy->m_userThread));
    IRtTransportSink* sink = m_threadProxy->m_pSink;
    // Tested at firing time rather than at posting time, because the user may have called
    // Disconnect while the event was queued.
    if (!m_threadProxy->stoppedflag_ && sink && m_pData) sink->OnReceive(*m_pData, m_threadProxy.Get());
    return RT_OK;
  }

 private:
  CRtAutoPtr<CRtTransportThreadProxy> m_threadProxy;
  CRtMessageBlock* m_pData;
};

// Network thread -> user thread: tells the user that sending is possible again, but only if a send
// was refused before.
class CRtEventOnSend : public IRtEvent {
 public:
  explicit CRtEventOnSend(CRtTransportThreadProxy* aProxy) : m_threadProxy(aProxy) {}

  RtResult OnEventFire() override {
    RT_ASSERTE(IsCurrent(m_threadProxy->m_userThread));
    CRtTransportThreadProxy* proxy = m_threadProxy.Get();
    // A user who was never turned away is not waiting for OnSend and gets none.
    if (proxy->stoppedflag_ || !proxy->m_bWriteBlocked) return RT_OK;
    IRtTransportSink* sink = proxy->m_pSink;
    // Sends posted earlier may have refilled the buffer since this event was queued. The flag then
    // stays set, and the OnSend that follows the next complete drain posts another event.
    if (proxy->m_sendBuffer.IsEmpty() && sink) {
      // Cleared before the callback, because a sink usually sends from within OnSend and SendData
      // refuses everything while the flag is set.
      proxy->m_bWriteBlocked = false;
      sink->OnSend(proxy);
    }
    return RT_OK;
  }

 private:
  CRtAutoPtr<CRtTransportThreadProxy> m_threadProxy;
};

// Network thread -> user thread: reports the end of the connection, at most once per proxy.
class CRtEventOnDisconnect : public IRtEvent {
 public:
  CRtEventOnDisconnect(CRtTransportThreadProxy* aProxy, RtResult aReason) : m_threadProxy(aProxy), m_reason(aReason) {}

  RtResult OnEventFire() override {
    CRtTransportThreadProxy* proxy = m_threadProxy.Get();
    IRtTransportSink* sink = proxy->m_pSink;
    RT_LOG_DEBUG("CEventOnDisconnect::OnEventFire, proxy=" << static_cast<const void*>(proxy)
                                                           << " sink=" << static_cast<const void*>(sink)
                                                           << " this=" << static_cast<const void*>(this));
    if (proxy->stoppedflag_) {
      RT_LOG_WARN("CEventOnDisconnect::OnEventFire, stopped. proxy=" << static_cast<const void*>(proxy)
                                                                     << " this=" << static_cast<const void*>(this));
      return RT_OK;
    }
    // Set before the callback: receive events still in the queue are then discarded, and a
    // Disconnect called from inside the sink returns RT_OK at once.
    proxy->stoppedflag_ = true;
    if (sink) sink->OnDisconnect(m_reason, proxy);
    return RT_OK;
  }

 private:
  CRtAutoPtr<CRtTransportThreadProxy> m_threadProxy;
  RtResult m_reason;
};

// All three pointers are required. The lower transport may call back as soon as its network thread
// runs, and until OpenWithSink is called those callbacks find no sink.
CRtTransportThreadProxy::CRtTransportThreadProxy(IRtTransport* aLower, CRtThread* aNetworkThread,
                                                 CRtThread* aUserThread, uint32_t aType, int32_t aThreadStrategy)
    : m_lowerTransport(aLower),
      m_networkThread(aNetworkThread),
      m_userThread(aUserThread),
      m_type(aType),
      m_threadStrategy(aThreadStrategy) {
  RT_LOG_DEBUG("CRtTransportThreadProxy this=" << static_cast<const void*>(this));
  RT_ASSERTE(m_lowerTransport.Get());
  RT_ASSERTE(m_userThread.load());
  RT_ASSERTE(m_networkThread.load());
  // Strategy 1 puts the user on the network thread whatever aUserThread says, so callbacks are
  // delivered directly instead of through events.
  if (m_threadStrategy == 1) m_userThread = m_networkThread.load();
  // The member starts as true, so the proxy counts as stopped until it is fully set up.
  stoppedflag_ = false;
}

// Must run on the network thread; OnTimer sees to that.
CRtTransportThreadProxy::~CRtTransportThreadProxy() {
  RT_ASSERTE(CRtThreadManager::IsEqualCurrentThread(m_networkThread.load()->GetThreadId()));
  RT_LOG_DEBUG("~CRtTransportThreadProxy this=" << static_cast<const void*>(this));
  CRtMutexGuardT<CRtMutexThreadRecursive> guard(m_mutex);
  // Still set only if the lower transport was neither dropped after a disconnect nor given up
  // through RT_OPT_LOWER_TRANSPORT.
  if (m_lowerTransport.Get()) {
    m_lowerTransport->Disconnect(RT_OK);
    m_lowerTransport = nullptr;
  }
}

bool CRtTransportThreadProxy::OnNetworkThread() const { return IsCurrent(m_networkThread); }
bool CRtTransportThreadProxy::OnUserThread() const { return IsCurrent(m_userThread); }
bool CRtTransportThreadProxy::UserStopped() const { return m_userThread.load()->IsStopped(); }

// Without a queue the event is finished through OnEventDone and never fires, so the user does not
// get that callback.
void CRtTransportThreadProxy::PostToUser(IRtEvent* aEvent) {
  IRtEventQueue* queue = m_userThread.load()->GetEventQueue();
  if (queue) {
    queue->PostEvent(aEvent);
  } else {
    aEvent->OnEventDone();
  }
}

// Only stores the sink, as the lower transport is already open. The sink is not owned, and
// Disconnect clears it.
RtResult CRtTransportThreadProxy::OpenWithSink(IRtTransportSink* aSink) {
  RT_ASSERTE_RETURN(aSink, RT_ERROR_INVALID_ARG);
  m_pSink = aSink;
  return RT_OK;
}

// Returns RT_OK for a partial send too, since the proxy then takes charge of the rest and the
// caller must not send it again. On any other error the chain stays with the caller.
RtResult CRtTransportThreadProxy::SendOnNetworkThread(CRtMessageBlock*& aData, bool aFlag, bool aDestroy,
                                                      int aPriority, bool aAck) {
  RtResult rv = m_lowerTransport->SendData(*aData, aFlag, aDestroy, aPriority, aAck);
  if (rv == RT_OK) return RT_OK;
  if (rv != RT_ERROR_PARTIAL_DATA) {
    RT_LOG_ERROR("CRtTransportThreadProxy::SendData, send data failed! rv="
                 << rv << " trpt=" << static_cast<const void*>(m_lowerTransport.Get())
                 << " this=" << static_cast<const void*>(this));
    return rv;
  }
  // The rest goes out later from the buffer; the user is not asked to wait.
  CRtMessageBlock* rest = aDestroy ? aData : aData->DuplicateChained();
  // The buffer needs a chain of its own. With aDestroy it takes over the caller's; otherwise the
  // caller keeps the original and the buffer gets the duplicate.
  m_sendBuffer.Push({rest, aFlag, aPriority, aAck});
  return RT_OK;
}

// Takes one of four ways: refused while earlier data waits, sent directly for plain UDP, sent
// directly on the network thread, or posted as an event from any other thread.
RtResult CRtTransportThreadProxy::SendData(CRtMessageBlock& aData, bool aFlag, bool aDestroy, int aPriority,
                                           bool aAck) {
  if (!m_lowerTransport.Get()) return RT_ERROR_NOT_AVAILABLE;
  // RT_ERROR_PARTIAL_DATA here means that nothing was taken and the caller still has the whole
  // chain. Setting the flag is what makes CRtEventOnSend call the sink later.
  if (m_bWriteBlocked || !m_sendBuffer.IsEmpty()) {
    m_bWriteBlocked = true;
    return RT_ERROR_PARTIAL_DATA;
  }
  // An equality test, not a mask: only a type of exactly UDP is sent from the calling thread.
  // Nothing is buffered here, so a datagram the socket refuses stays with the caller.
  if (m_type == RT_CONNECTION_TYPE_UDP) {
    RtResult rv = m_lowerTransport->SendData(aData, aFlag, aDestroy, aPriority, aAck);
    if (rv != RT_OK && rv != RT_ERROR_PARTIAL_DATA) {
      RT_LOG_ERROR("CRtTransportThreadProxy::SendData, send data failed! rv="
                   << rv << " trpt=" << static_cast<const void*>(m_lowerTransport.Get())
                   << " this=" << static_cast<const void*>(this));
    }
    return rv;
  }
  if (OnNetworkThread()) {
    // The RUDP overload takes fixed values for reliability, time limit, priority and channel;
    // aPriority and aAck are not passed on. It does not call back into this one, because each
    // redirects only for the types the other handles.
    if ((m_type & kRudpBits) == kRudpBits) return SendData(aData, 4, -1, aFlag, aDestroy, 2, 0);
    CRtMessageBlock* data = &aData;
    return SendOnNetworkThread(data, aFlag, aDestroy, aPriority, aAck);
  }
  // The event fires after this call has returned, so it cannot borrow the caller's chain.
  CRtMessageBlock* data = aDestroy ? &aData : aData.DuplicateChained();
  if (!data) return RT_ERROR_OUT_OF_MEMORY;
  IRtEventQueue* queue = m_networkThread.load()->GetEventQueue();
  auto* event = new CRtEventSendData(this, data, aFlag, aPriority, aAck);
  if (!queue) {
    event->OnEventDone();
    return RT_ERROR_NULL_POINTER;
  }
  // This is the result of posting, not of sending: a send that fails later on the network thread
  // is only logged there.
  return queue->PostEvent(event);
}

// For types other than RUDP the reliability, time limit and channel have no meaning and are
// dropped. For RUDP the call goes straight to the lower transport, and what it does not take is
// left to the caller instead of going into m_sendBuffer.
RtResult CRtTransportThreadProxy::SendData(CRtMessageBlock& aData, int aReliability, int aTimeLimit, bool aFlag,
                                           bool aDestroy, int aPriority, int aChannel) {
  if ((m_type & kRudpBits) != kRudpBits) return SendData(aData, aFlag, aDestroy, aPriority, false);
  if (!m_lowerTransport.Get()) return RT_ERROR_NOT_AVAILABLE;
  RtResult rv = m_lowerTransport->SendData(aData, aReliability, aTimeLimit, aFlag, aDestroy, aPriority, aChannel);
  if (rv == RT_ERROR_PARTIAL_DATA) m_bWriteBlocked = true;
  return rv;
}

// Sends from the front and removes an entry only once it was taken completely. With A, B and C
// waiting, if A goes out and B only partly, A is removed and the next OnSend resumes with B, so
// the order holds.
void CRtTransportThreadProxy::DrainSendBuffer() {
  while (!m_sendBuffer.IsEmpty()) {
    CRtTransportSendBuffer::Entry& entry = m_sendBuffer.Front();
    RtResult rv = m_lowerTransport->SendData(*entry.m_pData, entry.m_bFlag, true, entry.m_priority, entry.m_bAck);
    if (rv == RT_ERROR_PARTIAL_DATA) return;
    if (rv != RT_OK) {
      RT_ASSERTE(false);
      RT_LOG_ERROR("CRtTransportThreadProxy::OnSend, send data failed! rv="
                   << rv << " trpt=" << static_cast<const void*>(m_lowerTransport.Get())
                   << " this=" << static_cast<const void*>(this));
      return;
    }
    m_sendBuffer.PopFront();  // the lower transport destroyed the chain
  }
}

// The proxy's own backlog goes first. The user is told only when it is empty, because SendData
// would refuse new data before that.
void CRtTransportThreadProxy::OnSend(IRtTransport* aTrptId) {
  RT_ASSERTE(CRtThreadManager::IsEqualCurrentThread(m_networkThread.load()->GetThreadId()));
  RT_ASSERTE(aTrptId == m_lowerTransport.Get());
  if (!m_lowerTransport.Get()) return;
  DrainSendBuffer();
  if (!m_sendBuffer.IsEmpty() || UserStopped()) return;
  IRtTransportSink* sink = m_pSink;
  if (OnUserThread()) {
    if (sink) {
      m_bWriteBlocked = false;
      sink->OnSend(this);
    }
    return;
  }
  PostToUser(new CRtEventOnSend(this));
}

// The chain is only lent for the duration of the call: a sink on this thread gets it directly,
// another thread gets a duplicate that the event owns.
void CRtTransportThreadProxy::OnReceive(CRtMessageBlock& aData, IRtTransport* aTrptId) {
  RT_ASSERTE(CRtThreadManager::IsEqualCurrentThread(m_networkThread.load()->GetThreadId()));
  RT_ASSERTE(aTrptId == m_lowerTransport.Get());
  if (stoppedflag_ || UserStopped()) return;
  IRtTransportSink* sink = m_pSink;
  if (OnUserThread()) {
    if (sink) sink->OnReceive(aData, this);
    return;
  }
  CRtMessageBlock* copy = aData.DuplicateChained();
  if (copy) PostToUser(new CRtEventOnReceive(this, copy));
}

// Takes the lock because the user thread may be using the pointer in Disconnect, SetOption or
// GetOption at the same time.
void CRtTransportThreadProxy::DropLowerTransport() {
  CRtMutexGuardT<CRtMutexThreadRecursive> guard(m_mutex);
  m_lowerTransport = nullptr;
}

void CRtTransportThreadProxy::OnDisconnect(RtResult aReason, IRtTransport* aTrptId) {
  RT_ASSERTE(CRtThreadManager::IsEqualCurrentThread(m_networkThread.load()->GetThreadId()));
  // The user has already disconnected or its thread has ended, so nobody is told and only the
  // lower transport is let go.
  if (stoppedflag_ || UserStopped()) {
    RT_LOG_DEBUG("CRtTransportThreadProxy::OnDisconnect, stoppedflag_=" << static_cast<int>(stoppedflag_.load())
                                                                        << " m_userThread->IsStopped()="
                                                                        << static_cast<int>(UserStopped())
                                                                        << ", reason=" << aReason
                                                                        << " trpt=" << static_cast<const void*>(aTrptId)
                                                                        << " this=" << static_cast<const void*>(this));
    RT_ASSERTE(aTrptId == m_lowerTransport.Get());
    DropLowerTransport();
    return;
  }
  RT_LOG_DEBUG("CRtTransportThreadProxy::OnDisconnect, reason=" << aReason << " trpt="
                                                                << static_cast<const void*>(aTrptId)
                                                                << " this=" << static_cast<const void*>(this));
  RT_ASSERTE(aTrptId == m_lowerTransport.Get());
  // Dropped before the sink hears of it, so a send attempted from its OnDisconnect gets
  // RT_ERROR_NOT_AVAILABLE.
  DropLowerTransport();
  IRtTransportSink* sink = m_pSink;
  if (OnUserThread()) {
    if (sink) sink->OnDisconnect(aReason, this);
    return;
  }
  PostToUser(new CRtEventOnDisconnect(this, aReason));
}

// Only the first call acts; later ones return RT_OK. It cuts off the sink at once and leaves the
// real disconnect to an event, even when called on the network thread, so the lower transport is
// not closed inside this call.
RtResult CRtTransportThreadProxy::Disconnect(RtResult aReason) {
  if (stoppedflag_.exchange(true)) return RT_OK;
  m_pSink = nullptr;
  {
    // The network thread may be dropping the lower transport at this moment.
    CRtMutexGuardT<CRtMutexThreadRecursive> guard(m_mutex);
    RT_LOG_DEBUG("CRtTransportThreadProxy::Disconnect, aReason=" << aReason << " trpt="
                                                                 << static_cast<const void*>(m_lowerTransport.Get())
                                                                 << " this=" << static_cast<const void*>(this));
  }
  IRtEventQueue* queue = m_networkThread.load()->GetEventQueue();
  auto* event = new CRtEventDisconnect(this, aReason);
  if (!queue) {
    event->OnEventDone();
    return RT_ERROR_NULL_POINTER;
  }
  return queue->PostEvent(event);
}

RtResult CRtTransportThreadProxy::SetOption(uint32_t aCommand, void* aArg) {
  // Runs this same method again on the network thread and waits for it. This has to come before
  // the lock: the second run takes m_mutex on the other thread and would wait for ever if this one
  // held it.
  if (aCommand == RT_OPT_IDLE_TIMEOUT && OnUserThread() && !OnNetworkThread()) {
    return CThreadSwitch::SwitchToThreadSyn(Function::Bind(this, &CRtTransportThreadProxy::SetOption, aCommand, aArg),
                                            m_networkThread.load()->GetThreadId());
  }
  CRtMutexGuardT<CRtMutexThreadRecursive> guard(m_mutex);
  if (aCommand == RT_OPT_BIND_THREAD) {
    if (m_threadStrategy != 1) {
      RT_LOG_ERROR("CRtTransportThreadProxy::SetOption,should not involk in TS_SINGLE_THREAD!"
                   << " this=" << static_cast<const void*>(this));
      return RT_ERROR_OUT_OF_MEMORY;
    }
    if ((m_type & RT_CONNECTION_TYPE_TCP) == 0) {
      RT_LOG_ERROR("CRtTransportThreadProxy::SetOption,only tcp support RT_OPT_BIND_THREAD option!"
                   << " this=" << static_cast<const void*>(this));
      return RT_ERROR_OUT_OF_MEMORY;
    }
    auto* info = static_cast<CRtBindThreadInfo*>(aArg);
    // A pending delete timer belongs to the old thread. It is cancelled and unbound here, and an
    // event in the bind info schedules it again after the move, so a proxy already released is
    // still deleted.
    bool wasScheduled = m_deleteTimer.IsScheduled();
    if (wasScheduled) m_deleteTimer.Cancel();
    m_deleteTimer.UnbindThread();
    if (wasScheduled) {
      info->m_events.push_back(new CRescheduleTimerThreadChanged(&m_deleteTimer, this, CRtTimeValue::s_tvZero, 1));
    }
    CRtThread* pDesired = info->m_thread;
    RT_ASSERTE(pDesired);
    if (!m_lowerTransport.Get()) return RT_ERROR_NULL_POINTER;
    RtResult rv = m_lowerTransport->SetOption(aCommand, aArg);
    // Both pointers move together, which keeps the user on the network thread as strategy 1
    // requires. They change only after the lower transport has accepted the move.
    if (rv == RT_OK && pDesired && pDesired != m_networkThread.load()) {
      m_networkThread = pDesired;
      m_userThread = pDesired;
    }
    return rv;
  }
  if (aCommand == RT_OPT_LOWER_TRANSPORT) {
    RT_LOG_DEBUG("CRtTransportThreadProxy::SetOption, RT_OPT_LOWER_TRANSPORT arg=" << aArg << " this="
                                                                                    << static_cast<const void*>(this));
    // Lets go of the lower transport without disconnecting it, and the destructor then has nothing
    // to disconnect either. aArg is not used beyond the log.
    m_lowerTransport = nullptr;
    return RT_OK;
  }
  if (!m_lowerTransport.Get()) return RT_ERROR_NULL_POINTER;
  return m_lowerTransport->SetOption(aCommand, aArg);
}

RtResult CRtTransportThreadProxy::GetOption(uint32_t aCommand, void* aArg) {
  CRtMutexGuardT<CRtMutexThreadRecursive> guard(m_mutex);
  if (!m_lowerTransport.Get()) return RT_ERROR_NULL_POINTER;
  // Hands out the bare pointer without adding a reference; a caller that keeps it beyond the
  // proxy's hold must add its own.
  if (aCommand == RT_OPT_LOWER_TRANSPORT) {
    RT_ASSERTE_RETURN(aArg, RT_ERROR_INVALID_ARG);
    *static_cast<IRtTransport**>(aArg) = m_lowerTransport.Get();
    return RT_OK;
  }
  return m_lowerTransport->GetOption(aCommand, aArg);
}

// Deletes from a timer of zero delay instead of at once, so the object is not destroyed underneath
// the call that released it.
void CRtTransportThreadProxy::OnReferenceZero() {
  // A releasing thread without a timer queue would keep the proxy for ever.
  if (m_deleteTimer.Schedule(this, CRtTimeValue::s_tvZero, 1) != RT_OK) OnTimer(&m_deleteTimer);
}

// Also called directly when the timer could not be scheduled, so the current thread may be any
// thread. Deletion happens on the network thread in either case, as the destructor demands.
void CRtTransportThreadProxy::OnTimer(CRtTimerWrapper*) {
  if (OnNetworkThread()) {
    delete this;
    return;
  }
  auto* event = new CRtEventDeleteT<CRtTransportThreadProxy>(this);
  event->Launch(m_networkThread.load());
}
