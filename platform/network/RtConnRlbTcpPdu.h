#pragma once
// The control PDUs of the reliable-TCP framing. Each PDU starts with its type byte, 'A' to 'I',
// which alone fixes the header length; integers follow little-endian, unpadded. The data PDUs
// 'E', 'F' and 'G' are CRtConnRlbTcpPduData.

#include <cstdint>

#include "platform/network/RtDefines.h"

class CRtMessageBlock;

enum : uint8_t {
  RT_RLBTCP_PDU_CONN_REQ = 'A',
  RT_RLBTCP_PDU_CONN_RESP = 'B',
  RT_RLBTCP_PDU_DISCONN = 'C',
  RT_RLBTCP_PDU_ACK = 'D',
  RT_RLBTCP_PDU_DATA = 'E',
  RT_RLBTCP_PDU_DATA_WITH_ACK = 'F',
  RT_RLBTCP_PDU_DATA_RELIABLE = 'G',
  RT_RLBTCP_PDU_RTT = 'H',
  RT_RLBTCP_PDU_IDLE_TIMEOUT = 'I',
};

// Header bytes of a PDU type, the type byte included; 0 for a byte that is no PDU type.
uint32_t RtConnRlbTcpPduHeaderLength(uint8_t aType);

// Decoders read the fields after the type byte, which the parser has consumed already.
class CRtConnRlbTcpPduBase {
 public:
  explicit CRtConnRlbTcpPduBase(uint8_t aType) : m_type(aType) {}
  virtual ~CRtConnRlbTcpPduBase() = default;

  // A fresh block of exactly the header length holding the encoding.
  CRtMessageBlock* EncodeToBlock() const;
  virtual RtResult Encode(CRtMessageBlock& aBlock) const = 0;
  virtual RtResult Decode(CRtMessageBlock& aBlock) = 0;

  uint8_t m_type;
};

class CRtConnRlbTcpPduConnReq : public CRtConnRlbTcpPduBase {
 public:
  CRtConnRlbTcpPduConnReq(uint16_t aConnType = 0, uint16_t aChannel = 0, uint16_t aAck = 0, uint32_t aTicket = 0)
      : CRtConnRlbTcpPduBase(RT_RLBTCP_PDU_CONN_REQ),
        m_connType(aConnType),
        m_channel(aChannel),
        m_ack(aAck),
        m_ticket(aTicket) {}
  RtResult Encode(CRtMessageBlock& aBlock) const override;
  RtResult Decode(CRtMessageBlock& aBlock) override;

  uint16_t m_connType;
  uint16_t m_channel;
  uint16_t m_ack;
  uint32_t m_ticket;
};

class CRtConnRlbTcpPduConnResp : public CRtConnRlbTcpPduBase {
 public:
  CRtConnRlbTcpPduConnResp(uint32_t aResult = 0, uint16_t aChannel = 0, uint16_t aAck = 0, uint32_t aTicket = 0)
      : CRtConnRlbTcpPduBase(RT_RLBTCP_PDU_CONN_RESP),
        m_result(aResult),
        m_channel(aChannel),
        m_ack(aAck),
        m_ticket(aTicket) {}
  RtResult Encode(CRtMessageBlock& aBlock) const override;
  RtResult Decode(CRtMessageBlock& aBlock) override;

  uint32_t m_result;
  uint16_t m_channel;
  uint16_t m_ack;
  uint32_t m_ticket;
};

class CRtConnRlbTcpPduDisconn : public CRtConnRlbTcpPduBase {
 public:
  CRtConnRlbTcpPduDisconn() : CRtConnRlbTcpPduBase(RT_RLBTCP_PDU_DISCONN) {}
  RtResult Encode(CRtMessageBlock& aBlock) const override;
  RtResult Decode(CRtMessageBlock&) override { return RT_OK; }
};

class CRtConnRlbTcpPduAck : public CRtConnRlbTcpPduBase {
 public:
  explicit CRtConnRlbTcpPduAck(uint16_t aAck = 0) : CRtConnRlbTcpPduBase(RT_RLBTCP_PDU_ACK), m_ack(aAck) {}
  RtResult Encode(CRtMessageBlock& aBlock) const override;
  RtResult Decode(CRtMessageBlock& aBlock) override;

  uint16_t m_ack;
};

class CRtConnRlbTcpPduRtt : public CRtConnRlbTcpPduBase {
 public:
  explicit CRtConnRlbTcpPduRtt(uint32_t aTimestamp = 0)
      : CRtConnRlbTcpPduBase(RT_RLBTCP_PDU_RTT), m_timestamp(aTimestamp) {}
  RtResult Encode(CRtMessageBlock& aBlock) const override;
  RtResult Decode(CRtMessageBlock& aBlock) override;

  uint32_t m_timestamp;
};

class CRtConnRlbTcpPduIdleTimeout : public CRtConnRlbTcpPduBase {
 public:
  explicit CRtConnRlbTcpPduIdleTimeout(uint16_t aSeconds = 0)
      : CRtConnRlbTcpPduBase(RT_RLBTCP_PDU_IDLE_TIMEOUT), m_seconds(aSeconds) {}
  RtResult Encode(CRtMessageBlock& aBlock) const override;
  RtResult Decode(CRtMessageBlock& aBlock) override;

  uint16_t m_seconds;
};
