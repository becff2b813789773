#pragma once
// The counts the media manager's bitrate check runs on, as the video kit's configuration holds
// them; the defaults are those the conference was tuned with.
#include <cstdint>

class ConfAutoAdjustBitrateConfig {
 public:
  // All seven at once, in the order the engine's bitrate check takes them.
  void adjustBitrateConfig_downDropStaticCount_downContinousNoDropStaticsCount_upStaticCount_upDropStaticCount_upContinousNoDropStaticsCount_stepBitrate(
      int64_t aDownStaticCount, int64_t aDownDropStaticCount, int64_t aDownContinousNoDropStaticsCount,
      int64_t aUpStaticCount, int64_t aUpDropStaticCount, int64_t aUpContinousNoDropStaticsCount,
      int64_t aStepBitrate);

  int64_t downStaticCount() const { return _downStaticCount; }
  void setDownStaticCount(int64_t aCount) { _downStaticCount = aCount; }
  int64_t downDropStaticCount() const { return _downDropStaticCount; }
  void setDownDropStaticCount(int64_t aCount) { _downDropStaticCount = aCount; }
  int64_t downContinousNoDropStaticsCount() const { return _downContinousNoDropStaticsCount; }
  void setDownContinousNoDropStaticsCount(int64_t aCount) { _downContinousNoDropStaticsCount = aCount; }
  int64_t upStaticCount() const { return _upStaticCount; }
  void setUpStaticCount(int64_t aCount) { _upStaticCount = aCount; }
  int64_t upDropStaticCount() const { return _upDropStaticCount; }
  void setUpDropStaticCount(int64_t aCount) { _upDropStaticCount = aCount; }
  int64_t upContinousNoDropStaticsCount() const { return _upContinousNoDropStaticsCount; }
  void setUpContinousNoDropStaticsCount(int64_t aCount) { _upContinousNoDropStaticsCount = aCount; }
  int64_t stepBitrate() const { return _stepBitrate; }
  void setStepBitrate(int64_t aBitrate) { _stepBitrate = aBitrate; }

 private:
  int64_t _downStaticCount = 8;
  int64_t _downDropStaticCount = 2;
  int64_t _downContinousNoDropStaticsCount = 30;
  int64_t _upStaticCount = 8;
  int64_t _upDropStaticCount = 2;
  int64_t _upContinousNoDropStaticsCount = 16;
  int64_t _stepBitrate = 8;
};
