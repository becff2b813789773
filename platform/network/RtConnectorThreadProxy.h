#pragma once

#include <atomic>

#include "platform/network/RtAcceptorConnectorInterface.h"
#include "platform/network/RtAutoPtr.h"
#include "platform/network/RtInetAddr.h"
#include "platform/network/RtReferenceControl.h"

class CRtThread;
class CRtTimeValue;

// The connector handed to upper layers: the lower connector runs on a network thread, and the
// result, with the transport wrapped in a CRtTransportThreadProxy, comes back on the caller's
// thread (strategy 0) or stays on the network thread (any other strategy).
class CRtConnectorThreadProxy : public IRtConnector,
                                public IRtAcceptorConnectorSink,
                                public CRtReferenceControlT<CRtMutexThread> {
 public:
  CRtConnectorThreadProxy(uint32_t aType, int32_t aThreadStrategy, IRtConnector* aLower);

  uint32_t AddReference() override { return CRtReferenceControlT<CRtMutexThread>::AddReference(); }
  uint32_t ReleaseReference() override { return CRtReferenceControlT<CRtMutexThread>::ReleaseReference(); }
  int IsConnector() override { return 1; }
  RtResult AsycConnect(IRtAcceptorConnectorSink* aSink, const CRtInetAddr& aAddrPeer, CRtTimeValue* aTimeout = nullptr,
                       CRtInetAddr* aAddrLocal = nullptr) override;
  RtResult CancelConnect() override;
  void OnConnectIndication(RtResult aReason, IRtTransport* aTrpt, IRtAcceptorConnectorId* aRequestId) override;

  RtResult AsycConnect_i(const CRtInetAddr& aAddrPeer, CRtTimeValue* aTimeout, CRtInetAddr* aAddrLocal);
  RtResult CancelConnect_i();

 protected:
  ~CRtConnectorThreadProxy() override;
  void OnReferenceZero() override;

 private:
  bool UserIsNetworkThread() const;

  std::atomic<IRtAcceptorConnectorSink*> m_pSink{nullptr};
  int32_t m_threadStrategy;
  CRtThread* pThreadUser_ = nullptr;
  CRtThread* pThreadNetwork_ = nullptr;
  CRtAutoPtr<IRtConnector> m_pConnector;
  uint32_t m_connType;
  std::atomic<bool> stoppedflag_{true};

  template <class>
  friend class CRtEventOnConnectIndicationT;
  template <class>
  friend class CRtEventDeleteT;
};
