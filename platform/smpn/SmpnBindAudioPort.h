#pragma once

#include <cstdint>

#include "platform/smpn/SmpnPduBase.h"

// Session PDU 3: binds the data transport to the session and user.
class CSmpnBindAudioPort : public CSmpnPduBase {
 public:
  static constexpr unsigned char kType = 3;
  CSmpnBindAudioPort() : CSmpnPduBase(kType) {}
  CSmpnBindAudioPort(const CRtString& aSessionId, uint64_t aUserId)
      : CSmpnPduBase(kType), m_session_id(aSessionId), m_user_id(aUserId) {}

  CRtString m_session_id;
  uint64_t m_user_id = 0;

 protected:
  explicit CSmpnBindAudioPort(unsigned char type) : CSmpnPduBase(type) {}
  void Fields(CPduFields& fields) override { fields.Text(m_session_id).U64(m_user_id); }
};
