#pragma once
// Told after every change of the open-video list's content or order.
#include <memory>
#include <vector>

#include "DEVoviVIRER/src/conf/ui/video/ConfVideosInfoItem.h"

class TBVideoInfoChangeObserverDelegate {
 public:
  virtual ~TBVideoInfoChangeObserverDelegate() = default;
  virtual void confVideoInfoArrUpdate(const std::vector<ConfVideosInfoItem::Ptr>& aVideos) = 0;
};
