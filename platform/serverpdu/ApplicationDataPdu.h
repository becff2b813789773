#pragma once

#include <cstdint>
#include <vector>

#include "platform/serverpdu/AIOPduBase.h"

// Server PDU 10007: application bytes behind a u32 length. Decoding fails when fewer bytes than
// the length announces are there, before anything is made for them.
class CApplicationDataPdu : public CAIOPduBase {
 public:
  static constexpr uint16_t kType = 10007;
  CApplicationDataPdu() : CAIOPduBase(kType) {}

  std::vector<char> m_data;

 protected:
  void Fields(CPduFields& fields) override { fields.Bytes32(m_data); }
};
