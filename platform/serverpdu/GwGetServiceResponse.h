/*
 * Sends a u32 at a fixed place, then a text with its own u16 length, so an empty text still takes
 * 2 bytes.
 */
#pragma once

#include <cstdint>

#include "platform/serverpdu/AIOPduBase.h"

// Server PDU 30002: answer to a service request.
class CGwGetServiceResponse : public CAIOPduBase {
 public:
  static constexpr uint16_t kType = 30002;
  CGwGetServiceResponse() : CAIOPduBase(kType) {}

  uint32_t m_value1 = 0;
  CRtString m_text1;

 protected:
  void Fields(CPduFields& fields) override {
    fields.U32(m_value1).Text(m_text1);
  }
};
