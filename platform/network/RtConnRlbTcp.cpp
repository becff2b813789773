/*
 * Turns a lower transport's byte stream into whole messages and queues outgoing messages for it.
 * SendData hands a message to m_sendBuffer, which encodes it once the status is CS_ESTABLISHED;
 * OnSend carries on whenever the lower transport can take more. OnReceive appends a duplicate of
 * the bytes to m_recvData and steps ParseOne through type, header and payload until bytes run
 * short or the connection closes. Handshake PDUs and errors go to virtual methods that a subclass
 * overrides. m_status gates both directions, so a handler must set it before it calls out.
 */
#include "platform/network/RtConnRlbTcp.h"

#include <algorithm>

#include "platform/network/RtBindThreadInfo.h"
#include "platform/network/RtConnRlbTcpPdu.h"
#include "platform/network/RtConnRlbTcpPduData.h"
#include "platform/network/RtConnectionManager.h"
#include "platform/network/RtEventRlbTcpOnBindThread.h"
#include "platform/network/RtLog.h"
#include "platform/network/RtMessageBlock.h"
#include "platform/network/RtMonotonicClock.h"
#include "platform/network/RtThread.h"
#include "platform/network/RtThreadManager.h"

namespace {
constexpr uint32_t kAckAfterBytes = 4096;
// Caps the interval that ApplyIdleTimeout derives, so a long time-out gets more ticks instead of
// rarer ones.
constexpr uint16_t kMostKeepAliveInterval = 50;
}  // namespace

CRtConnRlbTcp::CRtConnRlbTcp(uint32_t aConnType, CRtThread* aBindThread)
    : m_connType(aConnType), m_bindThread(aBindThread), m_sendBuffer(this) {}

CRtConnRlbTcp::~CRtConnRlbTcp() {
  if (m_status != CS_UNCONNECTED) Reset(RT_OK);
}

bool CRtConnRlbTcp::IsOnBindThread() const {
  return m_bindThread && CRtThreadManager::IsEqualCurrentThread(m_bindThread->GetThreadId());
}

const char* CRtConnRlbTcp::ConnTypeTag(uint32_t aType) {
  if (aType == CRtConnectionManager::CTYPE_PACKAGE_TCP) return "[Package-TCP]";
  if (aType == CRtConnectionManager::CTYPE_RELIABLE_TCP) return "[Reliable-TCP]";
  return "Unknown";
}

// Sets the status first, so code run from within Disconnect already finds the connection closed.
// The sink is not told: callers report after this returns, and must save the old status beforehand
// if the report depends on it.
void CRtConnRlbTcp::Reset(RtResult aReason) {
  SetStatus(CS_UNCONNECTED);
  m_timer.Cancel();
  if (m_lowerTransport) {
    m_lowerTransport->Disconnect(aReason);
    m_lowerTransport = nullptr;
  }
  m_sendBuffer.StopTimer();
  m_sendBuffer.ClearEncodedData();
  ResetParser();
}

// Leaves m_status and m_timer alone, unlike Reset, so the caller can still choose between
// reconnecting and closing. m_recvCount survives too, because a resumption request reports it to
// the peer.
void CRtConnRlbTcp::DropLowerTransport() {
  m_lowerTransport = nullptr;
  m_sendBuffer.StopTimer();
  m_sendBuffer.ClearEncodedData();
  ResetParser();
}

// Bytes of a half-received PDU belong to the old stream; kept, they would be read as the start of
// the next one.
void CRtConnRlbTcp::ResetParser() {
  if (m_recvData) m_recvData->DestroyChained();
  m_recvData = nullptr;
  m_parseState = ParseState::Type;
  m_curType = 0;
  m_payloadLength = 0;
}

