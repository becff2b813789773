#pragma once
// A camera session: what the app sets on it (capture preset, torch) and starts and stops, and the
// frames it delivers. Frames come from the test (a picture or a picture file) and reach the frame
// handler on the main queue; a frame shown while the session is stopped, or still queued when it
// stops, is dropped.
#include <functional>
#include <memory>
#include <string>

#include "oskit/ui/CGGeometry.h"
#include "oskit/ui/UIImage.h"

namespace oskit::device {

enum class AVCaptureTorchMode { off, on, automatic };

class CameraFrameSource : public std::enable_shared_from_this<CameraFrameSource> {
 public:
  using FrameHandler = std::function<void(const std::shared_ptr<ui::UIImage>& frame)>;

  void setFrameHandler(FrameHandler handler) { handler_ = std::move(handler); }
  void setSessionPreset(ui::CGSize size) { preset_ = size; }
  ui::CGSize sessionPreset() const { return preset_; }
  void setTorchMode(AVCaptureTorchMode mode) { torch_ = mode; }
  AVCaptureTorchMode torchMode() const { return torch_; }
  void startRunning();
  void stopRunning() { running_ = false; }
  bool isRunning() const { return running_; }

  // Test side: the camera sees a picture. False for a file that is not a picture.
  void feedFrame(std::shared_ptr<ui::UIImage> frame);
  bool feedImageFile(const std::string& path);
  int startCount() const { return starts_; }
  int deliveredFrameCount() const { return delivered_; }

 private:
  FrameHandler handler_;
  ui::CGSize preset_{1280, 720};
  AVCaptureTorchMode torch_ = AVCaptureTorchMode::off;
  bool running_ = false;
  int starts_ = 0;
  int delivered_ = 0;
};

}  // namespace oskit::device
