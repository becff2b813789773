/*
 * Runs a real acceptor on a network thread on behalf of the thread that calls StartListen. Starts
 * and stops reach that thread by direct call or as events. Each accepted transport comes back
 * through OnConnectIndication, which wraps it in a CRtTransportThreadProxy, picks its connection
 * thread and announces it by a route that depends on strategy and user thread. stoppedflag_ is
 * false only while a start is in force, and the proxy must be stopped before its last reference
 * goes.
 */
#include "platform/network/RtAcceptorThreadProxy.h"

#include "platform/network/RtBindThreadInfo.h"
#include "platform/network/RtEventDeleteT.h"
#include "platform/network/RtEventOnConnectIndicationT.h"
#include "platform/network/RtInetAddr.h"
#include "platform/network/RtLog.h"
#include "platform/network/RtNetworkThreadManager.h"
#include "platform/network/RtSingleton.h"
#include "platform/network/RtThread.h"
#include "platform/network/RtThreadManager.h"
#include "platform/network/RtTransportThreadProxy.h"

namespace {
class CRtEventStartListen : public IRtEvent {
 public:
  CRtEventStartListen(CRtAcceptorThreadProxy* aProxy, const CRtInetAddr& aAddr) : m_proxy(aProxy), m_addr(aAddr) {}
  RtResult OnEventFire() override { return m_proxy->StartListen_i(m_addr); }

 private:
  CRtAutoPtr<CRtAcceptorThreadProxy> m_proxy;
  CRtInetAddr m_addr;
};

class CRtEventStopListen : public IRtEvent {
 public:
  CRtEventStopListen(CRtAcceptorThreadProxy* aProxy, RtResult aReason) : m_proxy(aProxy), m_reason(aReason) {}
  RtResult OnEventFire() override { return m_proxy->StopListen_i(m_reason); }

 private:
  // StopListen posts this event without waiting, so the caller may drop its own reference first;
  // this one keeps the proxy alive until the event has fired.
  CRtAutoPtr<CRtAcceptorThreadProxy> m_proxy;
  RtResult m_reason;
};

bool IsNetworkThread(CRtThread* aThread) { return aThread && aThread->GetThreadType() == CRtThread::TT_NETWORK; }
}  // namespace

// For UDP the thread choice is forced to 0, in line with OnConnectIndication, which leaves such
// connections on the listening thread.
CRtAcceptorThreadProxy::CRtAcceptorThreadProxy(uint32_t aType, int32_t aThreadStrategy, int32_t aThreadChoice,
                                               IRtAcceptor* aLower)
    : m_type(aType),
      m_threadStrategy(aThreadStrategy),
      m_threadChoice((aType & RT_CONNECTION_TYPE_UDP) ? 0 : aThreadChoice),
      m_pLowerAcceptor(aLower) {
  RT_LOG_DEBUG("CRtAcceptorThreadProxy this=" << static_cast<const void*>(this));
}

// The lower acceptor is stopped even after a normal stop, which covers the case where StopListen
// skipped it because the network thread had ended.
CRtAcceptorThreadProxy::~CRtAcceptorThreadProxy() {
  RT_LOG_DEBUG("~CRtAcceptorThreadProxy this=" << static_cast<const void*>(this));
  // The real acceptor must not report to a proxy that is gone.
  if (m_pLowerAcceptor.Get()) m_pLowerAcceptor->StopListen(RT_OK);
}

RtResult CRtAcceptorThreadProxy::StartListen(IRtAcceptorConnectorSink* aSink, const CRtInetAddr& aAddrListen) {
  RT_ASSERTE_RETURN(stoppedflag_, RT_ERROR_ALREADY_INITIALIZED);
  RT_ASSERTE(aSink);
  pThreadUser_ = CRtThreadManager::Instance()->GetCurrentThread();
  RT_ASSERTE_RETURN(pThreadUser_, RT_ERROR_NULL_POINTER);
  RtResult rv;
  if (IsNetworkThread(pThreadUser_)) {
    pThreadNetwork_ = pThreadUser_;
    rv = StartListen_i(aAddrListen);
  } else {
    pThreadNetwork_ = CRtThreadManager::Instance()->GetDefaultNetworkThread();
    // Sent rather than posted, because the outcome of the listen is needed here as the return
    // value.
    rv = pThreadNetwork_->GetEventQueue()->SendEvent(new CRtEventStartListen(this, aAddrListen));
  }
  if (rv != RT_OK) {
    RT_LOG_WARN("CRtAcceptorThreadProxy::StartListen, listen failed. rv=" << rv
                                                                          << " this=" << static_cast<const void*>(this));
    return rv;
  }
  // Sink and flag change only after success, so a failed start leaves the proxy stopped and open
  // to another try.
  m_pSink = aSink;
  stoppedflag_ = false;
  return RT_OK;
}

