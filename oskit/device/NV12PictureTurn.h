#pragma once
// Copies an NV12 picture into another turned by quarter turns clockwise and then, when asked,
// mirrored left to right. The target must have the turned size; both honour their row strides.
// Both buffers must be locked.
#include "oskit/device/CVPixelBuffer.h"

namespace oskit::device {

class NV12PictureTurn {
 public:
  static bool copy(const CVPixelBuffer& from, CVPixelBuffer& to, int clockwiseQuarterTurns, bool mirrored);
};

}  // namespace oskit::device
