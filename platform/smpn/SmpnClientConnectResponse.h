#pragma once

#include <cstdint>

#include "platform/smpn/SmpnPduBase.h"

// Session PDU 2: the session server's answer: its peer id, the result, its time and the data servers.
class CSmpnClientConnectResponse : public CSmpnPduBase {
 public:
  static constexpr unsigned char kType = 2;
  CSmpnClientConnectResponse() : CSmpnPduBase(kType) {}

  uint64_t m_server_peer_id = 0;
  uint32_t m_result = 0xFFFFFFFF;
  uint32_t m_server_time = 0;
  ServerAddrList m_data_servers;

 protected:
  void Fields(CPduFields& fields) override { fields.U64(m_server_peer_id).U32(m_result).U32(m_server_time).AddressList(m_data_servers); }
};
