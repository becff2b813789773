#pragma once
// A camera of the phone: front or back, what it sees (a picture source), its frame rate, and the
// row stride of the pictures it makes. The phone has a back camera and a front camera, each
// seeing a synthetic scene stamped with its name; tests may give a camera another source, remove
// cameras, or make the next device input fail.
#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "oskit/device/CMTime.h"
#include "oskit/device/CameraPictureSource.h"

namespace oskit::device {

inline constexpr const char* AVMediaTypeVideo = "vide";
inline constexpr const char* AVMediaTypeAudio = "soun";

enum class AVCaptureDevicePosition : long { unspecified = 0, back = 1, front = 2 };

class AVCaptureDevice {
 public:
  AVCaptureDevice(std::string uniqueID, std::string localizedName, AVCaptureDevicePosition position,
                  std::shared_ptr<CameraPictureSource> source);

  // The cameras (media type video); none for other media types.
  static std::vector<std::shared_ptr<AVCaptureDevice>> devicesWithMediaType(const std::string& mediaType);
  static std::shared_ptr<AVCaptureDevice> defaultDeviceWithMediaType(const std::string& mediaType);

  const std::string& uniqueID() const { return uniqueID_; }
  const std::string& localizedName() const { return localizedName_; }
  AVCaptureDevicePosition position() const { return position_; }

  // Settings change only between a successful lock and its unlock; a change without the lock is
  // refused (logged) and leaves the setting as it was.
  bool lockForConfiguration(std::string* error = nullptr);
  void unlockForConfiguration() { locked_ = false; }
  bool isLockedForConfiguration() const { return locked_; }
  CMTime activeVideoMinFrameDuration() const { return activeMinFrameDuration_; }
  void setActiveVideoMinFrameDuration(CMTime duration);

  // Test side
  const std::shared_ptr<CameraPictureSource>& pictureSource() const { return source_; }
  void setPictureSource(std::shared_ptr<CameraPictureSource> source) { source_ = std::move(source); }
  // Extra bytes at the end of each row of the pictures this camera makes (64 unless set).
  std::size_t rowPadding() const { return rowPadding_; }
  void setRowPadding(std::size_t bytes) { rowPadding_ = bytes; }
  // The next lockForConfiguration fails; the next device input on this camera is refused with
  // this error text.
  bool refusesLock = false;
  std::optional<std::string> inputError;

  // The phone's cameras: replaced for a test, or back to the back and front cameras.
  static void setDevices(std::vector<std::shared_ptr<AVCaptureDevice>> devices);
  static void resetDevices();

 private:
  std::string uniqueID_;
  std::string localizedName_;
  AVCaptureDevicePosition position_;
  std::shared_ptr<CameraPictureSource> source_;
  std::size_t rowPadding_ = 64;
  bool locked_ = false;
  CMTime activeMinFrameDuration_ = kCMTimeInvalid;
};

}  // namespace oskit::device
