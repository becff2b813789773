#pragma once
// The video kit's network check: while a meeting runs with several videos, it hands the kit's
// bitrate-adjustment counts to the engine's bitrate check once a second, starting 5 s after the
// join. Runs on the main run loop.
#include <memory>

#include "oskit/foundation/Timer.h"

class ConferenceContext;
class VideoBitrateCheckModuleDelegate;
class VideoUIModuleConfig;

class VideoBitrateCheckModule {
 public:
  // The context and the configuration are not owned and must outlive the check.
  explicit VideoBitrateCheckModule(ConferenceContext* aContext) : _confModule(aContext) {}

  void setVideoUIModuleConfig(const VideoUIModuleConfig* aConfig) { _videoConfigure = aConfig; }
  // Not owned; null stops the tips.
  void setVideoBitrateCheckDelegate(VideoBitrateCheckModuleDelegate* aDelegate) { _delegate = aDelegate; }
  VideoBitrateCheckModuleDelegate* videoBitrateCheckDelegate() const { return _delegate; }

  // The first check 5 s from now, replacing a pending one.
  void startNetCheck();
  void stopNetCheck();
  bool isChecking() const { return _checkTimer && _checkTimer->isValid(); }

 private:
  void scheduleCheck(int64_t aDelayMillis);
  void check();

  ConferenceContext* _confModule;
  const VideoUIModuleConfig* _videoConfigure = nullptr;
  VideoBitrateCheckModuleDelegate* _delegate = nullptr;
  std::unique_ptr<oskit::Timer> _checkTimer;
};
