/*
 * Registers a server using the field sequence of PDU 10001, with a counted address list in place
 * of the single address.
 */
#pragma once

#include <cstdint>

#include "platform/serverpdu/AIOPduBase.h"

// Server PDU 10006: registration of a server with an address list.
class CRegisterServerExPdu : public CAIOPduBase {
 public:
  static constexpr uint16_t kType = 10006;
  CRegisterServerExPdu() : CAIOPduBase(kType) {}

  uint16_t m_value1 = 0;
  CRtString m_text1;
  ServerAddrList m_addresses;
  uint32_t m_value2 = 0;
  uint32_t m_value3 = 0;
  uint32_t m_value4 = 0;
  uint32_t m_value5 = 0;
  CRtString m_text2;
  CRtString m_text3;

 protected:
  void Fields(CPduFields& fields) override {
    // Entries in the list carry their protocol type as a u8, unlike the u32 in PDU 10001.
    fields.U16(m_value1).Text(m_text1).AddressList(m_addresses).U32(m_value2).U32(m_value3).U32(m_value4).U32(m_value5).Text(m_text2).Text(m_text3);
  }
};
