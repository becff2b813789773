#pragma once
// The connecting side of a reliable-TCP connection. It opens the connection with a handshake
// and reports the outcome to its connector's sink; with CTYPE_PDU_RECONNECT it hides breaks of
// the TCP connection from its user, reconnecting within 10 s with its channel and ticket and
// sending again what the server has not counted. It also probes the round-trip time.

#include <cstdint>

#include "platform/network/RtConnRlbTcp.h"
#include "platform/network/RtTimerWrapper.h"

template <class T>
class CConnConnectorT;

class CRtConnRlbTcpClient : public CRtConnRlbTcp {
 public:
  using Connector = CConnConnectorT<CRtConnRlbTcpClient>;

  // The first handshake gets as long as a server gives a client to send its request.
  static constexpr int64_t kHandshakeTimeoutSeconds = 10;
  static constexpr int64_t kReconnectDeadlineSeconds = 10;
  static constexpr int64_t kReconnectConnectSeconds = 3;

  CRtConnRlbTcpClient(uint32_t aConnType, CRtThread* aBindThread);

  void SetConnector(Connector* aConnector);
  void CancelHandShake();

  RtResult Disconnect(RtResult aReason) override;
  RtResult SetOption(uint32_t aCommand, void* aArg) override;
  RtResult GetOption(uint32_t aCommand, void* aArg) override;
  void OnDisconnect(RtResult aReason, IRtTransport* aTrptId) override;
  void OnConnectIndication(RtResult aReason, IRtTransport* aTrpt, IRtAcceptorConnectorId* aRequestId) override;
  void OnTimer(CRtTimerWrapper* aId) override;

 protected:
  ~CRtConnRlbTcpClient() override;

  void OnRecvConnResp(const CRtConnRlbTcpPduConnResp& aResponse) override;
  void OnRecvDisconn() override;
  void OnRecvRtt(uint32_t aTimestamp) override;
  void OnException(RtResult aReason) override;

 private:
  void SendConnReq();
  void Reconnect();
  void WaitReconnect();
  void OnKeepAliveTick();
  void OnReconnectDeadline();
  void OnHandshakeTimeout();
  void TryReconnect();
  void OnResumed();
  // Before the connection was handed over, its outcome goes to the connector's sink; afterwards
  // to the connection's own sink.
  void ReportConnectFailure(RtResult aReason);
  void ReportDisconnect(RtResult aReason);
  void ReleaseConnector();

  CRtAutoPtr<Connector> m_connector;
  CRtTimerWrapper m_reconnectTimer;
  uint32_t m_lastRtt = 0;
  bool m_rttDisabled = false;
};
