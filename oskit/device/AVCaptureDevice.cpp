/*
 * Holds the list of cameras that lookups by media type draw on, and guards each camera's frame
 * duration with a configuration lock. The list lives in one registry behind a mutex, which covers
 * the list and not the cameras in it. Lookups hand out copies of the list whose pointers share the
 * same cameras, so a setting made through one is seen by all holders.
 */
#include "oskit/device/AVCaptureDevice.h"

#include <mutex>

#include "oskit/device/SyntheticCameraSource.h"
#include "oskit/foundation/Logger.h"

namespace oskit::device {

namespace {

struct CameraRegistry {
  std::mutex mutex;
  std::vector<std::shared_ptr<AVCaptureDevice>> cameras;
};

std::vector<std::shared_ptr<AVCaptureDevice>> phoneCameras() {
  return {
      std::make_shared<AVCaptureDevice>("camera.back", "Back Camera", AVCaptureDevicePosition::back,
                                        std::make_shared<SyntheticCameraSource>(AVCaptureDevicePosition::back)),
      std::make_shared<AVCaptureDevice>("camera.front", "Front Camera", AVCaptureDevicePosition::front,
                                        std::make_shared<SyntheticCameraSource>(AVCaptureDevicePosition::front)),
  };
}

// Built on first use, so the cameras exist however early a caller asks. The registry is
// initialised in place because a mutex can be neither copied nor moved.
CameraRegistry& cameraRegistry() {
  static CameraRegistry registry{{}, phoneCameras()};
  return registry;
}

}  // namespace

AVCaptureDevice::AVCaptureDevice(std::string uniqueID, std::string localizedName, AVCaptureDevicePosition position,
                                 std::shared_ptr<CameraPictureSource> source)
    : uniqueID_(std::move(uniqueID)), localizedName_(std::move(localizedName)), position_(position),
      source_(std::move(source)) {}

std::vector<std::shared_ptr<AVCaptureDevice>> AVCaptureDevice::devicesWithMediaType(const std::string& mediaType) {
  if (mediaType != AVMediaTypeVideo) return {};
  auto& registry = cameraRegistry();
  std::lock_guard lock(registry.mutex);
  return registry.cameras;
}

// Prefers the first back camera, then the first camera of any position; null when the list is
// empty or the media type is not video.
std::shared_ptr<AVCaptureDevice> AVCaptureDevice::defaultDeviceWithMediaType(const std::string& mediaType) {
  auto cameras = devicesWithMediaType(mediaType);
  for (const auto& camera : cameras)
    if (camera->position() == AVCaptureDevicePosition::back) return camera;
  return cameras.empty() ? nullptr : cameras.front();
}

bool AVCaptureDevice::lockForConfiguration(std::string* error) {
  // One refusal uses up the flag, so a retry succeeds. The lock itself is a plain flag without a
  // count: one unlock ends it however often it was taken.
  if (refusesLock) {
    refusesLock = false;
    if (error) *error = "The camera is in use by another application.";
    return false;
  }
  locked_ = true;
  return true;
}

void AVCaptureDevice::setActiveVideoMinFrameDuration(CMTime duration) {
  if (!locked_) {
    OSKIT_LOG_ERROR("camera %s: frame duration set without the configuration lock", uniqueID_.c_str());
    return;
  }
  activeMinFrameDuration_ = duration;
}

void AVCaptureDevice::setDevices(std::vector<std::shared_ptr<AVCaptureDevice>> devices) {
  auto& registry = cameraRegistry();
  std::lock_guard lock(registry.mutex);
  registry.cameras = std::move(devices);
}

// Makes new camera objects, so settings changed on the earlier ones are not carried over; a holder
// of an old pointer keeps the old camera.
void AVCaptureDevice::resetDevices() { setDevices(phoneCameras()); }

}  // namespace oskit::device
