#pragma once
// Records a conference's data-tree traffic into a ".tbrx" file.

#include <string>

#include "platform/network/RtReferenceControl.h"
#include "platform/sdemp/SdempData.h"

class ISdempRecorder : public IRtReferenceControl {
 public:
  virtual ~ISdempRecorder() = default;
  // 0, 10015 when already in that state, 101 when the file cannot be opened.
  virtual int SetRecord(bool aOn, const std::string& aFileName) = 0;
  virtual void RecordUpdate(SdempData* aUpdate, bool aLocal) = 0;
  virtual void RecordList(uint8_t aKind, const SdempDataList& aList) = 0;
};
