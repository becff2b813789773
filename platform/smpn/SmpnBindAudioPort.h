#pragma once

#include <cstdint>

#include "platform/smpn/SmpnPduBase.h"

// Session PDU 3: binds the data transport to the session and user. The client's join key follows
// the user id, so that the server gives the data transport only to the client the key was made for;
// a peer that reads the session and the user alone leaves it unread.
class CSmpnBindAudioPort : public CSmpnPduBase {
 public:
  static constexpr unsigned char kType = 3;
  CSmpnBindAudioPort() : CSmpnPduBase(kType) {}
  CSmpnBindAudioPort(const CRtString& aSessionId, uint64_t aUserId, const CRtString& aKey = {})
      : CSmpnPduBase(kType), m_session_id(aSessionId), m_user_id(aUserId), m_key(aKey) {}

  CRtString m_session_id;
  uint64_t m_user_id = 0;
  // Empty when the sender gave none.
  CRtString m_key;

 protected:
  explicit CSmpnBindAudioPort(unsigned char type) : CSmpnPduBase(type) {}
  void Fields(CPduFields& fields) override { BoundFields(fields).TrailingText(m_key); }
  CPduFields& BoundFields(CPduFields& fields) { return fields.Text(m_session_id).U64(m_user_id); }
};
