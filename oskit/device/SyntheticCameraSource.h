#pragma once
// A scene for a camera to see, made to be recognised again downstream: a light grey picture
// holding a video stamp (the frame counter and which camera, see VideoStampLayout) and the
// camera's name as text for people looking at the pictures. The frame counter counts the
// pictures this source has drawn, from 0.
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

#include "oskit/device/AVCaptureDevice.h"
#include "oskit/device/CameraPictureSource.h"
#include "oskit/ui/UIImage.h"

namespace oskit::device {

class SyntheticCameraSource : public CameraPictureSource {
 public:
  // The camera's name is "front" for the front camera and "back" for every other.
  explicit SyntheticCameraSource(AVCaptureDevicePosition camera);

  void drawPicture(CVPixelBuffer& buffer) override;

  AVCaptureDevicePosition camera() const { return camera_; }
  const std::string& cameraName() const { return name_; }
  std::uint32_t picturesDrawn() const { return drawn_; }

 private:
  void drawName(CVPixelBuffer& buffer, std::size_t stampBottom);

  AVCaptureDevicePosition camera_;
  std::string name_;
  std::atomic<std::uint32_t> drawn_{0};
  std::shared_ptr<ui::UIImage> nameImage_;  // the name drawn for the last picture size
};

}  // namespace oskit::device
