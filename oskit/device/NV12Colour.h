#pragma once
// Colour conversion between NV12 pictures and 32-bit pixels, BT.601 (video range for '420v',
// full range for '420f').
#include <cairo.h>

#include <cstdint>

#include "oskit/device/CVPixelBuffer.h"

namespace oskit::device {

class NV12Colour {
 public:
  // An opaque RGB24 cairo image of the (locked) picture; the caller owns the reference.
  static cairo_surface_t* toSurface(const CVPixelBuffer& picture);
  // Fills the (locked) picture from a cairo image of the same size (ARGB32 or RGB24; alpha ignored).
  static bool fromSurface(cairo_surface_t* image, CVPixelBuffer& picture);
};

}  // namespace oskit::device
