#pragma once

#include "platform/network/RtAcceptorConnectorInterface.h"
#include "platform/network/RtAutoPtr.h"
#include "platform/network/RtReferenceControl.h"

class CConectionProvider;
class IConnProviderSink;

// One pending connect of the provider: hands the detection connector's outcome to the sink.
class CConnector : public IRtAcceptorConnectorSink, public CRtReferenceControlT<CRtMutexNullSingleThread> {
 public:
  CConnector(CConectionProvider* provider, IRtConnector* detection, IConnProviderSink* sink);
  ~CConnector() override = default;

  void OnConnectIndication(RtResult aReason, IRtTransport* aTrpt, IRtAcceptorConnectorId* aRequestId) override;

  // The sink gave up: nothing more reaches it.
  void Cancel();
  IRtConnector* GetDetection() const { return m_detection.Get(); }

 private:
  CConectionProvider* m_provider;
  CRtAutoPtr<IRtConnector> m_detection;
  IConnProviderSink* m_sink;
};
