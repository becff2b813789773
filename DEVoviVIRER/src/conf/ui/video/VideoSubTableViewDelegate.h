/*
 * Passes the video picked in the list on to the list's owner.
 */
#pragma once
#include "DEVoviVIRER/src/conf/ui/video/ConfVideosInfoItem.h"

class VideoSubTableViewDelegate {
 public:
  virtual ~VideoSubTableViewDelegate() = default;
  virtual void VideoSubTableViewDelegate_selectVideo(const ConfVideosInfoItem::Ptr& aItem) = 0;
};
