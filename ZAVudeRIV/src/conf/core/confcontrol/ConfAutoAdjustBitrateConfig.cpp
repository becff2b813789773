/*
 * Replaces the seven values of the bitrate check in one call, over defaults and single setters
 * alike. Nothing is checked or clamped, so zero or negative counts are kept. All seven share one
 * type, so swapped arguments still compile.
 */
#include "ZAVudeRIV/src/conf/core/confcontrol/ConfAutoAdjustBitrateConfig.h"

void ConfAutoAdjustBitrateConfig::
    adjustBitrateConfig_downDropStaticCount_downContinousNoDropStaticsCount_upStaticCount_upDropStaticCount_upContinousNoDropStaticsCount_stepBitrate(
        int64_t aDownStaticCount, int64_t aDownDropStaticCount, int64_t aDownContinousNoDropStaticsCount,
        int64_t aUpStaticCount, int64_t aUpDropStaticCount, int64_t aUpContinousNoDropStaticsCount,
        int64_t aStepBitrate) {
  _downStaticCount = aDownStaticCount;
  _downDropStaticCount = aDownDropStaticCount;
  _downContinousNoDropStaticsCount = aDownContinousNoDropStaticsCount;
  _upStaticCount = aUpStaticCount;
  _upDropStaticCount = aUpDropStaticCount;
  _upContinousNoDropStaticsCount = aUpContinousNoDropStaticsCount;
  _stepBitrate = aStepBitrate;
}
