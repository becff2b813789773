#pragma once
// Where the view of the application share or the video scanner goes (the annotation kit).
#include <memory>

class VideoSupportView;

class UIVideoViewOutPutDelegate {
 public:
  virtual ~UIVideoViewOutPutDelegate() = default;
  virtual void UIVideoViewOutPut_addVideoView(const std::shared_ptr<VideoSupportView>& aView) {}
  virtual void UIVideoViewOutPut_removeVideoView(const std::shared_ptr<VideoSupportView>& aView) {}
};
