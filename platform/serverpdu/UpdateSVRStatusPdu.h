/*
 * Reports a single u32 in the same form as the load report; a receiver must go by the type to read
 * its meaning.
 */
#pragma once

#include <cstdint>

#include "platform/serverpdu/AIOPduBase.h"

// Server PDU 10004: a server status report.
class CUpdateSVRStatusPdu : public CAIOPduBase {
 public:
  static constexpr uint16_t kType = 10004;
  CUpdateSVRStatusPdu() : CAIOPduBase(kType) {}

  uint32_t m_value1 = 0;

 protected:
  void Fields(CPduFields& fields) override {
    fields.U32(m_value1);
  }
};
