/*
 * Moves messages from the pending queue through encoding to the TCP transport. Reliable records
 * are also kept in m_retained until the peer's count covers them, and a resume encodes them again
 * from there. Encoded bytes form one chain, m_encodedData, which leaves in order as the bandwidth
 * limit and the transport allow. m_curSize counts the payload bytes of both queues and decides
 * whether there is room for more.
 */
#include "platform/network/RtConnRlbTcpSendBuffer.h"

#include "platform/network/RtConnRlbTcp.h"
#include "platform/network/RtConnRlbTcpPdu.h"
#include "platform/network/RtConnRlbTcpPduData.h"
#include "platform/network/RtConnectionManager.h"
#include "platform/network/RtLog.h"
#include "platform/network/RtMessageBlock.h"
#include "platform/network/RtThread.h"
#include "platform/network/RtThreadManager.h"

namespace {
constexpr uint32_t kMostSpeedLimit = 134217728;
const CRtTimeValue kTickInterval(0, 30000);

// The queues own their records through raw pointers; deleting a record also destroys its payload
// chain.
void Destroy(std::deque<CRtConnRlbTcpPduData*>& aQueue) {
  for (CRtConnRlbTcpPduData* record : aQueue) delete record;
  aQueue.clear();
}
}  // namespace

CRtConnRlbTcpSendBuffer::CRtConnRlbTcpSendBuffer(CRtConnRlbTcp* aConn) : m_conn(aConn) {}

CRtConnRlbTcpSendBuffer::~CRtConnRlbTcpSendBuffer() { Clear(); }

void CRtConnRlbTcpSendBuffer::Clear() {
  ClearEncodedData();
  if (m_curSize == 0 && m_pending.empty() && m_retained.empty()) return;
  Destroy(m_pending);
  Destroy(m_retained);
  m_curSize = 0;
  m_sendSeq = 0;
}

void CRtConnRlbTcpSendBuffer::SetMaxSize(int32_t aMaxSize) {
  RT_ASSERTE(aMaxSize > 0);
  m_maxSize = aMaxSize;
}

void CRtConnRlbTcpSendBuffer::SetSpeedLimit(uint32_t aBytesPerSecond) { m_bandwidth.SetUploadSpeedLimit(aBytesPerSecond); }

// On a reliable connection the last piece of a message becomes 'G' and earlier pieces 'F';
// otherwise each piece is 'E'. Only 'G' is counted and retained later. The size limit is not
// enforced here, so callers have to ask HasRoom.
void CRtConnRlbTcpSendBuffer::AddData(CRtMessageBlock* aData, uint32_t aLength, bool aLast) {
  uint8_t type = RT_RLBTCP_PDU_DATA;
  if (m_conn->HasType(CRtConnectionManager::CTYPE_PDU_RELIABLE))
    type = aLast ? RT_RLBTCP_PDU_DATA_RELIABLE : RT_RLBTCP_PDU_DATA_WITH_ACK;
  m_pending.push_back(new CRtConnRlbTcpPduData(type, aData, aLength));
  m_curSize += static_cast<int32_t>(aLength);
  RT_ASSERTE(m_curSize > 0);
}

RtResult CRtConnRlbTcpSendBuffer::EncodeRecord(CRtConnRlbTcpPduData& aRecord) {
  // Stamped at encoding time rather than when queued, so a resent record carries the current
  // receive count.
  aRecord.m_wAck = m_conn->m_recvCount;
  CRtMessageBlock* encoded = aRecord.EncodeToBlock();
  if (!encoded) return RT_ERROR_OUT_OF_MEMORY;
  AppendEncoded(encoded);
  return RT_OK;
}

void CRtConnRlbTcpSendBuffer::AppendEncoded(CRtMessageBlock* aEncoded) {
  if (m_encodedData) {
    m_encodedData->Append(aEncoded);
    return;
  }
  // A new run of output carries the current receive count: what was unacknowledged is now acknowledged.
  m_conn->m_unackedRecvBytes = 0;
  m_encodedData = aEncoded;
}

RtResult CRtConnRlbTcpSendBuffer::EncodePending() {
  while (!m_pending.empty()) {
    CRtConnRlbTcpPduData* record = m_pending.front();
    m_pending.pop_front();
    const bool reliable = record->m_byType == RT_RLBTCP_PDU_DATA_RELIABLE;
    if (reliable) {
      // The 16-bit count wraps from 65535 to 0. Its step and the retained entry belong together,
      // because OnAck derives the oldest retained position from both.
      ++m_sendSeq;
      m_retained.push_back(record);
    }
    RtResult rv = EncodeRecord(*record);
    RT_ASSERTE(rv == RT_OK);
    // The encoded chain holds its own duplicate of the payload, so an unreliable record can go at
    // once, even if the transport has not taken its bytes.
    if (!reliable) {
      m_curSize -= static_cast<int32_t>(record->m_dwDataLen);
      RT_ASSERTE(m_curSize >= 0);
      delete record;
    }
  }
  return SendEncoded();
}

