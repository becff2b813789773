#pragma once
// What the multi-video context tells the video kit: remote videos that can be watched now or no
// more, and the share or scanner view that comes and goes.
#include <cstdint>
#include <memory>

#include "ZAVudeRIV/src/conf/core/confcontrol/TBUserInfo.h"

class VideoSupportView;

class VideoDelegate {
 public:
  virtual ~VideoDelegate() = default;
  virtual void VideoDelegate_UserVideoOpen_Channel(const std::shared_ptr<TBUserInfo>& aUser, int64_t aChannel) {}
  virtual void VideoDelegate_UserVideoClose_Channel(const std::shared_ptr<TBUserInfo>& aUser, int64_t aChannel) {}
  virtual void VideoDelegate_addVideoView(const std::shared_ptr<VideoSupportView>& aView) {}
  virtual void VideoDelegate_removeVideoView(const std::shared_ptr<VideoSupportView>& aView) {}
};