RtResult CRtAcceptorThreadProxy::StartListen_i(const CRtInetAddr& aAddrListen) {
  return m_pLowerAcceptor->StartListen(this, aAddrListen);
}

RtResult CRtAcceptorThreadProxy::StopListen_i(RtResult aReason) { return m_pLowerAcceptor->StopListen(aReason); }

RtResult CRtAcceptorThreadProxy::StopListen(RtResult aReason) {
  // The exchange lets one caller through per start, even if two threads stop at once. A proxy that
  // was not started also returns here, before pThreadNetwork_ is used.
  if (stoppedflag_.exchange(true)) return RT_OK;
  // Cleared at once because a posted stop runs later, and a connection accepted until then must
  // not reach the sink through the direct call in OnConnectIndication.
  m_pSink = nullptr;
  if (CRtThreadManager::IsEqualCurrentThread(pThreadNetwork_->GetThreadId())) return StopListen_i(aReason);
  // A stopped thread would not run the event.
  if (pThreadNetwork_->IsStopped()) return RT_OK;
  return pThreadNetwork_->GetEventQueue()->PostEvent(new CRtEventStopListen(this, aReason));
}

void CRtAcceptorThreadProxy::OnConnectIndication(RtResult aReason, IRtTransport* aTrpt, IRtAcceptorConnectorId*) {
  RT_ASSERTE(RT_SUCCEEDED(aReason));
  RT_ASSERTE_RETURN_VOID(aTrpt);
  CRtThread* connectionThread = pThreadNetwork_;
  // Only strategy 1 lets the manager pick another network thread, and never for UDP. If it yields
  // none, the listening thread serves the connection.
  if (m_threadStrategy == 1 && !(m_type & RT_CONNECTION_TYPE_UDP)) {
    RtResult rv = CRtSingletonT<CRtNetworkThreadManager>::Instance()->SelectNetworkThread(connectionThread, m_threadChoice);
    RT_ASSERTE(RT_SUCCEEDED(rv));
    if (!connectionThread) connectionThread = pThreadNetwork_;
  }
  CRtAutoPtr<IRtTransport> proxy(
      new CRtTransportThreadProxy(aTrpt, connectionThread, pThreadUser_, m_type, m_threadStrategy));
  // The proxy becomes the transport's sink before the transport is bound to a thread. If opening
  // fails, the user's sink hears nothing of this connection.
  if (aTrpt->OpenWithSink(static_cast<CRtTransportThreadProxy*>(proxy.Get())) != RT_OK) {
    RT_LOG_ERROR("CRtAcceptorThreadProxy::OnConnectIndication, inTransport->OpenWithSink failed!"
                 << " this=" << static_cast<const void*>(this));
    proxy->Disconnect(RT_OK);
    return;
  }
  CRtBindThreadInfo info(connectionThread, m_threadChoice);
  // Strategy 0 with a user thread that is not a network thread is the one case that goes back to
  // the user's queue. With strategy 1 and the listening thread picked, such a user gets its sink
  // called right here, on the network thread.
  if (m_threadStrategy != 0 || IsNetworkThread(pThreadUser_)) {
    if (connectionThread == pThreadNetwork_) {
      aTrpt->SetOption(RT_OPT_BIND_THREAD, &info);
      // Copied once, so that test and call use the same pointer even if StopListen clears the
      // member in between.
      IRtAcceptorConnectorSink* sink = m_pSink;
      if (sink) sink->OnConnectIndication(aReason, proxy.Get(), this);
    } else {
      // The connection belongs to another thread, so the indication travels with the bind request
      // instead of being made here.
      info.m_events.push_back(new CRtEventOnConnectIndicationT<CRtAcceptorThreadProxy>(this, aReason, proxy.Get()));
      aTrpt->SetOption(RT_OPT_BIND_THREAD, &info);
    }
    return;
  }
  aTrpt->SetOption(RT_OPT_BIND_THREAD, &info);
  IRtEventQueue* queue = pThreadUser_->GetEventQueue();
  // Posted after the bind request, so the user thread cannot act on the new proxy ahead of it.
  if (queue) queue->PostEvent(new CRtEventOnConnectIndicationT<CRtAcceptorThreadProxy>(this, aReason, proxy.Get()));
}

void CRtAcceptorThreadProxy::OnReferenceZero() {
  RT_ASSERTE(stoppedflag_);
  // The destructor stops the lower acceptor, which works with the network thread's reactor, so
  // deletion is moved to that thread. With no network thread set, no start has got that far and
  // the object can go at once.
  if (!pThreadNetwork_ || CRtThreadManager::IsEqualCurrentThread(pThreadNetwork_->GetThreadId())) {
    delete this;
    return;
  }
  (new CRtEventDeleteT<CRtAcceptorThreadProxy>(this))->Launch(pThreadNetwork_);
}
