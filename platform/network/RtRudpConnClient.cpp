/*
 * Carries a client connection from the lower transport's connect result to the open state and
 * tells the user sink the outcome. A bound transport sends a sync, which a timer repeats until its
 * echo arrives; the echo triggers the connect request, and an accepting response opens the
 * connection. The status decides how a datagram or packet is read, so each step sets it along with
 * the timer that guards the step. Failures met here go through OnDisconnect, which reports to the
 * user sink before the open state and to the transport sink after it. Data that arrives ahead of
 * the response is kept and delivered after the open is reported.
 */
#include "platform/network/RtRudpConnClient.h"

#include <cstdlib>

#include "platform/network/BitStream.h"
#include "platform/network/RtLog.h"
#include "platform/network/RtRudpHandshake.h"
#include "platform/network/RtRudpPacketCodec.h"
#include "platform/network/RtUtilities.h"

namespace {
// Syncs sent in one attempt, the first included.
constexpr uint8_t kLastSync = 5;
}  // namespace

CRtRudpConnClient::CRtRudpConnClient() {
  RT_LOG_DEBUG("CRtRudpConnClient" << " this=" << static_cast<void*>(this));
}

CRtRudpConnClient::~CRtRudpConnClient() {
  RT_LOG_DEBUG("~CRtRudpConnClient" << " this=" << static_cast<void*>(this));
  // Chains cached for an attempt that never opened still belong to this object.
  DropEarlyData();
}

// Both pointers are stored as given and used once the outcome is known, so they have to stay valid
// until then.
void CRtRudpConnClient::SetConnector(IRtAcceptorConnectorSink* aUserSink, IRtAcceptorConnectorId* aConnector) {
  m_pUserSink = aUserSink;
  m_pConnector = aConnector;
  m_keepAlive = true;
}

void CRtRudpConnClient::CancelHandShake() {
  RT_LOG_INFO("CRtRudpConnClient::CancelHandShake, state=" << m_status << " this=" << static_cast<void*>(this));
  // Disconnect is used rather than OnDisconnect, since the latter would report to the user sink. A
  // connection already open is left alone: its handshake is over.
  if (m_status != RUDP_STATE_CLOSED && m_status != RUDP_STATE_OPEN) Disconnect(RT_OK);
}

RtResult CRtRudpConnClient::Disconnect(RtResult aReason) {
  // OnSyncTimer asserts SYNC_SENT, so its timer is stopped before the base class acts on the
  // connection.
  if (m_status == RUDP_STATE_SYNC_SENT) m_syncTimer.Cancel();
  return CRtRudpConn::Disconnect(aReason);
}

void CRtRudpConnClient::CloseLowerTransport() {
  // Closes that start in OnDisconnect, such as the one after a bad sync, do not pass through
  // Disconnect, so the timer is cancelled here as well.
  m_syncTimer.Cancel();
  CRtRudpConn::CloseLowerTransport();
}

void CRtRudpConnClient::OnConnectIndication(RtResult aReason, IRtTransport* aTrpt, IRtAcceptorConnectorId*) {
  RT_LOG_DEBUG("CRtRudpConnClient::OnConnectIndication, state=" << m_status << " reason=" << aReason << " trpt="
                                                                << static_cast<void*>(aTrpt)
                                                                << " this=" << static_cast<void*>(this));
  if (aReason != RT_OK) {
    // The status is not yet OPEN here, so OnDisconnect passes the reason on to the user sink.
    OnDisconnect(aReason, aTrpt);
    return;
  }
  // Binding comes first because it opens the transport that the sync is sent through.
  BindLowerTransport(aTrpt);
  // The first sync is counted too, so OnSyncTimer starts from 1.
  ++m_sendSyncCount;
  const RtResult rv = SendBitStream(2, rudp_handshake::kSync);
  if (rv != RT_OK) {
    RT_LOG_WARN("CRtRudpConnClient::OnConnectIndication, send sync pdu failed! rv=" << rv
                                                                                    << " this=" << static_cast<void*>(this));
    OnDisconnect(rv, m_lowerTransport.Get());
    return;
  }
  // OnReceive accepts the echo only in this status, and OnSyncTimer asserts it, so it is set
  // before the timer is armed.
  SetStatus(RUDP_STATE_SYNC_SENT);
  m_syncTimer.Schedule(this, CRtTimeValue(1), 1);
}

