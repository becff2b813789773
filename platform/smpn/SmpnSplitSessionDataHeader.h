#pragma once

#include "platform/smpn/SmpnComboSessionData.h"

// Session PDU 14: the first piece of split session data; the layout of CSmpnComboSessionData.
class CSmpnSplitSessionDataHeader : public CSmpnComboSessionData {
 public:
  static constexpr unsigned char kType = 14;
  CSmpnSplitSessionDataHeader() : CSmpnComboSessionData(kType) {}
};
