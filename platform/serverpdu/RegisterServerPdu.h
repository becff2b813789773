#pragma once

#include <cstdint>

#include "platform/serverpdu/AIOPduBase.h"

// Server PDU 10001: registration of a server with its address.
class CRegisterServerPdu : public CAIOPduBase {
 public:
  static constexpr uint16_t kType = 10001;
  CRegisterServerPdu() : CAIOPduBase(kType) {}

  uint16_t m_value1 = 0;
  CRtString m_text1;
  ServerAddr m_address;
  uint32_t m_value2 = 0;
  uint32_t m_value3 = 0;
  uint32_t m_value4 = 0;
  uint32_t m_value5 = 0;
  CRtString m_text2;
  CRtString m_text3;

 protected:
  void Fields(CPduFields& fields) override {
    fields.U16(m_value1).Text(m_text1).Text(m_address.strIP).U16(m_address.nPort);
    uint32_t wideType = m_address.nType;  // the type travels as a u32 here
    fields.U32(wideType);
    m_address.nType = uint8_t(wideType);
    fields.U32(m_value2).U32(m_value3).U32(m_value4).U32(m_value5).Text(m_text2).Text(m_text3);
  }
};
