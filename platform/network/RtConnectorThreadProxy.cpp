/*
 * Moves connect and cancel requests from the calling thread to a network thread and brings the
 * result back. AsycConnect records both threads and either runs AsycConnect_i directly or posts it
 * as an event; the lower connector then reports to OnConnectIndication, which wraps the transport.
 * stoppedflag_ is true while no attempt runs, and AsycConnect refuses to start unless it is. The
 * lower connector is used and dropped on the network thread.
 */
#include "platform/network/RtConnectorThreadProxy.h"

#include <memory>

#include "platform/network/RtBindThreadInfo.h"
#include "platform/network/RtEventDeleteT.h"
#include "platform/network/RtEventOnConnectIndicationT.h"
#include "platform/network/RtLog.h"
#include "platform/network/RtThread.h"
#include "platform/network/RtThreadManager.h"
#include "platform/network/RtTimeValue.h"
#include "platform/network/RtTransportThreadProxy.h"

namespace {
// Carries the arguments of AsycConnect to the network thread. Time-out and addresses are copied
// since the caller's objects may be gone when the event fires, and m_proxy keeps the proxy alive
// until then. m_bLocal preserves the difference between no local address and a default one.
class CRtEventAsycConnect : public IRtEvent {
 public:
  CRtEventAsycConnect(CRtConnectorThreadProxy* aProxy, const CRtInetAddr& aPeer, CRtTimeValue* aTimeout,
                      CRtInetAddr* aLocal)
      : m_proxy(aProxy),
        m_peer(aPeer),
        m_timeout(aTimeout ? std::make_unique<CRtTimeValue>(*aTimeout) : nullptr),
        m_bLocal(aLocal != nullptr),
        m_local(aLocal ? *aLocal : CRtInetAddr()) {}

  RtResult OnEventFire() override {
    return m_proxy->AsycConnect_i(m_peer, m_timeout.get(), m_bLocal ? &m_local : nullptr);
  }

 private:
  CRtAutoPtr<CRtConnectorThreadProxy> m_proxy;
  CRtInetAddr m_peer;
  std::unique_ptr<CRtTimeValue> m_timeout;
  bool m_bLocal;
  CRtInetAddr m_local;
};

class CRtEventCancelConnect : public IRtEvent {
 public:
  explicit CRtEventCancelConnect(CRtConnectorThreadProxy* aProxy) : m_proxy(aProxy) {}
  RtResult OnEventFire() override { return m_proxy->CancelConnect_i(); }

 private:
  CRtAutoPtr<CRtConnectorThreadProxy> m_proxy;
};

// Takes over the event in either case: without a queue it is finished here through OnEventDone,
// since nothing else would do so.
RtResult PostTo(CRtThread* aThread, IRtEvent* aEvent) {
  IRtEventQueue* queue = aThread ? aThread->GetEventQueue() : nullptr;
  if (!queue) {
    aEvent->OnEventDone();
    return RT_ERROR_NULL_POINTER;
  }
  return queue->PostEvent(aEvent, 1);
}
}  // namespace

CRtConnectorThreadProxy::CRtConnectorThreadProxy(uint32_t aType, int32_t aThreadStrategy, IRtConnector* aLower)
    : m_threadStrategy(aThreadStrategy), m_pConnector(aLower), m_connType(aType) {
  RT_LOG_DEBUG("CRtConnectorThreadProxy this=" << static_cast<const void*>(this));
}

CRtConnectorThreadProxy::~CRtConnectorThreadProxy() {
  RT_LOG_DEBUG("~CRtConnectorThreadProxy this=" << static_cast<const void*>(this));
}

bool CRtConnectorThreadProxy::UserIsNetworkThread() const {
  return pThreadUser_ && pThreadUser_->GetThreadType() == CRtThread::TT_NETWORK;
}

RtResult CRtConnectorThreadProxy::AsycConnect(IRtAcceptorConnectorSink* aSink, const CRtInetAddr& aAddrPeer,
                                              CRtTimeValue* aTimeout, CRtInetAddr* aAddrLocal) {
  RT_ASSERTE_RETURN(aSink, RT_ERROR_INVALID_ARG);
  RT_ASSERTE_RETURN(stoppedflag_, RT_ERROR_ALREADY_INITIALIZED);
  // A cancel that reached the network thread let go of the lower connector for good.
  RT_ASSERTE_RETURN(m_pConnector.Get(), RT_ERROR_NOT_AVAILABLE);
  m_pSink = aSink;
  stoppedflag_ = false;
  pThreadUser_ = CRtThreadManager::Instance()->GetCurrentThread();
  RT_ASSERTE_RETURN(pThreadUser_, RT_ERROR_NULL_POINTER);
  // A caller already on a network thread keeps the whole attempt there and gets the lower
  // connector's return value directly; otherwise the return value only tells whether the event was
  // posted.
  if (UserIsNetworkThread()) {
    pThreadNetwork_ = pThreadUser_;
    return AsycConnect_i(aAddrPeer, aTimeout, aAddrLocal);
  }
  pThreadNetwork_ = CRtThreadManager::Instance()->GetDefaultNetworkThread();
  return PostTo(pThreadNetwork_, new CRtEventAsycConnect(this, aAddrPeer, aTimeout, aAddrLocal));
}

