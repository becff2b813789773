/*
 * Drives the answering side of the handshake through INIT, SYNC_RCVD, OPEN and CLOSED. The first
 * datagram must be a sync, which is echoed; the connect request that follows is checked, answered
 * and, if accepted, leads to the report to the user sink. Once the sync is in, datagrams of three
 * bytes or more go to OnReceive_i(), while shorter ones are treated as raw handshake signals. A
 * refused or failed handshake ends in OnDisconnect(), which closes the lower transport and gives
 * up the connection's own reference. Two atomic counters shared by the instances track live
 * connections and pending handshakes.
 */
#include "platform/network/RtRudpConnServer.h"

#include <cstring>

#include "platform/network/RtLog.h"
#include "platform/network/RtRudpHandshake.h"

namespace {
const CRtTimeValue kHandshakeLimit(int64_t(3));
const CRtTimeValue kOpenTick(int64_t(5));
}  // namespace

// The connection counts as a pending handshake from construction, before its sync is looked at,
// and its time limit starts here too.
CRtRudpConnServer::CRtRudpConnServer() {
  RT_LOG_DEBUG("CRtRudpConnServer" << " this=" << static_cast<void*>(this));
  m_timer.Schedule(this, kHandshakeLimit, 1);
  ++s_num;
  ++s_handshaking;
}

CRtRudpConnServer::~CRtRudpConnServer() {
  LeaveHandshake();
  const int num = --s_num;
  RT_LOG_DEBUG("~CRtRudpConnServer, num=" << num << " this=" << static_cast<void*>(this));
}

// Success, disconnect and the destructor each call this; the flag lets only the first call lower
// the shared count. Otherwise the count would drop too far and let more than kMaxHandshaking
// handshakes in.
void CRtRudpConnServer::LeaveHandshake() {
  if (!m_handshaking) return;
  m_handshaking = false;
  --s_handshaking;
}

// The acceptor is held through a CRtAutoPtr but the sink only as a raw pointer, so the sink must
// stay alive until the handshake has ended.
void CRtRudpConnServer::SetAcceptor(IRtAcceptorConnectorSink* aUserSink, IRtAcceptorConnectorId* aAcceptor) {
  m_pUserSink = aUserSink;
  m_pConnAcceptor = aAcceptor;
}

void CRtRudpConnServer::OnConnectIndication(RtResult aReason, IRtTransport* aTrpt, IRtAcceptorConnectorId*) {
  RT_ASSERTE(m_status == RUDP_STATE_INIT);
  RT_ASSERTE(RT_SUCCEEDED(aReason));
  if (!aTrpt) return;
  BindLowerTransport(aTrpt);
  RT_LOG_DEBUG("CRtRudpConnServer::OnConnectIndication, IP=" << m_addrPeer.GetIpDisplayName() << " port="
                                                             << m_addrPeer.GetPort() << " num=" << s_num.load()
                                                             << " this=" << static_cast<void*>(this));
}

void CRtRudpConnServer::OnReceive(CRtMessageBlock& aData, IRtTransport* aTrptId) {
  const uint32_t length = aData.GetChainedLength();
  // Before the sync, a datagram of whatever length is judged as a first one, so data from a peer
  // that never synced is refused instead of reaching OnReceive_i().
  if (m_status == RUDP_STATE_INIT) {
    OnFirstDatagram(aData, aTrptId);
    return;
  }
  if (length >= 3) {
    OnReceive_i(aData);
    return;
  }
  if (rudp_handshake::Is(aData, rudp_handshake::kReset)) {
    RT_LOG_WARN("CRtRudpConnServer::OnReceive, get RESET pdu! state=" << m_status << " this=" << static_cast<void*>(this));
    if (m_status != RUDP_STATE_CLOSED) OnDisconnect(RT_ERROR_NETWORK_CONNECTION_RESET, aTrptId);
    return;
  }
  // The client repeats its sync while our echo is lost: echo it again, without restarting the
  // handshake's time limit.
  if (m_status == RUDP_STATE_SYNC_RCVD && rudp_handshake::Is(aData, rudp_handshake::kSync)) {
    SendBitStream(2, rudp_handshake::kSync);
    return;
  }
  RT_LOG_WARN("CRtRudpConnServer::OnReceive, invalid data! state=" << m_status << " len=" << length
                                                                   << " this=" << static_cast<void*>(this));
}

void CRtRudpConnServer::OnFirstDatagram(CRtMessageBlock& aData, IRtTransport* aTrptId) {
  // A reset is not answered with a reset, which could keep two ends resetting each other.
  if (rudp_handshake::Is(aData, rudp_handshake::kReset)) {
    RT_LOG_WARN("CRtRudpConnServer::OnReceive, get RESET pdu! state=" << m_status << " this=" << static_cast<void*>(this));
    OnDisconnect(RT_ERROR_NETWORK_BAD_SYNC, aTrptId);
    return;
  }
  RtResult reason = RT_ERROR_NETWORK_BAD_SYNC;
  if (rudp_handshake::Is(aData, rudp_handshake::kSync)) {
    // The count already includes this connection: with 1024 pending, itself among them, the sync
    // is still echoed; at 1025 it is refused.
    if (s_handshaking.load() > kMaxHandshaking) {
      RT_LOG_WARN("CRtRudpConnServer::OnReceive, too many handshakes! num=" << s_handshaking.load()
                                                                           << " this=" << static_cast<void*>(this));
      Refuse(RT_ERROR_NETWORK_SERVER_REFUSED, aTrptId);
      return;
    }
    const RtResult rv = SendBitStream(2, rudp_handshake::kSync);
    // Only an echo that was sent moves the state on; a failed send falls through to Refuse() with
    // the send's own error as the reason.
    if (rv == RT_OK) {
      SetStatus(RUDP_STATE_SYNC_RCVD);
      return;
    }
    RT_LOG_WARN("CRtRudpConnServer::OnReceive, send sync pdu failed! rv=" << rv << " this=" << static_cast<void*>(this));
    reason = rv;
  }
  RT_LOG_WARN("CRtRudpConnServer::OnReceive, reset connection! state=" << m_status << " len=" << aData.GetChainedLength()
                                                                       << " this=" << static_cast<void*>(this));
  Refuse(reason, aTrptId);
}

