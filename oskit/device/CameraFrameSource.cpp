/*
 * Passes test pictures to the frame handler through the main queue, counting those delivered and
 * dropping those that find the session stopped.
 */
#include "oskit/device/CameraFrameSource.h"

#include "oskit/foundation/MainQueue.h"

namespace oskit::device {

void CameraFrameSource::startRunning() {
  if (running_) return;
  running_ = true;
  ++starts_;
}

void CameraFrameSource::feedFrame(std::shared_ptr<ui::UIImage> frame) {
  if (!running_) return;  // a stopped camera sees nothing
  // A queued frame does not keep the session alive.
  std::weak_ptr<CameraFrameSource> weak = weak_from_this();
  MainQueue::async([weak, frame = std::move(frame)] {
    auto source = weak.lock();
    if (!source || !source->running_ || !source->handler_) return;
    ++source->delivered_;
    // Copied, so the handler may replace itself through setFrameHandler while it runs.
    auto handler = source->handler_;
    handler(frame);
  });
}

bool CameraFrameSource::feedImageFile(const std::string& path) {
  auto image = ui::UIImage::imageWithContentsOfFile(path);
  if (!image) return false;
  feedFrame(std::move(image));
  return true;
}

}  // namespace oskit::device
