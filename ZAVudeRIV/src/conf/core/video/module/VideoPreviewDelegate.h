#pragma once
// The receiver of the camera's pictures, called on the camera's queue.
#include <memory>

namespace oskit::device {
class CMSampleBuffer;
}

class VideoPreviewDelegate {
 public:
  virtual ~VideoPreviewDelegate() = default;
  virtual void videoPreviewDelegate_didOutputSampleBuffer(const std::shared_ptr<oskit::device::CMSampleBuffer>& aSampleBuffer) {}
};
