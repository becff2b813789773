/*
 * Lays out a text, a u32, a u16 and a closing text through one Fields chain that writing, reading
 * and length counting share; empty texts leave 10 bytes.
 */
#pragma once

#include <cstdint>

#include "platform/serverpdu/AIOPduBase.h"

// Server PDU 10018: answer to a database query.
class CClientDBQueryResponse : public CAIOPduBase {
 public:
  static constexpr uint16_t kType = 10018;
  CClientDBQueryResponse() : CAIOPduBase(kType) {}

  CRtString m_text1;
  uint32_t m_value1 = 0;
  uint16_t m_value2 = 0;
  CRtString m_text2;

 protected:
  void Fields(CPduFields& fields) override {
    fields.Text(m_text1).U32(m_value1).U16(m_value2).Text(m_text2);
  }
};
