/*
 * Reports a single u32, so its fields are always 4 bytes and the value is 0 until a sender sets
 * it.
 */
#pragma once

#include <cstdint>

#include "platform/serverpdu/AIOPduBase.h"

// Server PDU 10005: a server load report.
class CUpdateSVRLoadPdu : public CAIOPduBase {
 public:
  static constexpr uint16_t kType = 10005;
  CUpdateSVRLoadPdu() : CAIOPduBase(kType) {}

  uint32_t m_value1 = 0;

 protected:
  void Fields(CPduFields& fields) override {
    fields.U32(m_value1);
  }
};
