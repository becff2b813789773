#pragma once
// Reads back the video stamp that the synthetic camera burns into its pictures, from wherever
// the picture ends up: an NV12 camera picture, a decoded frame as RGBA bytes, a drawn view.
// The stamp may be scaled, turned by quarter turns, mirrored and blurred by a codec; a picture
// that holds no stamp that reads whole (its markers and check) gives nothing.
#include <cairo.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "oskit/device/CVPixelBuffer.h"
#include "oskit/ui/UIImage.h"

namespace testkit {

struct VideoStampReading {
  std::uint32_t frameCounter = 0;
  std::string camera;  // "front" or "back"
  int rotation = 0;    // how far the stamp is turned clockwise in the picture: 0, 90, 180 or 270
  bool mirrored = false;  // mirrored left to right after the turn
};

class VideoStampReader {
 public:
  // Bytes R, G, B, A per pixel, rows stepped by stride bytes.
  static std::optional<VideoStampReading> readRGBA(const std::uint8_t* pixels, int width, int height, int stride);
  // A cairo image surface (ARGB32 or RGB24).
  static std::optional<VideoStampReading> readSurface(cairo_surface_t* surface);
  static std::optional<VideoStampReading> readImage(const oskit::ui::UIImage& image);
  // The luma plane of a locked picture.
  static std::optional<VideoStampReading> readNV12(const oskit::device::CVPixelBuffer& picture);
  // Luma samples, one byte a pixel.
  static std::optional<VideoStampReading> readLuma(const std::uint8_t* luma, int width, int height, int stride);
};

}  // namespace testkit
