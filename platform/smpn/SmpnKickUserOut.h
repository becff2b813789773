#pragma once

#include "platform/smpn/SmpnPeerjoin.h"

// Session PDU 11: a user is put out of the session; the layout of CSmpnPeerjoin.
class CSmpnKickUserOut : public CSmpnPeerjoin {
 public:
  static constexpr unsigned char kType = 11;
  CSmpnKickUserOut() : CSmpnPeerjoin(kType) {}
};
