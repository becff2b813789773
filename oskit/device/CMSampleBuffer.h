#pragma once
// One delivered camera picture: its pixel buffer, when it was taken (on the oskit clock) and
// whether its data is ready to read.
#include <memory>

#include "oskit/device/CMTime.h"
#include "oskit/device/CVPixelBuffer.h"

namespace oskit::device {

class CMSampleBuffer {
 public:
  CMSampleBuffer(std::shared_ptr<CVPixelBuffer> imageBuffer, CMTime presentationTimeStamp, bool dataReady = true)
      : imageBuffer_(std::move(imageBuffer)), presentationTimeStamp_(presentationTimeStamp), dataReady_(dataReady) {}

  const std::shared_ptr<CVPixelBuffer>& imageBuffer() const { return imageBuffer_; }
  CMTime presentationTimeStamp() const { return presentationTimeStamp_; }
  bool dataIsReady() const { return dataReady_; }

 private:
  std::shared_ptr<CVPixelBuffer> imageBuffer_;
  CMTime presentationTimeStamp_;
  bool dataReady_;
};

}  // namespace oskit::device
