#pragma once
// The video kit's network check, once a second from 5 s after the join, on the main run loop.
// With several videos it hands the kit's bitrate-adjustment counts to the engine's bitrate check;
// with one it watches the delivery rates up and down and tells when the network became unstable
// (a rate below 80 %) and when it is stable again (both above).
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
  void checkRates();

  std::unique_ptr<oskit::Timer> _checkTimer;
  int64_t _lossCount = 0;
  int64_t _normalCount = 0;
};
