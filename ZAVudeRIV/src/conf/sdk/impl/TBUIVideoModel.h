#pragma once
// The process's one holder of the video module glue, shared by the video kit and its multi-video
// context. Created and released on the main thread.
#include <memory>

#include "ZAVudeRIV/src/conf/core/video/module/ConfVideoMoudle.h"

class TBUIVideoModel {
 public:
  // Creates the instance on first use, with the conference's video engine.
  static TBUIVideoModel* shareInstance();
  // Creates the instance on first use with an engine of the caller's (tests); an existing
  // instance is kept as it is.
  static TBUIVideoModel* shareInstanceWithEngine(const ConfVideoMoudle::AvModuleFactory& aMakeEngine);
  // The glue and its engine go with the instance.
  static void releaseInstance();

  ConfVideoMoudle* confVideoModule() const { return _confVideoModule.get(); }
  void unitModule() { _confVideoModule->unInitModule(); }

 private:
  explicit TBUIVideoModel(std::unique_ptr<ConfVideoMoudle> aModule) : _confVideoModule(std::move(aModule)) {}

  std::unique_ptr<ConfVideoMoudle> _confVideoModule;
};
