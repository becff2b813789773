#pragma once

#include <cstdint>

#include "platform/serverpdu/AIOPduBase.h"

// Server PDU 20001: a client asks the access server where a conference is hosted.
class CClientJoinConferenceRequest : public CAIOPduBase {
 public:
  static constexpr uint16_t kType = 20001;
  CClientJoinConferenceRequest() : CAIOPduBase(kType) {}
  CClientJoinConferenceRequest(uint32_t aSiteId, const CRtString& aSiteName, const CRtString& aSessionId,
                               const CRtString& aKey, uint16_t aUid)
      : CAIOPduBase(kType), siteid(aSiteId), sitename(aSiteName), sessionid(aSessionId), key(aKey), uid(aUid) {}

  uint32_t siteid = 0;
  CRtString sitename;
  CRtString sessionid;
  CRtString key;
  uint16_t uid = 0;  // the low 16 bits of the user id

 protected:
  void Fields(CPduFields& fields) override {
    fields.U32(siteid).Text(sitename).Text(sessionid).Text(key).U16(uid);
  }
};
