#pragma once
// A message transport over one TCP transport: SendData takes one message and the peer's sink
// receives exactly that message in one OnReceive. Messages travel as the PDUs 'E', 'F', 'G';
// by the connection type it adds acknowledgements with resending, keep-alive and idle
// detection, and in its client and server a handshake with resumption by channel and ticket.

#include <cstdint>

#include "platform/network/RtConnBase.h"
#include "platform/network/RtConnRlbTcpSendBuffer.h"
#include "platform/network/RtTimeValue.h"

class CRtThread;
class CRtConnRlbTcpPduConnResp;

class CRtConnRlbTcp : public CRtConnBase {
 public:
  enum {
    CS_INIT = 0,
    CS_UNCONNECTED = 1,
    CS_CONNECTED = 2,
    CS_RECONNECTING = 3,
    CS_RECONNECTED = 4,
    CS_ESTABLISHED = 5,
    CS_WAIT_RECONNECT = 6,
  };
  // Received idle time-outs are raised to this, so that no keep-alive tick runs at 0 s.
  static constexpr uint16_t kLeastIdleTimeout = 3;
  // A payload longer than this is refused as an invalid PDU rather than buffered: twice the
  // largest message the conference sends whole (a 16 MiB document with its headers).
  static constexpr uint32_t kMostPayloadLength = 32 * 1024 * 1024;

  CRtConnRlbTcp(uint32_t aConnType, CRtThread* aBindThread);

  RtResult SendData(CRtMessageBlock& aData, bool aFlag = true, bool aDestroy = false, int aPriority = 2,
                    bool aAck = true) override;
  RtResult SetOption(uint32_t aCommand, void* aArg) override;
  RtResult GetOption(uint32_t aCommand, void* aArg) override;
  void OnReceive(CRtMessageBlock& aData, IRtTransport* aTrptId) override;
  void OnSend(IRtTransport* aTrptId) override;

  CRtThread* GetBindThread() const { return m_bindThread; }

 protected:
  ~CRtConnRlbTcp() override;

  virtual void OnRecvConnReq();
  virtual void OnRecvConnResp(const CRtConnRlbTcpPduConnResp& aResponse);
  virtual void OnRecvDisconn();
  virtual void OnRecvRtt(uint32_t aTimestamp);
  virtual void OnException(RtResult aReason) = 0;

  void Reset(RtResult aReason);
  // The lower transport broke: forget it and everything half-sent or half-received.
  void DropLowerTransport();
  void HandleAck(uint16_t aAck);
  void SendAckIfIdle();
  void SendDisconn();
  // Keep-alive bookkeeping of one tick; true when the connection has been idle too long.
  bool KeepAliveTickIsIdle();
  void StartKeepAlive();
  bool HasType(uint32_t aBit) const { return (m_connType & aBit) != 0; }
  void ResetParser();
  // The sink is owed an OnSend once the buffer has room again.
  void ResumeBlockedSender();
  void ApplyIdleTimeout(uint16_t aSeconds);
  bool IsOnBindThread() const;
  // How the handshake log lines name the connection type.
  static const char* ConnTypeTag(uint32_t aType);
  RtResult BindThread(void* aArg);
  // On the new thread after a move: restart the timers and the output.
  RtResult OnBoundToThread();

  uint32_t m_connType;
  CRtThread* m_bindThread;
  uint16_t m_channel = 0;
  uint16_t m_ack = 0;
  uint32_t m_ticket = 0;
  CRtConnRlbTcpSendBuffer m_sendBuffer;
  CRtMessageBlock* m_recvData = nullptr;
  uint16_t m_recvCount = 0;
  uint32_t m_unackedRecvBytes = 0;
  uint16_t m_keepAliveInterval = 1;
  uint16_t m_idleTime = 0;
  bool m_recvFlag = false;
  bool m_sendFlag = false;
  bool m_sendBlocked = false;
  uint16_t m_idleTimeout = 20;
  // When something last arrived, on the timer clock.
  CRtTimeValue m_lastReceived;

 private:
  friend class CRtConnRlbTcpSendBuffer;
  friend class CRtEventRlbTcpOnBindThread;

  enum class ParseState { Type, Header, Payload };
  // False when parsing of this delivery must stop.
  bool ParseOne();
  bool HandleHeader();
  void DeliverPayload();
  void ReclaimReceived();

  ParseState m_parseState = ParseState::Type;
  uint8_t m_curType = 0;
  uint32_t m_payloadLength = 0;
};
