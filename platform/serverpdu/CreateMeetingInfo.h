#pragma once

#include <cstdint>

#include "platform/serverpdu/ServerAddr.h"

// The body of a create-meeting request; only the servers read its fields, so they are named by
// their place.
struct CreateMeetingInfo {
  uint32_t field1 = 0;
  CRtString field2;
  CRtString field3;
  CRtString field4;
  uint32_t field5 = 0;
  uint32_t field6 = 0;
  uint32_t field7 = 0;
  uint32_t field8 = 0;
  uint8_t field9 = 0;
  uint64_t field10 = 0;
  ServerAddrList field11;
  CRtString field12;
  CRtString field13;
};
