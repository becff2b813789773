/*
 * Puts a connection type T on top of a lower acceptor by means of two cooperating classes.
 * CConnAcceptorT is what the user starts and stops; it gives the lower acceptor a
 * CConnAcceptorSinkT, which builds a T for an accepted transport and passes the event on to it.
 * While listening, acceptor and sink hold references to each other, so StopListen must run to
 * break the cycle and let both be freed.
 */
#pragma once
// The acceptor of a connection-level type over a base acceptor. Its sink creates a server
// connection T for every accepted transport; for types that survive breaks it keeps the list
// of servers that can be resumed.

#include <cstdint>
#include <memory>

#include "platform/network/RtAcceptorConnectorInterface.h"
#include "platform/network/RtAutoPtr.h"
#include "platform/network/RtConnServerListT.h"
#include "platform/network/RtConnectionManager.h"
#include "platform/network/RtLog.h"
#include "platform/network/RtReferenceControl.h"
#include "platform/network/RtThread.h"
#include "platform/network/RtThreadManager.h"

template <class T>
class CConnAcceptorSinkT;

template <class T>
class CConnAcceptorT : public IRtAcceptor, public CRtReferenceControlT<CRtMutexThread> {
 public:
  CConnAcceptorT(IRtAcceptor* aLower, CConnAcceptorSinkT<T>* aSink, uint32_t aType, int32_t aWeight)
      : m_acceptorSink(aSink), m_type(aType), m_lowerAcceptor(aLower), m_weight(aWeight) {
    // Other types get no list, so GetServerList returns null for them and its users must allow for
    // that.
    if (aType & CRtConnectionManager::CTYPE_PDU_RECONNECT) m_serverList = std::make_unique<ServerListT<T>>();
    RT_LOG_DEBUG("CConnAcceptorT" << " this=" << static_cast<const void*>(this));
  }

  uint32_t AddReference() override { return CRtReferenceControlT<CRtMutexThread>::AddReference(); }
  uint32_t ReleaseReference() override { return CRtReferenceControlT<CRtMutexThread>::ReleaseReference(); }
  int IsConnector() override { return 0; }

  RtResult StartListen(IRtAcceptorConnectorSink* aSink, const CRtInetAddr& aAddrListen) override {
    RT_LOG_DEBUG("CConnAcceptor::StartListen()" << " this=" << static_cast<const void*>(this));
    // The calling thread becomes the network thread of this acceptor: StopListen expects to run on
    // it, and server connections that take a thread are given this one.
    m_networkThread = CRtThreadManager::Instance()->GetCurrentThread();
    RT_ASSERTE_RETURN(m_networkThread, RT_ERROR_NOT_AVAILABLE);
    RT_ASSERTE(m_networkThread->GetThreadType() == CRtThread::TT_NETWORK);
    // StopListen drops the acceptor sink for good, so a stopped acceptor cannot listen again and
    // returns this error.
    RT_ASSERTE_RETURN(m_acceptorSink, RT_ERROR_NOT_INITIALIZED);
    m_sink = aSink;
    RtResult rv = m_lowerAcceptor->StartListen(m_acceptorSink.Get(), aAddrListen);
    // Set only after success, so a failed start leaves no reference cycle. Until then the sink
    // ignores connections, because its m_acceptor is still null.
    if (rv == RT_OK) m_acceptorSink->SetAcceptor(this);
    return rv;
  }

  RtResult StopListen(RtResult aReason) override {
    if (m_networkThread) RT_ASSERTE(CRtThreadManager::IsEqualCurrentThread(m_networkThread->GetThreadId()));
    // Clearing the sink's back reference below may release the last one from outside; this hold
    // keeps the members valid until the method returns.
    CRtAutoPtr<CConnAcceptorT> hold(this);
    // A server connection still in its handshake must not report to a sink that may be gone.
    m_sink = nullptr;
    RtResult rv = m_lowerAcceptor ? m_lowerAcceptor->StopListen(aReason) : RT_OK;
    // The sink's reference back to this acceptor goes with it.
    if (m_acceptorSink) m_acceptorSink->SetAcceptor(nullptr);
    m_acceptorSink = nullptr;
    return rv;
  }

  uint32_t GetType() const { return m_type; }
  ServerListT<T>* GetServerList() const { return m_serverList.get(); }
  IRtAcceptorConnectorSink* GetSink() const { return m_sink; }
  IRtAcceptor* GetTPAcceptor() const { return m_lowerAcceptor.Get(); }
  int32_t GetWeight() const { return m_weight; }
  CRtThread* GetNetworkThread() const { return m_networkThread; }

 protected:
  ~CConnAcceptorT() override { RT_LOG_DEBUG("~CConnAcceptorT" << " this=" << static_cast<const void*>(this)); }

 private:
  // Borrowed from the user of StartListen, who must keep it alive until StopListen.
  IRtAcceptorConnectorSink* m_sink = nullptr;
  CRtAutoPtr<CConnAcceptorSinkT<T>> m_acceptorSink;
  uint32_t m_type;
  CRtAutoPtr<IRtAcceptor> m_lowerAcceptor;
  std::unique_ptr<ServerListT<T>> m_serverList;
  int32_t m_weight;
  CRtThread* m_networkThread = nullptr;
};

template <class T>
class CConnAcceptorSinkT : public IRtAcceptorConnectorSink, public CRtReferenceControlT<CRtMutexThread> {
 public:
  CConnAcceptorSinkT() { RT_LOG_DEBUG("CConnAcceptorSinkT" << " this=" << static_cast<const void*>(this)); }

  void SetAcceptor(CConnAcceptorT<T>* aAcceptor) { m_acceptor = aAcceptor; }

  void OnConnectIndication(RtResult aReason, IRtTransport* aTrpt, IRtAcceptorConnectorId* aRequestId) override {
    RT_ASSERTE(RT_SUCCEEDED(aReason));
    // Also drops an indication that arrives after StopListen has cleared m_acceptor.
    if (!m_acceptor || !aTrpt) return;
    CRtAutoPtr<T> server;
    // The constructors of T choose the branch at compile time. A T built from type and thread gets
    // the whole acceptor, through which it can reach the sink and the server list; any other T is
    // default-constructed and is told the user's sink and the acceptor separately.
    if constexpr (requires(uint32_t aType, CRtThread* aThread) { new T(aType, aThread); }) {
      server = new T(m_acceptor->GetType(), m_acceptor->GetNetworkThread());
      server->SetAcceptor(m_acceptor.Get());
    } else {
      server = new T;
      server->SetAcceptor(m_acceptor->GetSink(), m_acceptor.Get());
    }
    // The local reference ends with this method, so a connection that is to live on must be
    // referenced elsewhere by the time this call returns.
    server->OnConnectIndication(aReason, aTrpt, aRequestId);
  }

 protected:
  ~CConnAcceptorSinkT() override { RT_LOG_DEBUG("~CConnAcceptorSinkT" << " this=" << static_cast<const void*>(this)); }

 private:
  // A counted back reference that keeps the acceptor alive while it listens.
  CRtAutoPtr<CConnAcceptorT<T>> m_acceptor;
};