// An error return leaves aData with the caller, even when aDestroy is set. Out of memory can only
// arise when aDestroy is false, since only then is a duplicate made.
RtResult CRtConnRlbTcp::SendData(CRtMessageBlock& aData, bool, bool aDestroy, int, bool aAck) {
  RT_ASSERTE(IsOnBindThread());
  const uint32_t length = aData.GetChainedLength();
  if (length == 0) {
    RT_LOG_WARN("CRtConnRlbTcp::SendData, data length should not be 0!" << " this=" << static_cast<const void*>(this));
    // Accepted, so what was handed over is ours to free.
    if (aDestroy) aData.DestroyChained();
    return RT_OK;
  }
  // Only a closed connection refuses outright. During a handshake or a reconnect the message is
  // queued and waits for CS_ESTABLISHED.
  if (m_status == CS_UNCONNECTED) return RT_ERROR_NOT_AVAILABLE;
  // The block is sticky: after one refusal each later send is refused too, even if room has
  // returned, until ResumeBlockedSender clears the flag and calls the sink.
  if (m_sendBlocked || !m_sendBuffer.HasRoom()) {
    m_sendBlocked = true;
    return RT_ERROR_PARTIAL_DATA;
  }
  m_sendFlag = true;
  CRtMessageBlock* data = aDestroy ? &aData : aData.DuplicateChained();
  if (!data) return RT_ERROR_OUT_OF_MEMORY;
  m_sendBuffer.AddData(data, length, aAck);
  // If encoded bytes are still waiting, OnSend goes on from there and encodes the new message in
  // its turn.
  if (m_status == CS_ESTABLISHED && !m_sendBuffer.HasEncodedData()) m_sendBuffer.EncodePending();
  return RT_OK;
}

// The command decides the type aArg must point to: int32_t for the buffer size, uint32_t for
// keep-alive and speed limit, uint16_t for the idle time-out, CRtBindThreadInfo for the bind
// thread.
RtResult CRtConnRlbTcp::SetOption(uint32_t aCommand, void* aArg) {
  RT_ASSERTE_RETURN(aArg, RT_ERROR_INVALID_ARG);
  switch (aCommand) {
    case RT_OPT_SEND_BUFFER_MAX_SIZE: {
      int32_t size = *static_cast<int32_t*>(aArg);
      m_sendBuffer.SetMaxSize(size);
      RT_LOG_DEBUG("CRtConnRlbTcp::SetOption, new buffer max size=" << size << " this=" << static_cast<const void*>(this));
      return RT_OK;
    }
    case RT_OPT_KEEPALIVE_INTERVAL: {
      // A zero interval would make the keep-alive tick spin.
      m_keepAliveInterval = std::max<uint16_t>(1, static_cast<uint16_t>(*static_cast<uint32_t*>(aArg)));
      RT_LOG_DEBUG("CRtConnRlbTcp::SetOption, new keepalive interval=" << m_keepAliveInterval
                                                                     << " this=" << static_cast<const void*>(this));
      // Before CS_ESTABLISHED the client uses m_timer for its handshake or reconnect deadline,
      // which a keep-alive schedule must not replace. The new interval is then picked up when the
      // handshake completes.
      if (m_status == CS_ESTABLISHED) StartKeepAlive();
      return RT_OK;
    }
    case RT_OPT_UPLOAD_SPEED_LIMIT:
      m_sendBuffer.SetSpeedLimit(*static_cast<uint32_t*>(aArg));
      return RT_OK;
    case RT_OPT_BIND_THREAD:
      return BindThread(aArg);
    case RT_OPT_IDLE_TIMEOUT:
      ApplyIdleTimeout(*static_cast<uint16_t*>(aArg));
      return RT_OK;
    default:
      return m_lowerTransport ? m_lowerTransport->SetOption(aCommand, aArg) : RT_ERROR_NOT_AVAILABLE;
  }
}

RtResult CRtConnRlbTcp::GetOption(uint32_t aCommand, void* aArg) {
  RT_ASSERTE_RETURN(aArg, RT_ERROR_INVALID_ARG);
  switch (aCommand) {
    case RT_OPT_TRANSPORT_TYPE:
      *static_cast<uint32_t*>(aArg) = m_connType;
      return RT_OK;
    case RT_OPT_SEND_BUFFER_MAX_SIZE:
      *static_cast<int32_t*>(aArg) = m_sendBuffer.GetMaxSize();
      return RT_OK;
    case RT_OPT_KEEPALIVE_INTERVAL:
      *static_cast<uint16_t*>(aArg) = m_keepAliveInterval;
      return RT_OK;
    default:
      return m_lowerTransport ? m_lowerTransport->GetOption(aCommand, aArg) : RT_ERROR_NOT_AVAILABLE;
  }
}

