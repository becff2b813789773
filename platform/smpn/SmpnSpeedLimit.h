#pragma once

#include <cstdint>

#include "platform/smpn/SmpnPduBase.h"

// Session PDU 7: the download speed limit in bytes per second.
class CSmpnSpeedLimit : public CSmpnPduBase {
 public:
  static constexpr unsigned char kType = 7;
  CSmpnSpeedLimit() : CSmpnPduBase(kType) {}
  CSmpnSpeedLimit(uint16_t aValue, uint32_t aSpeed) : CSmpnPduBase(kType), m_value(aValue), m_speed(aSpeed) {}

  uint16_t m_value = 0;
  uint32_t m_speed = 0;

 protected:
  void Fields(CPduFields& fields) override { fields.U16(m_value).U32(m_speed); }
};
