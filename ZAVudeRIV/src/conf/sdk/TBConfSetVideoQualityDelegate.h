#pragma once
// Where the settings kit takes the state of the own camera and sends a chosen video quality (the
// conference module kit).

class TBConfSetVideoQualityDelegate {
 public:
  virtual ~TBConfSetVideoQualityDelegate() = default;
  virtual bool TBConfSetVideoQuality_isCaptureRunning() { return false; }
  // 0 low, 1 medium, 2 high.
  virtual void TBConfSetVideoQuality_setVideoQuality(unsigned quality) {}
};
