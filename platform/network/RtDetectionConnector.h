/*
 * Declares a connector that is built from other connectors and offers the same interface, so a
 * caller can use a whole detection where it would use one attempt. The detection owns its items
 * through m_conn_list, and each item holds one inner connector and acts as its sink. Results
 * travel back from the item to the owner, which keeps the outer sink, the timer and the counters
 * for the whole race.
 */
#pragma once

#include <list>

#include "platform/network/RtAutoPtr.h"
#include "platform/network/RtDetectionConnectorInterface.h"
#include "platform/network/RtInetAddr.h"
#include "platform/network/RtReferenceControl.h"
#include "platform/network/RtTimeValue.h"
#include "platform/network/RtTimerWrapper.h"
#include "platform/network/RtTransportInterface.h"

// Connects to the first reachable of several targets, all at once or one per second; the first
// success wins, the rest are cancelled, and the sink hears exactly one result. Used on the one
// thread that starts the detection.
class CRtDetectionConnector : public IRtDetectionConnector,
                              public CRtReferenceControlTimerDeleteT<CRtMutexNullSingleThread>,
                              public CRtTimerWrapperSink {
 public:
  CRtDetectionConnector();

  // Both reference methods forward to one base, so references taken through the interface and
  // through the class change the same count.
  uint32_t AddReference() override {
    return CRtReferenceControlTimerDeleteT<CRtMutexNullSingleThread>::AddReference();
  }
  uint32_t ReleaseReference() override {
    return CRtReferenceControlTimerDeleteT<CRtMutexNullSingleThread>::ReleaseReference();
  }
  int IsConnector() override { return 1; }
  RtResult AsycConnect(IRtAcceptorConnectorSink* aSink, const CRtInetAddr& aAddrPeer, CRtTimeValue* aTimeout = nullptr,
                       CRtInetAddr* aAddrLocal = nullptr) override;
  RtResult CancelConnect() override;
  RtResult AddConnection(uint32_t aType, const CRtInetAddr& aAddr) override;
  void StartDetectionConnect(IRtAcceptorConnectorSink* aSink, CRtTimeValue* aTimeout = nullptr, int aMode = 1,
                             CRtInetAddr* aAddrLocal = nullptr) override;
  void OnTimer(CRtTimerWrapper* aId) override;

 protected:
  ~CRtDetectionConnector() override;

 private:
  class CConnectorItem : public IRtAcceptorConnectorSink, public CRtReferenceControlT<CRtMutexNullSingleThread> {
   public:
    CConnectorItem(CRtDetectionConnector* aOwner, IRtConnector* aConnector, const CRtInetAddr& aAddr);
    void OnConnectIndication(RtResult aReason, IRtTransport* aTrpt, IRtAcceptorConnectorId* aRequestId) override;
    void Start();
    void CancelConnect();

    CRtAutoPtr<IRtConnector> m_pConnector;
    RtResult m_nResult = RT_OK;
    CRtAutoPtr<IRtTransport> m_pTransport;
    CRtInetAddr m_addrPeer;
    // A plain pointer, because the owner already holds its items and a counted reference back
    // would form a cycle.
    CRtDetectionConnector* m_pOwner;
    bool m_bStarted = false;
  };

  void OnConnectFailed(RtResult aReason);
  void CancelOtherConnections(CConnectorItem* aWinner);

  std::list<CRtAutoPtr<CConnectorItem>> m_conn_list;
  // Holds no reference, so the sink must stay alive while a result can still come.
  IRtAcceptorConnectorSink* m_pSink = nullptr;
  int m_nFailed = 0;
  int m_nTotal = 0;
  CRtTimerWrapper m_timer;
  CRtTimeValue m_timeout;
  CRtInetAddr m_addrLocal;
};
