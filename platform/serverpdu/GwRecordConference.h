/*
 * Carries two texts and nothing else; each has its own length, so an empty first text still leaves
 * the second readable.
 */
#pragma once

#include <cstdint>

#include "platform/serverpdu/AIOPduBase.h"

// Server PDU 30004: a gateway records a conference.
class CGwRecordConference : public CAIOPduBase {
 public:
  static constexpr uint16_t kType = 30004;
  CGwRecordConference() : CAIOPduBase(kType) {}

  CRtString m_text1;
  CRtString m_text2;

 protected:
  void Fields(CPduFields& fields) override {
    fields.Text(m_text1).Text(m_text2);
  }
};
