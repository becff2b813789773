/*
 * Moves eleven fields in the order the chain in Fields gives, which is the wire order, so
 * reordering it breaks peers.
 */
#pragma once

#include <cstdint>

#include "platform/serverpdu/AIOPduBase.h"

// Server PDU 10017: a database query for a client.
class CClientDBQuery : public CAIOPduBase {
 public:
  static constexpr uint16_t kType = 10017;
  CClientDBQuery() : CAIOPduBase(kType) {}

  uint8_t m_value1 = 0;
  uint32_t m_value2 = 0;
  uint32_t m_value3 = 0;
  CRtString m_text1;
  CRtString m_text2;
  CRtString m_text3;
  CRtString m_text4;
  CRtString m_text5;
  CRtString m_text6;
  uint64_t m_value4 = 0;
  CRtString m_text7;

 protected:
  void Fields(CPduFields& fields) override {
    // The u64 sits between the sixth and seventh texts. With all texts empty the fields take 31
    // bytes: 1+4+4+12+8+2.
    fields.U8(m_value1).U32(m_value2).U32(m_value3).Text(m_text1).Text(m_text2).Text(m_text3).Text(m_text4).Text(m_text5).Text(m_text6).U64(m_value4).Text(m_text7);
  }
};
