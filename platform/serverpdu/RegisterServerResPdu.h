/*
 * Carries one u32, the same layout as PDUs 10004 and 10005, so only the type tells them apart.
 */
#pragma once

#include <cstdint>

#include "platform/serverpdu/AIOPduBase.h"

// Server PDU 10002: answer to a server registration.
class CRegisterServerResPdu : public CAIOPduBase {
 public:
  static constexpr uint16_t kType = 10002;
  CRegisterServerResPdu() : CAIOPduBase(kType) {}

  uint32_t m_value1 = 0;

 protected:
  void Fields(CPduFields& fields) override {
    fields.U32(m_value1);
  }
};
