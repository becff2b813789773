/*
 * Turns each control PDU into its wire bytes and back through a stream over a message block.
 * Encoders write the type byte first; decoders start at the field after it, so each pair must keep
 * the same order and widths. EncodeToBlock is the common way to a sendable block, sized from the
 * length table.
 */
#include "platform/network/RtConnRlbTcpPdu.h"

#include "platform/network/RtByteStream.h"
#include "platform/network/RtMessageBlock.h"

namespace {
using Stream = CRtByteStreamT<CRtMessageBlock>;

// Indexed by type minus 'A', so the order must follow the enum. Each entry is the sum of the field
// widths, the type byte included: a connect request is 1+2+2+2+4 = 11.
constexpr uint32_t kHeaderLengths[] = {11, 13, 1, 3, 5, 7, 7, 5, 3};

// Asked once after the last field, so encoders and decoders rely on the stream to remember an
// earlier failure.
RtResult Result(const Stream& aStream) {
  return aStream.IsGood() ? RT_OK : RT_ERROR_FAILURE;
}
}  // namespace

// The range check must come before the subtraction, which would otherwise index outside the table.
// 'D' gives index 3 and length 3.
uint32_t RtConnRlbTcpPduHeaderLength(uint8_t aType) {
  if (aType < RT_RLBTCP_PDU_CONN_REQ || aType > RT_RLBTCP_PDU_IDLE_TIMEOUT) return 0;
  return kHeaderLengths[aType - RT_RLBTCP_PDU_CONN_REQ];
}

// The local block ends with this call, so the caller gets a duplicate that it owns, or null when
// encoding failed.
CRtMessageBlock* CRtConnRlbTcpPduBase::EncodeToBlock() const {
  CRtMessageBlock block(RtConnRlbTcpPduHeaderLength(m_type));
  return Encode(block) == RT_OK ? block.DuplicateChained() : nullptr;
}

RtResult CRtConnRlbTcpPduConnReq::Encode(CRtMessageBlock& aBlock) const {
  Stream stream(aBlock);
  stream << m_type << m_connType << m_channel << m_ack << m_ticket;
  return Result(stream);
}

RtResult CRtConnRlbTcpPduConnReq::Decode(CRtMessageBlock& aBlock) {
  Stream stream(aBlock);
  stream >> m_connType >> m_channel >> m_ack >> m_ticket;
  return Result(stream);
}

RtResult CRtConnRlbTcpPduConnResp::Encode(CRtMessageBlock& aBlock) const {
  Stream stream(aBlock);
  stream << m_type << m_result << m_channel << m_ack << m_ticket;
  return Result(stream);
}

RtResult CRtConnRlbTcpPduConnResp::Decode(CRtMessageBlock& aBlock) {
  Stream stream(aBlock);
  stream >> m_result >> m_channel >> m_ack >> m_ticket;
  return Result(stream);
}

RtResult CRtConnRlbTcpPduDisconn::Encode(CRtMessageBlock& aBlock) const {
  Stream stream(aBlock);
  stream << m_type;
  return Result(stream);
}

RtResult CRtConnRlbTcpPduAck::Encode(CRtMessageBlock& aBlock) const {
  Stream stream(aBlock);
  stream << m_type << m_ack;
  return Result(stream);
}

RtResult CRtConnRlbTcpPduAck::Decode(CRtMessageBlock& aBlock) {
  Stream stream(aBlock);
  stream >> m_ack;
  return Result(stream);
}

RtResult CRtConnRlbTcpPduRtt::Encode(CRtMessageBlock& aBlock) const {
  Stream stream(aBlock);
  stream << m_type << m_timestamp;
  return Result(stream);
}

RtResult CRtConnRlbTcpPduRtt::Decode(CRtMessageBlock& aBlock) {
  Stream stream(aBlock);
  stream >> m_timestamp;
  return Result(stream);
}

RtResult CRtConnRlbTcpPduIdleTimeout::Encode(CRtMessageBlock& aBlock) const {
  Stream stream(aBlock);
  stream << m_type << m_seconds;
  return Result(stream);
}

RtResult CRtConnRlbTcpPduIdleTimeout::Decode(CRtMessageBlock& aBlock) {
  Stream stream(aBlock);
  stream >> m_seconds;
  return Result(stream);
}
