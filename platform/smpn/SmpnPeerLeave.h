#pragma once

#include "platform/smpn/SmpnPeerjoin.h"

// Session PDU 16: a peer left the session; the layout of CSmpnPeerjoin.
class CSmpnPeerLeave : public CSmpnPeerjoin {
 public:
  static constexpr unsigned char kType = 16;
  CSmpnPeerLeave() : CSmpnPeerjoin(kType) {}
};