RtResult CRtConnRlbTcpSendBuffer::SendEncoded() {
  if (!m_encodedData) return RT_OK;
  const uint32_t length = m_encodedData->GetChainedLength();
  if (length == 0) {
    RT_ASSERTE(0 != length);
    ClearEncodedData();
    return RT_OK;
  }
  // Without a transport the encoded bytes stay where they are.
  if (!m_conn->m_lowerTransport) return RT_ERROR_NOT_AVAILABLE;
  const uint32_t canSend = m_bandwidth.GetSendableBytes(length);
  if (canSend == 0) {
    m_waitBandwidth = true;
    return RT_ERROR_PARTIAL_DATA;
  }
  // With 5000 bytes waiting and 2000 allowed, the last 3000 are split off and kept for a later
  // tick.
  CRtMessageBlock* heldBack = canSend < length ? m_encodedData->Disjoint(canSend) : nullptr;
  RT_ASSERTE(m_encodedData->GetChainedLength() == canSend);

  RtResult rv = m_conn->m_lowerTransport->SendData(*m_encodedData, true, false, 2, true);
  if (rv != RT_OK) {
    // The transport advanced past what it took; the rest waits for its OnSend.
    const uint32_t rest = m_encodedData->GetChainedLength();
    // Only what the transport took is charged to the limit. If it took 1200 of 2000 bytes, 800
    // remain, and the 3000 held back go behind them, keeping the stream in order.
    m_bandwidth.AddSentBytes(canSend - rest);
    m_encodedData = m_encodedData->ReclaimGarbage();
    if (heldBack) {
      if (m_encodedData) {
        m_encodedData->Append(heldBack);
      } else {
        m_encodedData = heldBack;
      }
    }
    return rv;
  }
  m_bandwidth.AddSentBytes(canSend);
  m_encodedData->DestroyChained();
  m_encodedData = heldBack;
  if (heldBack) {
    m_waitBandwidth = true;
    return RT_OK;
  }
  m_waitBandwidth = false;
  // Called once nothing encoded waits. m_encodedData is already null, so a send made from OnSend
  // would start a new chain.
  m_conn->OnSend(nullptr);
  return RT_OK;
}

// A control PDU never overtakes waiting bytes, since the first of them may be the rest of a
// half-sent PDU. In that case RT_OK only means that it was queued.
RtResult CRtConnRlbTcpSendBuffer::SendControl(const CRtConnRlbTcpPduBase& aPdu) {
  CRtMessageBlock* encoded = aPdu.EncodeToBlock();
  if (!encoded) return RT_ERROR_OUT_OF_MEMORY;
  if (m_encodedData) {
    m_encodedData->Append(encoded);  // goes out right behind the bytes already waiting
    return RT_OK;
  }
  m_encodedData = encoded;
  return SendEncoded();
}

RtResult CRtConnRlbTcpSendBuffer::SendAck() {
  m_conn->m_unackedRecvBytes = 0;
  return SendControl(CRtConnRlbTcpPduAck(m_conn->m_recvCount));
}

RtResult CRtConnRlbTcpSendBuffer::SendRtt(uint32_t aTimestamp) { return SendControl(CRtConnRlbTcpPduRtt(aTimestamp)); }

RtResult CRtConnRlbTcpSendBuffer::SendIdleTimeout(uint16_t aSeconds) {
  return SendControl(CRtConnRlbTcpPduIdleTimeout(aSeconds));
}

// The ack is the peer's count of reliable PDUs, modulo 65536. With m_sendSeq 10 and four records
// retained (7 to 10), ack 8 gives 8+4-10 = 2, releasing 7 and 8; ack 5 gives -1, which becomes
// 65535 and releases nothing. The 16-bit cast also handles wrapping: m_sendSeq 1, three retained
// and ack 0 give 2.
bool CRtConnRlbTcpSendBuffer::OnAck(uint16_t aAck) {
  const uint32_t sizeBefore = static_cast<uint32_t>(m_retained.size());
  if (sizeBefore > RT_CONN_SEQ_MAX_VALUE) RT_ASSERTE(sizeBefore <= RT_CONN_SEQ_MAX_VALUE);
  const uint32_t released = static_cast<uint16_t>(aAck + sizeBefore - m_sendSeq);
  // An ack outside the retained range (stale, or from a confused peer) releases nothing.
  if (released <= sizeBefore) {
    for (uint32_t i = 0; i < released; ++i) {
      CRtConnRlbTcpPduData* record = m_retained.front();
      m_retained.pop_front();
      m_curSize -= static_cast<int32_t>(record->m_dwDataLen);
      RT_ASSERTE(m_curSize >= 0);
      delete record;
    }
  }
  return HasRoom();
}

RtResult CRtConnRlbTcpSendBuffer::Resend(uint16_t aAck) {
  // What may still wait here is the tail of the resume response, which must go first.
  SetSpeedLimit(kMostSpeedLimit);
  OnAck(aAck);
  // Rewinds the count to the peer's and steps it once per record sent again. After ack 8 in a run
  // up to 10, records 9 and 10 bring it back to 10.
  m_sendSeq = static_cast<uint16_t>(aAck);
  for (CRtConnRlbTcpPduData* record : m_retained) {
    ++m_sendSeq;
    EncodeRecord(*record);
  }
  RtResult rv = SendEncoded();
  if (rv == RT_OK) rv = EncodePending();
  return rv;
}

// Retained records are untouched, so a resume can still encode them again.
void CRtConnRlbTcpSendBuffer::ClearEncodedData() {
  if (m_encodedData) m_encodedData->DestroyChained();
  m_encodedData = nullptr;
  m_waitBandwidth = false;
}

RtResult CRtConnRlbTcpSendBuffer::StartTimer() { return m_tick.Schedule(this, kTickInterval, 0); }

void CRtConnRlbTcpSendBuffer::StopTimer() {
  m_tick.Cancel();
  m_tick.UnbindThread();
}

void CRtConnRlbTcpSendBuffer::OnTimer(CRtTimerWrapper*) {
  // The limiter advances before the retry, so SendEncoded asks it for a fresh allowance.
  m_bandwidth.Tick();
  if (m_waitBandwidth) SendEncoded();
}
