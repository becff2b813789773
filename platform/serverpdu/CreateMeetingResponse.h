/*
 * Puts a text ahead of a u32, so the number's offset depends on the text: a 3-byte text takes 5
 * bytes before it.
 */
#pragma once

#include <cstdint>

#include "platform/serverpdu/AIOPduBase.h"

// Server PDU 10015: answer to a meeting creation.
class CCreateMeetingResponse : public CAIOPduBase {
 public:
  static constexpr uint16_t kType = 10015;
  CCreateMeetingResponse() : CAIOPduBase(kType) {}

  CRtString m_text1;
  uint32_t m_value1 = 0;

 protected:
  void Fields(CPduFields& fields) override {
    fields.Text(m_text1).U32(m_value1);
  }
};
