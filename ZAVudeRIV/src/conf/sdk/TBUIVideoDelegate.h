/*
 * Reports video and roster events to a screen through callbacks with empty default bodies, so a
 * receiver overrides just those it needs. Open, close and rename events carry the roster entry,
 * while the two own camera events carry the bare uid.
 */
#pragma once
// What the video kit tells the screens; every callback is optional.
#include <cstdint>
#include <memory>
#include <string>

#include "ZAVudeRIV/src/conf/core/confcontrol/TBUserInfo.h"

class TBUIVideoDelegate {
 public:
  // Codes of TBUIVideoDelegate_ShowTip.
  static constexpr int64_t kTipNetworkUnstable = 1, kTipNetworkStable = 2, kTipCameraClosedNoBitrate = 3,
                           kTipVideoRejectedByHost = 4;

  // Virtual, so deleting an implementation through this base type runs its own destructor.
  virtual ~TBUIVideoDelegate() = default;
  // The channel has the type that the video kit's bind and play operations take, so it can be
  // passed on together with the user's uid.
  virtual void TBUIVideoDelegate_UserVideoOpen_Channel(const std::shared_ptr<TBUserInfo>& aUser, int64_t aChannel) {}
  virtual void TBUIVideoDelegate_UserVideoClose_Channel(const std::shared_ptr<TBUserInfo>& aUser, int64_t aChannel) {}
  virtual void TBUIVideoDelegate_UserVideoNameChanged_ChannelID(const std::shared_ptr<TBUserInfo>& aUser,
                                                                int64_t aChannel) {}
  virtual void TBUIVideoDelegate_ShowTip(int64_t aCode) {}
  virtual void TBUIVideoDelegate_LocalCameraEnable_Channel(uint16_t aOwnUid, int64_t aChannel) {}
  virtual void TBUIVideoDelegate_LocalCameraDisable_Channel(uint16_t aOwnUid, int64_t aChannel) {}
  virtual void TBUIVideoDelegate_OnUserJoined_DisplayName(const std::shared_ptr<TBUserInfo>& aUser,
                                                          const std::string& aName) {}
  virtual void TBUIVideoDelegate_OnUserLeft_DisplayName(const std::shared_ptr<TBUserInfo>& aUser,
                                                        const std::string& aName) {}
};
