#pragma once
// The process-wide holder of the annotation settings.
#include <memory>

#include "ZAVudeRIV/src/conf/sdk/impl/AntConfig.h"

class TBUIAntModel {
 public:
  // Made on first use; releasing drops it, so the next use starts from fresh settings.
  static TBUIAntModel& shareInstance();
  static void releaseInstance();

  AntConfig& antConfig() { return *antConfig_; }

 private:
  TBUIAntModel() : antConfig_(std::make_unique<AntConfig>()) {}

  std::unique_ptr<AntConfig> antConfig_;
};
