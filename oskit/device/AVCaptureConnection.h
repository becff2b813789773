#pragma once
// The link from a session's camera to one output: which way up the pictures are turned, whether
// they are mirrored, and the frame durations the output asks for. A portrait orientation makes
// pictures taller than wide (the preset's width and height exchanged).
#include "oskit/device/AVCaptureVideoOrientation.h"
#include "oskit/device/CMTime.h"

namespace oskit::device {

class AVCaptureConnection {
 public:
  explicit AVCaptureConnection(AVCaptureVideoOrientation orientation = AVCaptureVideoOrientation::landscapeRight)
      : orientation_(orientation) {}

  bool isVideoOrientationSupported() const { return orientationSupported_; }
  AVCaptureVideoOrientation videoOrientation() const { return orientation_; }
  // Ignored where orientation is not supported.
  void setVideoOrientation(AVCaptureVideoOrientation orientation);

  bool isVideoMirroringSupported() const { return true; }
  bool isVideoMirrored() const { return mirrored_; }
  void setVideoMirrored(bool mirrored) { mirrored_ = mirrored; }

  bool isVideoMinFrameDurationSupported() const { return frameDurationSupported_; }
  bool isVideoMaxFrameDurationSupported() const { return frameDurationSupported_; }
  CMTime videoMinFrameDuration() const { return minFrameDuration_; }
  CMTime videoMaxFrameDuration() const { return maxFrameDuration_; }
  void setVideoMinFrameDuration(CMTime duration);
  void setVideoMaxFrameDuration(CMTime duration);

  // Test side: an older phone whose connection cannot turn pictures or set frame durations.
  void setVideoOrientationSupported(bool supported) { orientationSupported_ = supported; }
  void setFrameDurationSupported(bool supported) { frameDurationSupported_ = supported; }

 private:
  AVCaptureVideoOrientation orientation_;
  bool orientationSupported_ = true;
  bool mirrored_ = false;
  bool frameDurationSupported_ = true;
  CMTime minFrameDuration_ = kCMTimeInvalid;
  CMTime maxFrameDuration_ = kCMTimeInvalid;
};

}  // namespace oskit::device
