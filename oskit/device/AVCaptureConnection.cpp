/*
 * Setters that quietly keep the old value when the connection lacks support, so a caller learns of
 * a refusal by reading the value back.
 */
#include "oskit/device/AVCaptureConnection.h"

namespace oskit::device {

void AVCaptureConnection::setVideoOrientation(AVCaptureVideoOrientation orientation) {
  if (orientationSupported_) orientation_ = orientation;
}

void AVCaptureConnection::setVideoMinFrameDuration(CMTime duration) {
  if (frameDurationSupported_) minFrameDuration_ = duration;
}

void AVCaptureConnection::setVideoMaxFrameDuration(CMTime duration) {
  if (frameDurationSupported_) maxFrameDuration_ = duration;
}

}  // namespace oskit::device
