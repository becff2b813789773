#pragma once
// What the picture decoder fuzzers share: the input, given the format's signature where it lacks
// it so that every input reaches that format's decoder, is decoded as a received picture is.
// Every frame must be a readable surface within the largest side, and all of them together within
// the frame count and the pixel budget.
#include <cairo.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <initializer_list>

#include "oskit/ui/UIImageCodec.h"

inline int FuzzPictureDecoder(const std::uint8_t* data, std::size_t size, std::initializer_list<std::uint8_t> signature) {
  using oskit::ui::UIImageCodec;
  UIImageCodec::Bytes bytes(data, data + size);
  if (bytes.size() < signature.size() || !std::equal(signature.begin(), signature.end(), bytes.begin()))
    bytes.insert(bytes.begin(), signature.begin(), signature.end());
  UIImageCodec::Decoded decoded = UIImageCodec::decode(bytes);
  if (decoded.exifOrientation < 1 || decoded.exifOrientation > 8) std::abort();
  if (decoded.frames.size() > std::size_t(UIImageCodec::kMaxFrames)) std::abort();
  std::int64_t pixels = 0;
  for (cairo_surface_t* frame : decoded.frames) {
    if (cairo_surface_status(frame) != CAIRO_STATUS_SUCCESS ||
        cairo_image_surface_get_format(frame) != CAIRO_FORMAT_ARGB32)
      std::abort();
    const int width = cairo_image_surface_get_width(frame), height = cairo_image_surface_get_height(frame);
    if (width <= 0 || height <= 0 || width > UIImageCodec::kMaxSide || height > UIImageCodec::kMaxSide) std::abort();
    pixels += std::int64_t(width) * height;
    // Its last pixel is there to read.
    cairo_surface_flush(frame);
    const unsigned char* last =
        cairo_image_surface_get_data(frame) + std::size_t(height - 1) * cairo_image_surface_get_stride(frame) + 4 * (width - 1);
    volatile unsigned char alpha = last[3];
    (void)alpha;
    cairo_surface_destroy(frame);
  }
  if (pixels > UIImageCodec::kMaxPixels) std::abort();
  return 0;
}
