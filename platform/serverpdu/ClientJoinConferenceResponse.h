#pragma once

#include <cstdint>

#include "platform/serverpdu/AIOPduBase.h"

// Server PDU 20002: the access server's answer to a join: the data servers that host the conference.
class CClientJoinConferenceResponse : public CAIOPduBase {
 public:
  static constexpr uint16_t kType = 20002;
  CClientJoinConferenceResponse() : CAIOPduBase(kType) {}

  uint32_t result = 0;
  uint8_t m_value1 = 0;
  ServerAddrList data_servers;

 protected:
  void Fields(CPduFields& fields) override {
    fields.U32(result).U8(m_value1).AddressList(data_servers);
  }
};
