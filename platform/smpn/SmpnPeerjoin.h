/*
 * Carries one 64-bit user id behind the type byte; PDUs with the same layout derive from it and
 * pass their own type to the protected constructor.
 */
#pragma once

#include <cstdint>

#include "platform/smpn/SmpnPduBase.h"

// Session PDU 10: a peer joined the session.
class CSmpnPeerjoin : public CSmpnPduBase {
 public:
  static constexpr unsigned char kType = 10;
  CSmpnPeerjoin() : CSmpnPduBase(kType) {}

  uint64_t m_user_id = 0;

 protected:
  explicit CSmpnPeerjoin(unsigned char type) : CSmpnPduBase(type) {}
  void Fields(CPduFields& fields) override { fields.U64(m_user_id); }
};
