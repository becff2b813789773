#pragma once

#include <cstdint>

#include "platform/serverpdu/AIOPduBase.h"

// Server PDU 30001: a gateway asks for a service.
class CGwGetService : public CAIOPduBase {
 public:
  static constexpr uint16_t kType = 30001;
  CGwGetService() : CAIOPduBase(kType) {}

  uint32_t m_value1 = 0;
  uint8_t m_value2 = 0;

 protected:
  void Fields(CPduFields& fields) override {
    fields.U32(m_value1).U8(m_value2);
  }
};