void CRtRudpConnServer::Refuse(RtResult aReason, IRtTransport* aTrptId) {
  // The reset must go out first, since OnDisconnect() closes the lower transport. That call also
  // gives up the self reference, so callers return right after Refuse().
  SendBitStream(2, rudp_handshake::kReset);
  OnDisconnect(aReason, aTrptId);
}

void CRtRudpConnServer::AnswerConnectRequest(uint8_t aResult) {
  CRtMessageBlock body(2);
  const unsigned char bytes[2] = {rudp_handshake::kVersion, aResult};
  body.Write(bytes, 2);
  QueueControlPacket(RUDP_PDU_CONN_RESP, body.DuplicateChained(), RUDP_RELIABLE, 0);
  // Sends now instead of waiting for a tick: a refusal is followed at once by OnDisconnect(), and
  // an accepted connection has not joined the flow control yet.
  UpdateSending(NowUs());
}

void CRtRudpConnServer::HandleConnReqPdu(CRtMessageBlock* aData) {
  const uint32_t length = aData ? aData->GetChainedLength() : 0;
  // A repeated request that arrives in state OPEN stops here, so the user hears of the connection
  // only once.
  if (m_status != RUDP_STATE_SYNC_RCVD) {
    RT_LOG_WARN("CRtRudpConnServer::HandleConnReqPdu, state=" << m_status << " length=" << length
                                                              << " this=" << static_cast<void*>(this));
    return;
  }
  // Version is in byte 0, magic in 1 to 4, client address in 5 to 8 and port in 9 and 10. The zero
  // fill keeps the magic check below defined when the body is missing or has the wrong length.
  unsigned char body[rudp_handshake::kConnectRequestLength] = {};
  const bool complete = length == rudp_handshake::kConnectRequestLength &&
                        aData->Read(body, length, nullptr, false) == RT_OK;
  uint32_t magic = 0;
  std::memcpy(&magic, body + 1, 4);  // low byte first
  if (!complete || body[0] != rudp_handshake::kVersion || magic != rudp_handshake::kMagic) {
    if (complete) RT_LOG_WARN("CRtRudpConnServer::HandleConnReqPdu, handshake failed!" << " this=" << static_cast<void*>(this));
    AnswerConnectRequest(rudp_handshake::kRefused);
    OnDisconnect(RT_ERROR_NETWORK_HANDSHAKE_FAILED, m_lowerTransport.Get());
    return;
  }
  RT_LOG_DEBUG("CRtRudpConnServer::HandleConnReqPdu, PeerIP="
               << m_addrPeer.GetIpDisplayName() << " Port=" << m_addrPeer.GetPort()
               << " LocalIP=" << m_addrLocal.GetIpDisplayName() << " Port=" << m_addrLocal.GetPort()
               << " num=" << s_num.load() << " this=" << static_cast<void*>(this));
  uint32_t address = 0;
  std::memcpy(&address, body + 5, 4);
  m_clientAddr.SetIpAddr(address, true);
  // Low byte first: 0x90 0x1F gives 0x1F90, port 8080.
  m_clientAddr.SetPort(static_cast<uint16_t>(body[9] | body[10] << 8));
  AnswerConnectRequest(rudp_handshake::kAccepted);
  JoinFlowControl();
  m_timer.Schedule(this, kOpenTick, 0);
  SetStatus(RUDP_STATE_OPEN);
  LeaveHandshake();
  // Comes last, when the state and the counters are settled, because the sink may close the
  // connection from inside this call; no member is touched after it.
  if (m_pUserSink) m_pUserSink->OnConnectIndication(RT_OK, this, m_pConnAcceptor.Get());
}

void CRtRudpConnServer::OnDisconnect(RtResult aReason, IRtTransport* aTrptId) {
  RT_LOG_DEBUG("CRtRudpConnServer::OnDisconnect, state=" << m_status << " reason=" << aReason << " aTrptId="
                                                         << static_cast<void*>(aTrptId)
                                                         << " this=" << static_cast<void*>(this));
  if (m_status == RUDP_STATE_CLOSED) return;
  const bool wasOpen = m_status == RUDP_STATE_OPEN;
  // CLOSED is set before the sink is told, so a nested disconnect returns at the check above.
  // wasOpen is taken first because m_sink hears only of connections that had opened.
  SetStatus(RUDP_STATE_CLOSED);
  LeaveHandshake();
  if (wasOpen && m_sink) m_sink->OnDisconnect(aReason, this);
  CloseLowerTransport();
  // Must stay last, because it may destroy this object.
  ReleaseSelfReference();
}
