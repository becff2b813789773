#pragma once
// Decoding of PNG, JPEG, WebP and GIF into cairo surfaces, and PNG and JPEG encoding.
#include <cairo.h>

#include <cstdint>
#include <vector>

namespace oskit::ui {

class UIImageCodec {
 public:
  using Bytes = std::vector<uint8_t>;
  struct Decoded {
    std::vector<cairo_surface_t*> frames;  // the caller owns one reference to each
    double duration = 0;                   // seconds, for animated pictures
    int exifOrientation = 1;               // how a camera's JPEG is turned, 1 to 8; 1 upright
  };

  // Pictures larger than this many pixels (an animated one: all its frames together) are refused
  // before decoding: sizes come from outside.
  static constexpr int64_t kMaxPixels = 64LL * 1024 * 1024;

  static Decoded decode(const Bytes& data);
  // The orientation a JPEG's EXIF block gives (1 to 8), 1 when there is none or it is unreadable.
  static int jpegExifOrientation(const Bytes& data);
  static Bytes encodePNG(cairo_surface_t* surface);
  static Bytes encodeJPEG(cairo_surface_t* surface, double quality);

 private:
  static cairo_surface_t* decodePNG(const Bytes& data);
  static cairo_surface_t* decodeJPEG(const Bytes& data);
  static cairo_surface_t* decodeWebP(const Bytes& data);
  static Decoded decodeGIF(const Bytes& data);
};

}  // namespace oskit::ui
