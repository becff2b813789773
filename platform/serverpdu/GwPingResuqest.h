/*
 * Lays out a u32 pair and a text, and serves as the base of the longer ping.
 */
#pragma once

#include <cstdint>

#include "platform/serverpdu/AIOPduBase.h"

// Server PDU 11003: a gateway's ping.
class CGwPingResuqest : public CAIOPduBase {
 public:
  static constexpr uint16_t kType = 11003;
  CGwPingResuqest() : CAIOPduBase(kType) {}

  uint32_t m_first = 0;
  uint32_t m_second = 0;
  CRtString m_text1;

 protected:
  // Lets a derived ping pass its own type while keeping these fields as its prefix.
  explicit CGwPingResuqest(uint16_t type) : CAIOPduBase(type) {}
  void Fields(CPduFields& fields) override { fields.Pair(m_first, m_second).Text(m_text1); }
};