// Three timers end up here: the sync timer, the send timer and m_timer, which limits the handshake
// at first and does the periodic work once open.
void CRtRudpConnClient::OnTimer(CRtTimerWrapper* aId) {
  if (aId == &m_syncTimer) {
    OnSyncTimer();
    return;
  }
  if (IsSendTimer(aId)) {
    CRtRudpConn::OnTimer(aId);
    return;
  }
  // The round trip is logged from 100 ms up, and then only above 1000 ms or after a change of more
  // than a fifth. With 200 logged last, 240 stays silent and 241 is logged.
  const int64_t rtt = GetRoundTripTime();
  if (m_status == RUDP_STATE_OPEN && rtt >= 100 &&
      (rtt > 1000 || std::abs(rtt - m_lastLoggedRtt) > m_lastLoggedRtt / 5)) {
    RT_LOG_INFO("CRtRudpConnClient::OnTimer, rtt=" << rtt << " BuffSize=" << GetOutstandingBytes()
                                                   << " this=" << static_cast<void*>(this));
    m_lastLoggedRtt = rtt;
  }
  CRtRudpConn::OnTimer(aId);
}

void CRtRudpConnClient::OnSyncTimer() {
  RT_ASSERTE(m_status == RUDP_STATE_SYNC_SENT);
  // The last sync is given its own wait for an echo before the attempt fails.
  if (m_sendSyncCount >= kLastSync) {
    OnDisconnect(RT_ERROR_TIMEOUT, m_lowerTransport.Get());
    return;
  }
  // The count runs from 1 to 4 here, giving waits of 5, 10, 15 and 20 seconds. With the first wait
  // of 1 second, an unanswered attempt fails after 51 seconds.
  const uint8_t k = m_sendSyncCount % 5;
  const int64_t interval = k == 0 ? 1 : 5 * k;
  SendBitStream(2, rudp_handshake::kSync);
  ++m_sendSyncCount;
  RT_LOG_WARN("CRtRudpConnClient::OnTimer, send sync again, m_sendSyncCount=" << int(m_sendSyncCount)
                                                                              << " this=" << static_cast<void*>(this));
  m_syncTimer.Schedule(this, CRtTimeValue(interval), 1);
}

// Until the echo arrives only handshake datagrams are acceptable, and anything else fails the
// attempt. After that, length separates packets (3 bytes or more) from the reset.
void CRtRudpConnClient::OnReceive(CRtMessageBlock& aData, IRtTransport* aTrptId) {
  const uint32_t length = aData.GetChainedLength();
  if (m_status == RUDP_STATE_SYNC_SENT) {
    if (rudp_handshake::Is(aData, rudp_handshake::kIgnored)) return;
    if (rudp_handshake::Is(aData, rudp_handshake::kSync)) {
      OnSyncEcho();
      return;
    }
    RT_LOG_WARN("CRtRudpConnClient::OnReceive, invalid sync! len=" << length << " this=" << static_cast<void*>(this));
    OnDisconnect(RT_ERROR_NETWORK_BAD_SYNC, aTrptId);
    return;
  }
  if (length >= 3) {
    OnReceive_i(aData);
    return;
  }
  if (rudp_handshake::Is(aData, rudp_handshake::kReset)) {
    RT_LOG_WARN("CRtRudpConnClient::OnReceive, get RESET pdu! state=" << m_status << " this=" << static_cast<void*>(this));
    if (m_status != RUDP_STATE_CLOSED) OnDisconnect(RT_ERROR_NETWORK_CONNECTION_RESET, aTrptId);
    return;
  }
  // The echo of a repeated sync can arrive after the first one has moved the status on; it ends
  // here and does no harm to the handshake.
  RT_LOG_WARN("CRtRudpConnClient::OnReceive, invalid data! state=" << m_status << " len=" << length
                                                                   << " this=" << static_cast<void*>(this));
}

void CRtRudpConnClient::OnSyncEcho() {
  RT_LOG_INFO("CRtRudpConnClient::OnReceive, receive sync pdu from server." << " this=" << static_cast<void*>(this));
  m_syncTimer.Cancel();
  QueueControlPacket(RUDP_PDU_CONN_REQ, BuildConnectRequest(), RUDP_RELIABLE, 0);
  // The connection joins the flow control only below, so this pass sends the request without
  // waiting for a tick. Being reliable, the request is resent if it is lost.
  UpdateSending(NowUs());
  SetStatus(RUDP_STATE_CONN_REQ_SENT);
  JoinFlowControl();
  // Without a limit of its own a client whose request was acknowledged but never answered would
  // wait for ever; it gets as long as an unacknowledged request would.
  m_timer.Schedule(this, CRtTimeValue(int64_t(kDeadTimeUs / 1000000)), 1);
}

// The body is version (1 byte), magic (4), address (4) and port (2), in that order. The caller
// takes over the returned chain.
CRtMessageBlock* CRtRudpConnClient::BuildConnectRequest() const {
  BitStream body{static_cast<int>(rudp_handshake::kConnectRequestLength)};
  body.WriteBits(&rudp_handshake::kVersion, 8);
  const uint32_t magic = rudp_handshake::kMagic;
  body.WriteBits(reinterpret_cast<const unsigned char*>(&magic), 32);  // low byte first
  uint32_t address = m_addrLocal.GetIpAddrInNetworkOrder();
  // A socket bound to no particular address reports 0, so the host's own address is sent in its
  // place.
  if (address == 0) address = RtGetLocalHostIp();
  body.WriteBits(reinterpret_cast<const unsigned char*>(&address), 32);
  CRtRudpPacketCodec::WriteU16(body, m_addrLocal.GetPort());
  // The block only borrows the bytes of the local stream, which end with this function, so it
  // cannot be returned itself.
  CRtMessageBlock block(rudp_handshake::kConnectRequestLength, reinterpret_cast<const char*>(body.GetData()),
                        CRtMessageBlock::DONT_DELETE, rudp_handshake::kConnectRequestLength);
  return block.DuplicateChained();
}

