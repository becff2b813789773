#pragma once

#include "platform/network/RtAcceptorConnectorInterface.h"
#include "platform/network/RtReferenceControl.h"
#include "platform/network/RtTimerQueue.h"

class CRtThread;
class IRtConnectorInternal;

// Owns one concrete connector, chosen by connection type, and adds the connect time-out. Every
// outcome, an immediate failure included, reaches the sink after AsycConnect has returned.
class CRtConnectorWrapper : public IRtConnector,
                            public IRtTimerHandler,
                            public CRtReferenceControlT<CRtMutexThread> {
 public:
  CRtConnectorWrapper();

  // 0, 10003 when already initialised, 10008 for a type without a connector.
  RtResult Init(uint32_t aType);

  uint32_t AddReference() override { return CRtReferenceControlT<CRtMutexThread>::AddReference(); }
  uint32_t ReleaseReference() override { return CRtReferenceControlT<CRtMutexThread>::ReleaseReference(); }
  int IsConnector() override { return 1; }
  RtResult AsycConnect(IRtAcceptorConnectorSink* aSink, const CRtInetAddr& aAddrPeer, CRtTimeValue* aTimeout = nullptr,
                       CRtInetAddr* aAddrLocal = nullptr) override;
  RtResult CancelConnect() override;
  void OnTimeout(const CRtTimeValue& aCurTime, void* aToken) override;

  // The concrete connector's report.
  int OnConnectIndication(RtResult aReason, IRtTransport* aTrpt, IRtConnectorInternal* aId);

 protected:
  ~CRtConnectorWrapper() override;

 private:
  void Close();

  CRtThread* m_pThread = nullptr;
  IRtAcceptorConnectorSink* m_pSink = nullptr;
  IRtConnectorInternal* m_pConnector = nullptr;
  bool m_bClosed = true;
};
