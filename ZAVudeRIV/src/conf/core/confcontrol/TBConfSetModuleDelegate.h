#pragma once
// What the settings module asks of the settings kit: whether the own camera runs, and where a
// chosen video quality goes.

class TBConfSetModuleDelegate {
 public:
  virtual ~TBConfSetModuleDelegate() = default;
  virtual bool TBConfSetModuleDelegate_isCaptureRunning() { return false; }
  // 0 low, 1 medium, 2 high.
  virtual void TBConfSetModuleDelegate_setVideoQuality(unsigned quality) {}
};
