#pragma once
// The receiver of a video data output's pictures, called on the output's queue.
#include <memory>

#include "oskit/device/AVCaptureConnection.h"
#include "oskit/device/CMSampleBuffer.h"

namespace oskit::device {

class AVCaptureVideoDataOutput;

class AVCaptureVideoDataOutputSampleBufferDelegate {
 public:
  virtual ~AVCaptureVideoDataOutputSampleBufferDelegate() = default;
  virtual void captureOutput_didOutputSampleBuffer_fromConnection(AVCaptureVideoDataOutput& /*output*/,
                                                                  const std::shared_ptr<CMSampleBuffer>& /*sampleBuffer*/,
                                                                  AVCaptureConnection& /*connection*/) {}
  // A picture dropped because the receiver was still busy with the one before.
  virtual void captureOutput_didDropSampleBuffer_fromConnection(AVCaptureVideoDataOutput& /*output*/,
                                                                const std::shared_ptr<CMSampleBuffer>& /*sampleBuffer*/,
                                                                AVCaptureConnection& /*connection*/) {}
};

}  // namespace oskit::device
