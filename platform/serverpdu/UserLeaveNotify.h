/*
 * Alternates texts and numbers: text, u16, text, u32. Both text lengths shift what follows, and
 * the fields take 10 bytes when the texts are empty.
 */
#pragma once

#include <cstdint>

#include "platform/serverpdu/AIOPduBase.h"

// Server PDU 10019: a user left a meeting.
class CUserLeaveNotify : public CAIOPduBase {
 public:
  static constexpr uint16_t kType = 10019;
  CUserLeaveNotify() : CAIOPduBase(kType) {}

  CRtString m_text1;
  uint16_t m_value1 = 0;
  CRtString m_text2;
  uint32_t m_value2 = 0;

 protected:
  void Fields(CPduFields& fields) override {
    fields.Text(m_text1).U16(m_value1).Text(m_text2).U32(m_value2);
  }
};
