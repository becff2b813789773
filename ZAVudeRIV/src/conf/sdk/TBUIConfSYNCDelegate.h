#pragma once
// The presenter changed what the meeting is shown.
#include <cstdint>

class TBUIConfSYNCDelegate {
 public:
  virtual ~TBUIConfSYNCDelegate() = default;
  virtual bool TbConfNotification_showModule_hasSynchr_closeAllDocs(int64_t aModuleType, bool aSynchr,
                                                                     bool aNoDocLeft) {
    return false;
  }
};
