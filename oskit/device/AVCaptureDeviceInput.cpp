/*
 * Opens a camera as a session input, or returns null with a reason; a preset inputError is used up
 * by one refusal, so the next attempt succeeds.
 */
#include "oskit/device/AVCaptureDeviceInput.h"

namespace oskit::device {

std::shared_ptr<AVCaptureDeviceInput> AVCaptureDeviceInput::deviceInputWithDevice(
    const std::shared_ptr<AVCaptureDevice>& device, std::string* error) {
  if (!device) {
    if (error) *error = "No camera.";
    return nullptr;
  }
  if (device->inputError) {
    if (error) *error = *device->inputError;
    device->inputError.reset();
    return nullptr;
  }
  return std::make_shared<AVCaptureDeviceInput>(device);
}

}  // namespace oskit::device
