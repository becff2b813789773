/*
 * Runs the check as a chain of one-shot timers, in which each check sets up the next. Depending on
 * the configuration, a check either passes counts to the conference context or compares the two
 * rates itself; only the second way touches the loss and normal counters.
 */
#include "ZAVudeRIV/src/conf/core/confcontrol/VideoBitrateCheckModule.h"

#include "ZAVudeRIV/src/conf/core/confcontrol/ConferenceContext.h"
#include "ZAVudeRIV/src/conf/core/confcontrol/VideoBitrateCheckModuleDelegate.h"
#include "ZAVudeRIV/src/conf/sdk/impl/VideoUIModuleConfig.h"

namespace {

constexpr int64_t kBitrateCheckFirstDelayMillis = 5000, kBitrateCheckIntervalMillis = 1000;
constexpr int64_t kStableRatePercent = 80;

}  // namespace

void VideoBitrateCheckModule::startNetCheck() { scheduleCheck(kBitrateCheckFirstDelayMillis); }

void VideoBitrateCheckModule::stopNetCheck() { _checkTimer.reset(); }

void VideoBitrateCheckModule::scheduleCheck(int64_t aDelayMillis) {
  _checkTimer = oskit::Timer::scheduled(aDelayMillis, false, [this] { check(); });
}

void VideoBitrateCheckModule::check() {
  if (_confModule && _videoConfigure && _videoConfigure->isSupportMuiltVideos()) {
    const ConfAutoAdjustBitrateConfig& counts = _videoConfigure->confAutoAdjustBitrateConfig;
    _confModule->checkBitrateDownStreamCount_DropCount_NoDropCount_UpStreamCount_DropCount_NoDropCount_StepBitrate(
        counts.downStaticCount(), counts.downDropStaticCount(), counts.downContinousNoDropStaticsCount(),
        counts.upStaticCount(), counts.upDropStaticCount(), counts.upContinousNoDropStaticsCount(),
        counts.stepBitrate());
  } else if (_confModule) {
    checkRates();
  }
  // Set after the work, so the second counts from the end of a check. Without this line the checks
  // would stop after the first.
  scheduleCheck(kBitrateCheckIntervalMillis);
}

void VideoBitrateCheckModule::checkRates() {
  const int64_t up = _confModule->upRate(), down = _confModule->downdRate();
  if (up < kStableRatePercent || down < kStableRatePercent) {
    _normalCount = 0;
    // The old count is compared, so the second low check in a row raises the tip and further ones
    // do not. With up at 75 and down at 95, the first check only counts and the second calls the
    // delegate.
    if (_lossCount++ == 1 && _delegate) _delegate->VideoBitrateCheckModuleDelegate_ShowNetStable();
  } else if (up > kStableRatePercent && down > kStableRatePercent) {
    // A rate of exactly 80 with the other at 80 or more enters neither branch and leaves both
    // counters alone.
    _lossCount = 0;
    if (_normalCount++ == 1) {
      _normalCount = 0;
      if (_delegate) _delegate->VideoBitrateCheckModuleDelegate_DismissNetStable();
    }
  }
}
