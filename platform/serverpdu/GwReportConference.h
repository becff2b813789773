/*
 * Carries a counted list of u32 values; three values take 14 bytes, and encoding fails above 65535
 * values, the u16 count's limit.
 */
#pragma once

#include <cstdint>
#include <vector>

#include "platform/serverpdu/AIOPduBase.h"

// Server PDU 30003: a gateway reports its conferences.
class CGwReportConference : public CAIOPduBase {
 public:
  static constexpr uint16_t kType = 30003;
  CGwReportConference() : CAIOPduBase(kType) {}

  std::vector<uint32_t> m_values;

 protected:
  void Fields(CPduFields& fields) override {
    fields.U32List(m_values);
  }
};
