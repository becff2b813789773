#pragma once

#include <cstdint>

#include "platform/serverpdu/AIOPduBase.h"

// Server PDU 10003: a server leaves; the type alone.
class CUnRegisterServerPdu : public CAIOPduBase {
 public:
  static constexpr uint16_t kType = 10003;
  CUnRegisterServerPdu() : CAIOPduBase(kType) {}

 protected:
  void Fields(CPduFields&) override {}
};
