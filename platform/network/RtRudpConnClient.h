#pragma once
// The calling end of a reliable-UDP connection: a two-byte sync answered by its echo, then the
// connect request and response as reliable packets. Success or failure goes to the connector
// that created it.

#include <vector>

#include "platform/network/RtRudpConn.h"

class CRtRudpConnClient : public CRtRudpConn {
 public:
  CRtRudpConnClient();

  // Set by the connector that creates the client: who hears the outcome, and with which id.
  // Only the client sends keep-alives.
  void SetConnector(IRtAcceptorConnectorSink* aUserSink, IRtAcceptorConnectorId* aConnector);
  // The connector's cancel: closes an attempt still under way without reporting it.
  void CancelHandShake();

  RtResult Disconnect(RtResult aReason) override;
  void OnTimer(CRtTimerWrapper* aId) override;
  void OnReceive(CRtMessageBlock& aData, IRtTransport* aTrptId) override;
  void OnDisconnect(RtResult aReason, IRtTransport* aTrptId) override;
  void OnConnectIndication(RtResult aReason, IRtTransport* aTrpt, IRtAcceptorConnectorId* aRequestId) override;

 protected:
  ~CRtRudpConnClient() override;
  void CloseLowerTransport() override;
  void HandleConnRespPdu(CRtMessageBlock* aData) override;
  void CacheEarlyData(CRtMessageBlock* aData) override;

 private:
  void OnSyncTimer();
  void OnSyncEcho();
  CRtMessageBlock* BuildConnectRequest() const;
  void DropEarlyData();

  IRtAcceptorConnectorSink* m_pUserSink = nullptr;
  IRtAcceptorConnectorId* m_pConnector = nullptr;
  uint8_t m_sendSyncCount = 0;
  std::vector<CRtMessageBlock*> m_earlyData;
  CRtTimerWrapper m_syncTimer;
  int64_t m_lastLoggedRtt = 0;
};
