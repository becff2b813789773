#pragma once
// A scene for a camera to see, made to be recognised again downstream: a light grey picture
// holding a video stamp (the frame counter and which camera, see VideoStampLayout) and the
// camera's name as text for people looking at the pictures. The frame counter is the picture's
// number (its low 32 bits).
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

  void drawPicture(CVPixelBuffer& buffer, std::uint64_t pictureNumber) override;

  AVCaptureDevicePosition camera() const { return camera_; }
  const std::string& cameraName() const { return name_; }

 private:
  void drawName(CVPixelBuffer& buffer, std::size_t stampBottom);

  AVCaptureDevicePosition camera_;
  std::string name_;
  std::shared_ptr<ui::UIImage> nameImage_;  // the name drawn for the last picture size
};

}  // namespace oskit::device
