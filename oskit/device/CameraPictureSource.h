#pragma once
// What a camera sees. The session asks its camera's source for each picture it delivers; the
// source draws the scene upright into an NV12 buffer of the size the session needs (the session
// turns and mirrors it afterwards as the connection asks). One picture may be asked for more
// than once (for the output and for a preview), with the same number.
#include <cstdint>

#include "oskit/device/CVPixelBuffer.h"

namespace oskit::device {

class CameraPictureSource {
 public:
  virtual ~CameraPictureSource() = default;
  // The buffer is locked for writing by the caller; its size is the picture's size. Pictures
  // are numbered from 0 in the order the session takes them.
  virtual void drawPicture(CVPixelBuffer& buffer, std::uint64_t pictureNumber) = 0;
};

}  // namespace oskit::device
