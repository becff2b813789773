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

  // What one decode may hold at once, in 32-bit pixels (256 MiB): the frames it makes and the
  // decoder's own buffers beside them. Sizes come from outside, so a picture is measured against
  // this before anything is decoded.
  static constexpr int64_t kMaxPixels = 64LL * 1024 * 1024;
  // The widest and tallest surface the drawing library makes.
  static constexpr int kMaxSide = 32767;
  // An animated picture keeps its first frames only: over a minute and a half at the usual ten
  // frames a second, where a sender's picture of a few bytes a frame could otherwise name
  // thousands.
  static constexpr int kMaxFrames = 1000;
  // 8 x 8 blocks a JPEG's scans may read in all. A progressive picture reads its blocks again in
  // every scan, and nothing bounds its number of scans: a picture at the pixel limit reads about
  // six million blocks in its usual ten scans, a 12-megapixel photo 1.5 million, and eight
  // million take the decoder under half a second.
  static constexpr int64_t kMaxScanBlocks = 8LL * 1024 * 1024;

  static Decoded decode(const Bytes& data);
  // The orientation a JPEG's EXIF block gives (1 to 8), 1 when there is none or it is unreadable.
  static int jpegExifOrientation(const Bytes& data);
  static Bytes encodePNG(cairo_surface_t* surface);
  static Bytes encodeJPEG(cairo_surface_t* surface, double quality);

  // Whether a picture of this size fits one surface and the pixel budget.
  static bool sizeAcceptable(int64_t width, int64_t height);
  // A new 32-bit surface with alpha; none when the drawing library cannot make one.
  static cairo_surface_t* makeSurface(int width, int height);

 private:
  static cairo_surface_t* decodePNG(const Bytes& data);
  static cairo_surface_t* decodeJPEG(const Bytes& data);
  static cairo_surface_t* decodeWebP(const Bytes& data);
  static Decoded decodeGIF(const Bytes& data);
};

}  // namespace oskit::ui
