/*
 * Sends two u32 values and a u8, always 9 bytes after the type, since no field here varies in
 * length.
 */
#pragma once

#include <cstdint>

#include "platform/serverpdu/AIOPduBase.h"

// Server PDU 11001: a messaging server's ping.
class CImPingRequest : public CAIOPduBase {
 public:
  static constexpr uint16_t kType = 11001;
  CImPingRequest() : CAIOPduBase(kType) {}

  uint32_t m_first = 0;
  uint32_t m_second = 0;
  uint8_t m_value1 = 0;

 protected:
  void Fields(CPduFields& fields) override {
    fields.U32(m_first).U32(m_second).U8(m_value1);
  }
};
