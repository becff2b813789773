#pragma once
// The conference screen's one model of what can be watched: the open-video list with its
// watching state, a copy of the roster, and the user's two switches (own video shown, remote
// video received). Made by the video area when it is made and released with it. Main thread only.
#include <cstdint>
#include <memory>
#include <vector>

#include "DEVoviVIRER/src/conf/ui/video/ConfVideosContext.h"

struct TBUserInfo;

class KVideoUserModel {
 public:
  static KVideoUserModel* shareInstance();
  // The model if one exists, without making one.
  static KVideoUserModel* currentInstance();
  // The next shareInstance makes a fresh model with both switches on.
  static void releaseInstance();

  bool OnUserJoined(const std::shared_ptr<TBUserInfo>& aUser);
  // Replaces the entry with the same uid, moving it to the end; an unknown uid adds nothing.
  bool OnUserUpdate(const std::shared_ptr<TBUserInfo>& aUser);
  // Removes that very object.
  bool OnUserLeft(const std::shared_ptr<TBUserInfo>& aUser);
  std::shared_ptr<TBUserInfo> findUserInfo(uint16_t aUid) const;
  void unitModule();

  ConfVideosContext& confVideoContext() { return *_confVideoContext; }
  const std::vector<std::shared_ptr<TBUserInfo>>& userInfoArr() const { return _userInfoArr; }
  bool bLocalVideoShow() const { return _bLocalVideoShow; }
  void setBLocalVideoShow(bool aShow) { _bLocalVideoShow = aShow; }
  bool bRemoteVideoReceive() const { return _bRemoteVideoReceive; }
  void setBRemoteVideoReceive(bool aReceive) { _bRemoteVideoReceive = aReceive; }

 private:
  std::unique_ptr<ConfVideosContext> _confVideoContext = std::make_unique<ConfVideosContext>();
  std::vector<std::shared_ptr<TBUserInfo>> _userInfoArr;
  bool _bRemoteVideoReceive = true;
  bool _bLocalVideoShow = true;
};
