/*
 * Sends a u32, one address and a u8 through a single field walk.
 */
#pragma once

#include <cstdint>

#include "platform/serverpdu/AIOPduBase.h"

// Server PDU 11002: answer to a messaging server's ping.
class CImPingResponse : public CAIOPduBase {
 public:
  static constexpr uint16_t kType = 11002;
  CImPingResponse() : CAIOPduBase(kType) {}

  // Starts as the failure code 10001, so success must be set explicitly.
  uint32_t m_value1 = 10001;
  ServerAddr m_address;
  uint8_t m_value2 = 0;

 protected:
  void Fields(CPduFields& fields) override {
    fields.U32(m_value1).Address(m_address).U8(m_value2);
  }
};
