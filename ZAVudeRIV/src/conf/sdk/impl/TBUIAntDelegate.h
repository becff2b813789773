#pragma once

// The app's side of the application-share kit.
class TBUIAntDelegate {
 public:
  virtual ~TBUIAntDelegate() = default;
  // Part of the shared application is hidden on the presenter's side.
  virtual void TBUIAntDelegate_OnAsAntASContentPartialHiding() {}
};
