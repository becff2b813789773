#pragma once
// One internal packet of a reliable-UDP connection, kept in a per-thread pool.

#include <cstdint>

class CRtMessageBlock;

// Reliability kinds (3 bits on the wire).
enum : uint32_t {
  RUDP_UNRELIABLE = 0,
  RUDP_UNRELIABLE_SEQ = 1,
  RUDP_RELIABLE = 2,
  RUDP_RELIABLE_SEQ = 3,
  RUDP_RELIABLE_ORDER = 4,
};

// Payload kinds (8 bits on the wire).
enum : uint8_t {
  RUDP_PDU_CONN_REQ = 1,
  RUDP_PDU_CONN_RESP = 2,
  RUDP_PDU_SHUTDOWN = 3,
  RUDP_PDU_KEEPALIVE = 4,
  RUDP_PDU_DATA = 7,
};

class RtRudpPacket {
 public:
  RtRudpPacket() = default;
  ~RtRudpPacket();
  RtRudpPacket(const RtRudpPacket&) = delete;
  RtRudpPacket& operator=(const RtRudpPacket&) = delete;

  // Every field 0 except priority 2; held data is destroyed.
  void Reset();

  static bool IsReliable(uint32_t aReliability) { return aReliability >= RUDP_RELIABLE && aReliability <= RUDP_RELIABLE_ORDER; }
  static bool IsOrdered(uint32_t aReliability) {
    return aReliability == RUDP_UNRELIABLE_SEQ || aReliability == RUDP_RELIABLE_SEQ || aReliability == RUDP_RELIABLE_ORDER;
  }

  uint16_t packetNo = 0;
  uint32_t priority = 2;
  uint32_t reliability = 0;
  uint8_t channelID = 0;
  uint16_t orderingID = 0;
  uint16_t splitPacketID = 0;
  uint16_t splitPacketIndex = 0;
  uint16_t splitPacketCount = 0;
  int64_t creationTime = 0;  // microseconds
  int64_t sendTime = 0;      // microseconds; 0 once acknowledged or never sent
  int32_t resendsLeft = 0;   // -1: unlimited
  uint8_t pduType = 0;
  CRtMessageBlock* data = nullptr;  // owned
  bool copied = false;  // an early copy went after it (never on the wire)
};
