/*
 * Sends a u32, two texts and a counted address list; the list comes last, and with it and the
 * texts empty the fields take 10 bytes.
 */
#pragma once

#include <cstdint>

#include "platform/serverpdu/AIOPduBase.h"

// Server PDU 10008: invitation of a gateway into a meeting.
class CInviteGatewayPdu : public CAIOPduBase {
 public:
  static constexpr uint16_t kType = 10008;
  CInviteGatewayPdu() : CAIOPduBase(kType) {}

  uint32_t m_value1 = 0;
  CRtString m_text1;
  CRtString m_text2;
  ServerAddrList m_addresses;

 protected:
  void Fields(CPduFields& fields) override {
    fields.U32(m_value1).Text(m_text1).Text(m_text2).AddressList(m_addresses);
  }
};