void CRtConnRlbTcp::ApplyIdleTimeout(uint16_t aSeconds) {
  // Below 3 s the interval would be 0 s: a timer that fires without pause and never counts idle time.
  m_idleTimeout = std::max(aSeconds, kLeastIdleTimeout);
  // About three ticks fit in one time-out: 20 s gives 6 s and 152 s gives 50 s by integer
  // division. From 153 s, which would give 51, the cap holds it at 50.
  m_keepAliveInterval = m_idleTimeout > 152 ? kMostKeepAliveInterval : static_cast<uint16_t>(m_idleTimeout / 3);
  if (m_status == CS_ESTABLISHED) StartKeepAlive();
  RT_LOG_INFO("CRtConnRlbTcp::SetOption, idle timeout " << m_idleTimeout << "s" << ", keep alive " << m_keepAliveInterval
                                                        << "s." << " this=" << static_cast<const void*>(this));
}

void CRtConnRlbTcp::StartKeepAlive() {
  if (!HasType(CRtConnectionManager::CTYPE_PDU_KEEPALIVE)) return;
  m_timer.Schedule(this, CRtTimeValue(int64_t(m_keepAliveInterval)), 0);
}

// Idle time grows in whole intervals, so detection can come late: with a time-out of 20 s and an
// interval of 6 s, silent ticks count 6, 12, 18, 24, and the fourth one reports idle.
bool CRtConnRlbTcp::KeepAliveTickIsIdle() {
  if (m_recvFlag) {
    m_idleTime = 0;
    m_recvFlag = false;
  } else {
    m_idleTime = static_cast<uint16_t>(m_idleTime + m_keepAliveInterval);
    if (m_idleTime >= m_idleTimeout) return true;
  }
  // Anything sent since the last tick has already shown the peer that this side is alive, so an
  // ack goes out only after a quiet interval.
  if (m_sendFlag) {
    m_sendFlag = false;
  } else {
    SendAckIfIdle();
  }
  return false;
}

void CRtConnRlbTcp::OnSend(IRtTransport*) {
  if (!IsOnBindThread()) {
    RT_LOG_ERROR("CRtConnRlbTcp::OnSend, bind tid=" << (m_bindThread ? m_bindThread->GetThreadId() : RT_THREAD_ID{})
                                                    << " this=" << static_cast<const void*>(this));
  }
  // Bytes already encoded must leave before anything new is encoded, or PDUs would mix in the
  // stream. On failure the rest waits for the next OnSend.
  if (m_sendBuffer.SendEncoded() != RT_OK) return;
  if (m_status == CS_ESTABLISHED) m_sendBuffer.EncodePending();
  ResumeBlockedSender();
}

void CRtConnRlbTcp::ResumeBlockedSender() {
  if (!m_sendBlocked || !m_sendBuffer.HasRoom()) return;
  // Cleared before the callback, because a sink that calls SendData from OnSend would otherwise be
  // refused again.
  m_sendBlocked = false;
  if (m_sink) m_sink->OnSend(this);
}

void CRtConnRlbTcp::HandleAck(uint16_t aAck) {
  if (m_sendBuffer.OnAck(aAck)) ResumeBlockedSender();
}

void CRtConnRlbTcp::SendAckIfIdle() {
  // Data PDUs have an ack field of their own, so a separate ack is sent only when no message is
  // pending.
  if (m_status != CS_ESTABLISHED || !m_sendBuffer.IsPendingEmpty()) return;
  m_sendBuffer.SendAck();
}

void CRtConnRlbTcp::SendDisconn() {
  if (m_status != CS_ESTABLISHED || !m_lowerTransport) return;
  // The disconnect PDU must follow complete PDUs. If the queued output cannot be flushed it is
  // skipped, and the peer sees only the transport close.
  if (m_sendBuffer.SendEncoded() != RT_OK || m_sendBuffer.EncodePending() != RT_OK) return;
  CRtMessageBlock* encoded = CRtConnRlbTcpPduDisconn().EncodeToBlock();
  if (!encoded) return;
  m_lowerTransport->SendData(*encoded, true, false, 2, true);
  encoded->DestroyChained();
}

void CRtConnRlbTcp::OnReceive(CRtMessageBlock& aData, IRtTransport*) {
  RT_ASSERTE(IsOnBindThread());
  m_recvFlag = true;
  m_lastReceived = CRtMonotonicClock::Now();
  // The caller keeps aData, while an incomplete PDU has to wait here for later deliveries, hence a
  // duplicate of our own.
  CRtMessageBlock* received = aData.DuplicateChained();
  if (!received) return;
  if (m_recvData) {
    m_recvData->Append(received);
  } else {
    m_recvData = received;
  }
  // The sink may close, and release, the connection from within a delivery.
  CRtAutoPtr<CRtConnRlbTcp> hold(this);
  while (m_recvData && m_status != CS_UNCONNECTED && ParseOne()) {
  }
  ReclaimReceived();
}

