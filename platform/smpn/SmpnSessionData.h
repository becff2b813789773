#pragma once

#include "platform/smpn/SmpnPduBase.h"

// Session PDU 5: session data; the payload is the rest of the message.
class CSmpnSessionData : public CSmpnPduBase {
 public:
  static constexpr unsigned char kType = 5;
  CSmpnSessionData() : CSmpnPduBase(kType) {}
  // Keeps a duplicate of the chain; the caller keeps its own.
  explicit CSmpnSessionData(const CRtMessageBlock* chain) : CSmpnPduBase(kType) { m_payload.Keep(chain); }


  CRtMessageBlock* GetPayload() const { return m_payload.Get(); }

 protected:
  CSmpnPayload* Payload() override { return &m_payload; }

 private:
  CSmpnPayload m_payload;
};
