#pragma once

#include <atomic>

#include "platform/network/RtAcceptorConnectorInterface.h"
#include "platform/network/RtAutoPtr.h"
#include "platform/network/RtReferenceControl.h"

class CRtThread;

// Lets a user on any thread listen: the real acceptor runs on a network thread, and each new
// connection reaches the user wrapped in a CRtTransportThreadProxy, on the user's thread
// (strategy 0) or on a network thread (any other strategy).
class CRtAcceptorThreadProxy : public IRtAcceptor,
                               public IRtAcceptorConnectorSink,
                               public CRtReferenceControlT<CRtMutexThread> {
 public:
  CRtAcceptorThreadProxy(uint32_t aType, int32_t aThreadStrategy, int32_t aThreadChoice, IRtAcceptor* aLower);

  uint32_t AddReference() override { return CRtReferenceControlT<CRtMutexThread>::AddReference(); }
  uint32_t ReleaseReference() override { return CRtReferenceControlT<CRtMutexThread>::ReleaseReference(); }
  int IsConnector() override { return 0; }
  RtResult StartListen(IRtAcceptorConnectorSink* aSink, const CRtInetAddr& aAddrListen) override;
  RtResult StopListen(RtResult aReason) override;
  void OnConnectIndication(RtResult aReason, IRtTransport* aTrpt, IRtAcceptorConnectorId* aRequestId) override;

  RtResult StartListen_i(const CRtInetAddr& aAddrListen);
  RtResult StopListen_i(RtResult aReason);

 protected:
  ~CRtAcceptorThreadProxy() override;
  void OnReferenceZero() override;

 private:
  std::atomic<IRtAcceptorConnectorSink*> m_pSink{nullptr};
  uint32_t m_type;
  int32_t m_threadStrategy;
  int32_t m_threadChoice;
  CRtAutoPtr<IRtAcceptor> m_pLowerAcceptor;
  CRtThread* pThreadUser_ = nullptr;
  CRtThread* pThreadNetwork_ = nullptr;
  std::atomic<bool> stoppedflag_{true};

  template <class>
  friend class CRtEventOnConnectIndicationT;
  template <class>
  friend class CRtEventDeleteT;
};
