#pragma once

#include <cstdint>

#include "platform/serverpdu/AIOPduBase.h"

// Server PDU 10016: the top server of a conference moved.
class CTopConfServerChanged : public CAIOPduBase {
 public:
  static constexpr uint16_t kType = 10016;
  CTopConfServerChanged() : CAIOPduBase(kType) {}

  CRtString m_text1;
  uint64_t m_value1 = 0;
  ServerAddrList m_addresses;

 protected:
  void Fields(CPduFields& fields) override {
    fields.Text(m_text1).U64(m_value1).AddressList(m_addresses);
  }
};