void CRtConnRlbTcp::ReclaimReceived() {
  if (m_recvData) m_recvData = m_recvData->ReclaimGarbage();
}

// Takes one parsing step, not one PDU. When bytes are short it returns false with the state kept,
// so the next OnReceive resumes at the same point.
bool CRtConnRlbTcp::ParseOne() {
  const uint32_t available = m_recvData->GetChainedLength();
  switch (m_parseState) {
    case ParseState::Type: {
      if (available < 1) return false;
      uint8_t type = 0;
      m_recvData->Read(&type, 1);
      // A header length of 0 marks an unknown type. Without a length the next PDU cannot be found,
      // so the connection is given up.
      if (RtConnRlbTcpPduHeaderLength(type) == 0) {
        RT_LOG_ERROR("CRtConnRlbTcp::OnReceive, invalid pdu type=" << type << " this=" << static_cast<const void*>(this));
        OnException(RT_ERROR_NETWORK_INVALID_PDU);
        return false;
      }
      m_curType = type;
      m_parseState = ParseState::Header;
      return true;
    }
    case ParseState::Header:
      // The type byte is already consumed, so a header of 7 bytes in total needs only 6 more here.
      if (available < RtConnRlbTcpPduHeaderLength(m_curType) - 1) return false;
      return HandleHeader();
    case ParseState::Payload:
      if (available < m_payloadLength) return false;
      DeliverPayload();
      return true;
  }
  return false;
}

bool CRtConnRlbTcp::HandleHeader() {
  const uint8_t type = m_curType;
  // Set back before dispatch, because a handler may reset the connection. For control PDUs the
  // header is the whole PDU; only data PDUs go on to Payload.
  m_parseState = ParseState::Type;
  m_curType = 0;
  switch (type) {
    case RT_RLBTCP_PDU_CONN_REQ: {
      CRtConnRlbTcpPduConnReq request;
      request.Decode(*m_recvData);
      // The low half stays as configured here and the high half comes from the peer: 0x00010002
      // with a requested 0x0005 becomes 0x00050002.
      m_connType = (m_connType & 0xFFFF) | (uint32_t(request.m_connType) << 16);
      m_channel = request.m_channel;
      m_ack = request.m_ack;
      m_ticket = request.m_ticket;
      OnRecvConnReq();
      return true;
    }
    case RT_RLBTCP_PDU_CONN_RESP: {
      CRtConnRlbTcpPduConnResp response;
      response.Decode(*m_recvData);
      OnRecvConnResp(response);
      return true;
    }
    case RT_RLBTCP_PDU_DISCONN:
      OnRecvDisconn();
      return false;
    case RT_RLBTCP_PDU_ACK: {
      CRtConnRlbTcpPduAck ack;
      ack.Decode(*m_recvData);
      if (HasType(CRtConnectionManager::CTYPE_PDU_RELIABLE)) HandleAck(ack.m_ack);
      return true;
    }
    case RT_RLBTCP_PDU_RTT: {
      CRtConnRlbTcpPduRtt rtt;
      rtt.Decode(*m_recvData);
      OnRecvRtt(rtt.m_timestamp);
      return true;
    }
    case RT_RLBTCP_PDU_IDLE_TIMEOUT: {
      CRtConnRlbTcpPduIdleTimeout idle;
      idle.Decode(*m_recvData);
      ApplyIdleTimeout(idle.m_seconds);  // not echoed: this class's own option, not the subclass's
      return true;
    }
    default: {
      CRtConnRlbTcpPduData header(type);
      header.Decode(*m_recvData);
      m_ack = header.m_wAck;
      // Checked before the length is stored, so no buffering starts for a refused payload. Exactly
      // 33554432 bytes still pass.
      if (header.m_dwDataLen > kMostPayloadLength) {
        RT_LOG_ERROR("CRtConnRlbTcp::OnReceive, payload too long, len=" << header.m_dwDataLen
                                                                       << " this=" << static_cast<const void*>(this));
        OnException(RT_ERROR_NETWORK_INVALID_PDU);
        return false;
      }
      // The payload state must be complete before HandleAck, which can call the sink. If the sink
      // closes the connection there, ResetParser has the last word and nothing here overwrites it.
      m_curType = type;
      m_payloadLength = header.m_dwDataLen;
      m_parseState = ParseState::Payload;
      if (header.HasAck()) HandleAck(header.m_wAck);
      return true;
    }
  }
}

