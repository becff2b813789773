/*
 * Frames a u32 between two texts, in one field order for both directions.
 */
#pragma once

#include <cstdint>

#include "platform/serverpdu/AIOPduBase.h"

// Server PDU 11004: a gateway's answer to a ping.
class CGwPingResponse : public CAIOPduBase {
 public:
  static constexpr uint16_t kType = 11004;
  CGwPingResponse() : CAIOPduBase(kType) {}

  CRtString m_text1;
  // Starts with all bits set, so a sender that leaves it alone sends 0xFFFFFFFF, not 0.
  uint32_t m_value1 = 0xFFFFFFFF;
  CRtString m_text2;

 protected:
  void Fields(CPduFields& fields) override {
    fields.Text(m_text1).U32(m_value1).Text(m_text2);
  }
};
