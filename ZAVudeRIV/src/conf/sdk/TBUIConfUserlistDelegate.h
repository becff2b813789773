#pragma once
// What the app hears from the roster kit.
class TBUIConfUserlistDelegate {
 public:
  virtual ~TBUIConfUserlistDelegate() = default;
  // True: the own camera was just requested and the local video should show; false: stopped.
  virtual void TBUIConfUserlistDelegate_showLocalVideo(bool aShow) {}
};