// Expects two bytes, the version and the verdict. The packet that holds aData is released by
// HandleReceivedPacket afterwards, so nothing here may keep the pointer.
void CRtRudpConnClient::HandleConnRespPdu(CRtMessageBlock* aData) {
  const uint32_t length = aData ? aData->GetChainedLength() : 0;
  if (m_status != RUDP_STATE_CONN_REQ_SENT) {
    RT_LOG_WARN("CRtRudpConnClient::HandleConnRespPdu, state=" << m_status << " length=" << length
                                                               << " this=" << static_cast<void*>(this));
    // A response in any other status is only logged, so a repeated one cannot report the open
    // twice.
    return;
  }
  unsigned char body[2] = {};
  // Null data counts as length 0 and fails on the first test, before aData is used.
  if (length != 2 || aData->Read(body, 2, nullptr, false) != RT_OK) {
    OnDisconnect(RT_ERROR_NETWORK_HANDSHAKE_FAILED, m_lowerTransport.Get());
    return;
  }
  if (body[0] != rudp_handshake::kVersion) {
    RT_LOG_WARN("CRtRudpConnClient::HandleConnRespPdu, handshake failed! version=" << int(body[0])
                                                                                   << " this=" << static_cast<void*>(this));
    OnDisconnect(RT_ERROR_NETWORK_HANDSHAKE_FAILED, m_lowerTransport.Get());
    return;
  }
  if (body[1] != rudp_handshake::kAccepted) {
    OnDisconnect(RT_ERROR_NETWORK_SERVER_REFUSED, m_lowerTransport.Get());
    return;
  }
  RT_LOG_INFO("CRtRudpConnClient::HandleConnRespPdu, handshake successfully." << " this=" << static_cast<void*>(this));
  // This is the same timer that limited the handshake, so scheduling it anew also lifts that
  // limit.
  m_timer.Schedule(this, CRtTimeValue(5), 0);
  // The status is set before the user is told, so a disconnect during the callback takes the open
  // path.
  SetStatus(RUDP_STATE_OPEN);
  if (m_pUserSink) m_pUserSink->OnConnectIndication(RT_OK, this, m_pConnector);
  std::vector<CRtMessageBlock*> early;
  // The list is moved to a local first: a callback that closes the connection runs DropEarlyData,
  // which must not destroy the chains being delivered here.
  early.swap(m_earlyData);
  for (CRtMessageBlock* chain : early) {
    // The sink is read again for each chain because a callback may change it. The chain is
    // destroyed whether or not it was delivered.
    if (m_sink) m_sink->OnReceive(*chain, this);
    chain->DestroyChained();
  }
}

void CRtRudpConnClient::CacheEarlyData(CRtMessageBlock* aData) {
  if (!aData) return;
  // The caller releases the packet as soon as this returns, so the cache needs a chain of its own.
  if (CRtMessageBlock* copy = aData->DuplicateChained()) m_earlyData.push_back(copy);
}

void CRtRudpConnClient::DropEarlyData() {
  for (CRtMessageBlock* chain : m_earlyData) chain->DestroyChained();
  m_earlyData.clear();
}

void CRtRudpConnClient::OnDisconnect(RtResult aReason, IRtTransport* aTrptId) {
  RT_LOG_DEBUG("CRtRudpConnClient::OnDisconnect, state=" << m_status << " reason=" << aReason << " aTrptId="
                                                         << static_cast<void*>(aTrptId)
                                                         << " this=" << static_cast<void*>(this));
  if (m_status == RUDP_STATE_CLOSED) return;
  const bool wasOpen = m_status == RUDP_STATE_OPEN;
  // Closing the status before any callback makes a nested call return at the check above, so the
  // end is reported once.
  SetStatus(RUDP_STATE_CLOSED);
  if (wasOpen) {
    if (m_sink) m_sink->OnDisconnect(aReason, this);
  } else {
    // The user sink is told of a failure with a null transport, so the reason must be an error and
    // not RT_OK.
    RT_ASSERTE(RT_FAILED(aReason));
    if (m_pUserSink) m_pUserSink->OnConnectIndication(aReason, nullptr, m_pConnector);
  }
  DropEarlyData();
  CloseLowerTransport();
  // This may drop the last reference and destroy the object, so it comes last and no member is
  // touched after it.
  ReleaseSelfReference();
}
