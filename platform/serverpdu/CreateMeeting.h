/*
 * Hands its whole body to CPduFields::Meeting, which sets the wire order; that order differs from
 * the member order in CreateMeetingInfo.
 */
#pragma once

#include <cstdint>

#include "platform/serverpdu/AIOPduBase.h"
#include "platform/serverpdu/CreateMeetingInfo.h"

// Server PDU 10014: creation of a meeting.
class CCreateMeeting : public CAIOPduBase {
 public:
  static constexpr uint16_t kType = 10014;
  CCreateMeeting() : CAIOPduBase(kType) {}

  CreateMeetingInfo m_info;

 protected:
  void Fields(CPduFields& fields) override {
    fields.Meeting(m_info);
  }
};