RtResult CRtConnectorThreadProxy::AsycConnect_i(const CRtInetAddr& aAddrPeer, CRtTimeValue* aTimeout,
                                                CRtInetAddr* aAddrLocal) {
  RT_ASSERTE(CRtThreadManager::IsEqualCurrentThread(pThreadNetwork_->GetThreadId()));
  if (!m_pConnector.Get()) return RT_ERROR_NOT_AVAILABLE;  // cancelled before the event ran
  // The proxy passes itself as the sink, so the result comes to OnConnectIndication before the
  // user's sink sees it.
  return m_pConnector->AsycConnect(this, aAddrPeer, aTimeout, aAddrLocal);
}

// Has to be called on the thread that called AsycConnect. Without a running attempt it does
// nothing.
RtResult CRtConnectorThreadProxy::CancelConnect() {
  if (stoppedflag_) return RT_OK;
  RT_ASSERTE(CRtThreadManager::IsEqualCurrentThread(pThreadUser_->GetThreadId()));
  stoppedflag_ = true;
  if (CRtThreadManager::IsEqualCurrentThread(pThreadNetwork_->GetThreadId())) return CancelConnect_i();
  return PostTo(pThreadNetwork_, new CRtEventCancelConnect(this));
}

RtResult CRtConnectorThreadProxy::CancelConnect_i() {
  if (m_pConnector.Get()) {
    m_pConnector->CancelConnect();
    m_pConnector = nullptr;
  }
  return RT_OK;
}

// Runs for success and failure alike; proxy stays null unless the transport could be opened with
// its wrapper as sink.
void CRtConnectorThreadProxy::OnConnectIndication(RtResult aReason, IRtTransport* aTrpt, IRtAcceptorConnectorId*) {
  RtResult result = aReason;
  CRtAutoPtr<IRtTransport> proxy;
  if (aReason == RT_OK) {
    proxy = new CRtTransportThreadProxy(aTrpt, pThreadNetwork_, pThreadUser_, m_connType, m_threadStrategy);
    RtResult rv = aTrpt->OpenWithSink(static_cast<CRtTransportThreadProxy*>(proxy.Get()));
    if (rv != RT_OK) {
      // The connect succeeded but the transport did not open, so the user gets this error and a
      // null transport.
      proxy->Disconnect(rv);
      proxy = nullptr;
      result = rv;
    } else {
      CRtBindThreadInfo info(pThreadNetwork_, 0);
      aTrpt->SetOption(RT_OPT_BIND_THREAD, &info);
    }
  }
  // With strategy 0 and a user on a non-network thread the result is posted to that thread; with
  // strategy 1 the sink is called right here.
  if (m_threadStrategy != 0 || UserIsNetworkThread()) {
    IRtAcceptorConnectorSink* sink = m_pSink;
    stoppedflag_ = true;
    if (!sink) {
      RT_ASSERTE(sink);
      return;
    }
    // Sink and flag are reset before the call, so a new AsycConnect made from inside the callback
    // is accepted and its sink is not overwritten afterwards.
    m_pSink = nullptr;
    sink->OnConnectIndication(result, proxy.Get(), this);
    return;
  }
  PostTo(pThreadUser_, new CRtEventOnConnectIndicationT<CRtConnectorThreadProxy>(this, result, proxy.Get()));
}

void CRtConnectorThreadProxy::OnReferenceZero() {
  RT_ASSERTE(stoppedflag_);
  // The delete also lets go of the lower connector, so it belongs on the network thread. A null
  // pThreadNetwork_ means no attempt ever chose one, and the proxy can go at once.
  if (!pThreadNetwork_ || CRtThreadManager::IsEqualCurrentThread(pThreadNetwork_->GetThreadId())) {
    delete this;
    return;
  }
  (new CRtEventDeleteT<CRtConnectorThreadProxy>(this))->Launch(pThreadNetwork_);
}
