#pragma once
// The answering end of a reliable-UDP connection, made for each new peer whose sync reached a
// listening UDP endpoint. It echoes the sync, checks the connect request, answers it and then
// reports itself to the acceptor's user; a failed handshake is reported to nobody.

#include <atomic>

#include "platform/network/RtRudpConn.h"

class CRtRudpConnServer : public CRtRudpConn {
 public:
  // Handshakes under way at once; more are refused with a reset, so that syncs from a flood of
  // sources cannot pile up connections.
  static constexpr int kMaxHandshaking = 1024;

  CRtRudpConnServer();

  // Set by the acceptor right after construction: who hears of the open connection.
  void SetAcceptor(IRtAcceptorConnectorSink* aUserSink, IRtAcceptorConnectorId* aAcceptor);

  void OnReceive(CRtMessageBlock& aData, IRtTransport* aTrptId) override;
  void OnDisconnect(RtResult aReason, IRtTransport* aTrptId) override;
  void OnConnectIndication(RtResult aReason, IRtTransport* aTrpt, IRtAcceptorConnectorId* aRequestId) override;

  const CRtInetAddr& GetClientAddr() const { return m_clientAddr; }
  static int GetCount() { return s_num.load(); }
  static int GetHandshakingCount() { return s_handshaking.load(); }

 protected:
  ~CRtRudpConnServer() override;
  void HandleConnReqPdu(CRtMessageBlock* aData) override;

 private:
  void OnFirstDatagram(CRtMessageBlock& aData, IRtTransport* aTrptId);
  void Refuse(RtResult aReason, IRtTransport* aTrptId);
  void AnswerConnectRequest(uint8_t aResult);
  void LeaveHandshake();

  CRtAutoPtr<IRtAcceptorConnectorId> m_pConnAcceptor;
  IRtAcceptorConnectorSink* m_pUserSink = nullptr;
  CRtInetAddr m_clientAddr;
  bool m_handshaking = true;

  static inline std::atomic<int> s_num{0};
  static inline std::atomic<int> s_handshaking{0};
};
