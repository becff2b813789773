#pragma once
// A camera as an input of a capture session.
#include <memory>
#include <string>

#include "oskit/device/AVCaptureDevice.h"

namespace oskit::device {

class AVCaptureDeviceInput {
 public:
  // Null, with the error text, when the camera cannot be opened (the test set its inputError).
  static std::shared_ptr<AVCaptureDeviceInput> deviceInputWithDevice(const std::shared_ptr<AVCaptureDevice>& device,
                                                                     std::string* error = nullptr);

  const std::shared_ptr<AVCaptureDevice>& device() const { return device_; }

  explicit AVCaptureDeviceInput(std::shared_ptr<AVCaptureDevice> device) : device_(std::move(device)) {}

 private:
  std::shared_ptr<AVCaptureDevice> device_;
};

}  // namespace oskit::device
