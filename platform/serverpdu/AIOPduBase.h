#pragma once

#include <cstdint>

#include "platform/serverpdu/PduBase.h"
#include "platform/serverpdu/PduFields.h"

// A server PDU: a u16 type, then a body whose fields each class lists once in Fields.
class CAIOPduBase : public CPduBaseEx<uint16_t> {
 public:
  explicit CAIOPduBase(uint16_t type) : CPduBaseEx<uint16_t>(type) {}

  RtResult Encode(CRtMessageBlock& block) override;
  RtResult Decode(CRtMessageBlock& block) override;
  uint32_t GetLength() override;

 protected:
  virtual void Fields(CPduFields& fields) = 0;
};
