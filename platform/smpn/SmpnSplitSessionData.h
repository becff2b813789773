#pragma once

#include <cstdint>

#include "platform/smpn/SmpnPduBase.h"

// Session PDU 15: a further piece of split session data; a byte, then the payload.
class CSmpnSplitSessionData : public CSmpnPduBase {
 public:
  static constexpr unsigned char kType = 15;
  CSmpnSplitSessionData() : CSmpnPduBase(kType) {}

  CRtMessageBlock* GetPayload() const { return m_payload.Get(); }

  uint8_t m_value1 = 0;

 protected:
  void Fields(CPduFields& fields) override { fields.U8(m_value1); }
  CSmpnPayload* Payload() override { return &m_payload; }

 private:
  CSmpnPayload m_payload;
};