void CRtConnRlbTcp::DeliverPayload() {
  const uint32_t length = m_payloadLength;
  const uint8_t type = m_curType;
  m_parseState = ParseState::Type;
  m_curType = 0;
  m_payloadLength = 0;

  CRtMessageBlock* payload = nullptr;
  if (length > 0) {
    payload = m_recvData;
    // Splits off what follows the payload: with 10 bytes held and a length of 4, the payload keeps
    // 4 and m_recvData the other 6. If the lengths are equal, the whole chain is the payload.
    m_recvData = m_recvData->GetChainedLength() > length ? m_recvData->Disjoint(length) : nullptr;
  }
  if (type == RT_RLBTCP_PDU_DATA_RELIABLE) {
    // Counted before delivery and even when empty, because the client reports this count when it
    // resumes. It wraps from 65535 to 0.
    ++m_recvCount;
    m_unackedRecvBytes += length;
    // Two messages of 3000 bytes reach 6000, so the second one asks for an ack without waiting for
    // the tick.
    if (m_unackedRecvBytes > kAckAfterBytes) SendAckIfIdle();
  }
  // An empty message from the peer counts but carries nothing; a sink that closed hears nothing more.
  if (!payload) return;
  if (m_status != CS_UNCONNECTED) {
    if (m_sink) {
      m_sink->OnReceive(*payload, this);
    } else {
      RT_ASSERTE(m_sink);
    }
  }
  // The payload is still owned here after the sink returns, so a sink that wants to keep the data
  // must take its own copy or duplicate.
  payload->DestroyChained();
}

// A side that never receives a PDU treats it as a peer's fault, not as its own.
void CRtConnRlbTcp::OnRecvConnReq() { OnException(RT_ERROR_NETWORK_INVALID_PDU); }

void CRtConnRlbTcp::OnRecvConnResp(const CRtConnRlbTcpPduConnResp&) { OnException(RT_ERROR_NETWORK_INVALID_PDU); }

void CRtConnRlbTcp::OnRecvDisconn() { OnException(RT_ERROR_NETWORK_INVALID_PDU); }

void CRtConnRlbTcp::OnRecvRtt(uint32_t) { OnException(RT_ERROR_NETWORK_INVALID_PDU); }

RtResult CRtConnRlbTcp::BindThread(void* aArg) {
  auto* info = static_cast<CRtBindThreadInfo*>(aArg);
  if (m_status != CS_ESTABLISHED) {
    RT_LOG_WARN("CRtConnRlbTcp::SetOption, status is not OK! status=" << m_status
                                                                      << " this=" << static_cast<const void*>(this));
    return RT_ERROR_INVALID_STATE;
  }
  // Timers are stopped on the old thread and started again by OnBoundToThread on the new one,
  // which the queued event leads to. Binding to the same thread only passes the option down.
  if (info->m_thread != m_bindThread) {
    m_bindThread = info->m_thread;
    m_timer.Cancel();
    m_timer.UnbindThread();
    m_sendBuffer.StopTimer();
    info->m_events.push_back(new CRtEventRlbTcpOnBindThread(this));
  }
  return m_lowerTransport ? m_lowerTransport->SetOption(RT_OPT_BIND_THREAD, info) : RT_ERROR_NOT_AVAILABLE;
}

RtResult CRtConnRlbTcp::OnBoundToThread() {
  // The connection may have closed or lost its transport between the bind request and this call.
  if (m_status != CS_ESTABLISHED) {
    RT_LOG_WARN("CRtEventRlbTcpOnBindThread::OnEventFire, status=" << m_status << " conn=" << static_cast<const void*>(this)
                                                                   << " this=" << static_cast<const void*>(this));
    return RT_ERROR_INVALID_STATE;
  }
  StartKeepAlive();
  RT_LOG_DEBUG("CRtEventRlbTcpOnBindThread::OnEventFire, StartFllowCtrlTimer" << " this=" << static_cast<const void*>(this));
  RtResult rv = m_sendBuffer.StartTimer();
  RT_ASSERTE(!rv);
  // Output may have stalled during the move, so it is pushed once by hand rather than waiting for
  // the transport.
  OnSend(m_lowerTransport.Get());
  return RT_OK;
}
