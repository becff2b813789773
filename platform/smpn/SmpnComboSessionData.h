#pragma once

#include <cstdint>

#include "platform/smpn/SmpnPduBase.h"

// Session PDU 13: combined session data of the servers; a byte, a u16, then the payload.
class CSmpnComboSessionData : public CSmpnPduBase {
 public:
  static constexpr unsigned char kType = 13;
  CSmpnComboSessionData() : CSmpnPduBase(kType) {}

  CRtMessageBlock* GetPayload() const { return m_payload.Get(); }

  uint8_t m_value1 = 0;
  uint16_t m_value2 = 0;

 protected:
  explicit CSmpnComboSessionData(unsigned char type) : CSmpnPduBase(type) {}
  void Fields(CPduFields& fields) override { fields.U8(m_value1).U16(m_value2); }
  CSmpnPayload* Payload() override { return &m_payload; }

 private:
  CSmpnPayload m_payload;
};
