#pragma once
// The still picture of a video file: its first frame, turned upright as the video track's
// rotation says. Videos come from outside: a frame larger than the picture decoder's pixel limit
// is refused before it is decoded. Decoding takes a while; call it off the main thread.
#include <memory>
#include <string>

#include "oskit/ui/UIImage.h"

namespace oskit::media {

class VideoPreviewImage {
 public:
  // None when the file is missing, holds no video or its first frame cannot be decoded.
  static std::shared_ptr<ui::UIImage> imageAtTimeZero(const std::string& path);
};

}  // namespace oskit::media
