#pragma once
// Decoded video frames as pictures: converted to BGRA and turned upright as the video track's
// rotation says. The scaler is kept between frames of one size, so a player converts every
// frame of a video through one object.
#include <memory>

#include "oskit/ui/UIImage.h"

struct AVFrame;
struct AVStream;
struct SwsContext;

namespace oskit::media {

class VideoFramePicture {
 public:
  VideoFramePicture() = default;
  ~VideoFramePicture();
  VideoFramePicture(const VideoFramePicture&) = delete;
  VideoFramePicture& operator=(const VideoFramePicture&) = delete;

  // Clockwise quarter turns that make the stream's stored picture upright (0 to 3).
  static int quarterTurns(const AVStream& stream);

  // None when the scaler refuses the frame's size or format.
  std::shared_ptr<ui::UIImage> imageOf(const AVFrame& frame, int quarterTurns);

 private:
  SwsContext* scaler_ = nullptr;
};

}  // namespace oskit::media
