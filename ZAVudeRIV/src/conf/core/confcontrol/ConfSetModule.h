#pragma once
// The model behind the settings list: whether the camera quality may change, whether the local
// user follows the presenter's view and may change that, and where a chosen quality goes.
#include <memory>

#include "ZAVudeRIV/src/conf/core/confcontrol/TBConfSetModuleDelegate.h"

class ConferenceContext;

class ConfSetModule {
 public:
  // The context is not kept alive by the module and must outlive it.
  static std::shared_ptr<ConfSetModule> initWithConfModule(ConferenceContext* confModule);
  explicit ConfSetModule(ConferenceContext* confModule) : confModule_(confModule) {}

  // The camera quality may change only while the own camera runs.
  bool cameraSegmentControlEnabled();
  bool syncSwitchSetOn();
  // The presenter always follows itself; while the meeting is synchronised only the host may
  // stop following.
  bool syncSwitchSetEnabled();
  // Refused when the roster's roles do not allow the change, whatever the switch showed.
  void conferenceSyncTurnOnOff(bool on);
  void setVideoQuality(unsigned quality);

  std::shared_ptr<TBConfSetModuleDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(std::weak_ptr<TBConfSetModuleDelegate> delegate) { delegate_ = std::move(delegate); }

 private:
  ConferenceContext* confModule_;
  std::weak_ptr<TBConfSetModuleDelegate> delegate_;
};
