#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "ZAVudeRIV/src/conf/core/video/view/VideoSupportView.h"

// The support views of the remote videos, in the order they were added, and the one local
// support view. Every look-up returns the first match in order.
class VideoViewManager {
 public:
  using SupportView = std::shared_ptr<VideoSupportView>;

  VideoViewManager();
  ~VideoViewManager();
  VideoViewManager(const VideoViewManager&) = delete;
  VideoViewManager& operator=(const VideoViewManager&) = delete;

  void setLocalVideoView(const SupportView& aView);
  const SupportView& localSupportView() const { return _localSupportView; }
  void addVideoView(const SupportView& aView);
  void removeVideoView(const SupportView& aView);
  const std::vector<SupportView>& videoViews() const { return _arrPlayerVideos; }

  SupportView findVideoByUid_ChannelID_MediaDataType(uint16_t aUid, int64_t aChannelID, uint64_t aMediaDataType) const;
  SupportView findVideoByUid_ChannelID(uint16_t aUid, int64_t aChannelID) const;
  SupportView findVideoByUid(uint16_t aUid) const;
  SupportView findNOUidSupportViewInContainer() const;
  SupportView findUidSupportViewInContainer() const;
  void unInitModule();

 private:
  std::vector<SupportView> _arrPlayerVideos;
  SupportView _localSupportView;
};
