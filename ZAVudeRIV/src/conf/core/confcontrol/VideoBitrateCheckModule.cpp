#include "ZAVudeRIV/src/conf/core/confcontrol/VideoBitrateCheckModule.h"

#include "ZAVudeRIV/src/conf/core/confcontrol/ConferenceContext.h"
#include "ZAVudeRIV/src/conf/sdk/impl/VideoUIModuleConfig.h"

namespace {

constexpr int64_t kBitrateCheckFirstDelayMillis = 5000, kBitrateCheckIntervalMillis = 1000;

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
        counts.downStaticCount, counts.downDropStaticCount, counts.downContinousNoDropStaticsCount,
        counts.upStaticCount, counts.upDropStaticCount, counts.upContinousNoDropStaticsCount, counts.stepBitrate);
  }
  scheduleCheck(kBitrateCheckIntervalMillis);
}
