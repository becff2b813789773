/*
 * Sends a text, a u32 and a u64, in that order; the numbers take 12 bytes, and the text adds 2
 * plus its size.
 */
#pragma once

#include <cstdint>

#include "platform/serverpdu/AIOPduBase.h"

// Server PDU 10009: a gateway's answer to an invitation.
class CInviteGatewayResponsePdu : public CAIOPduBase {
 public:
  static constexpr uint16_t kType = 10009;
  CInviteGatewayResponsePdu() : CAIOPduBase(kType) {}

  CRtString m_text1;
  uint32_t m_value1 = 0;
  uint64_t m_value2 = 0;

 protected:
  void Fields(CPduFields& fields) override {
    fields.Text(m_text1).U32(m_value1).U64(m_value2);
  }
};
