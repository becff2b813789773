/*
 * Converts pixel by pixel between a luma plane with half-resolution chroma pairs and cairo's
 * 32-bit pixels. Both directions take their offset and scales from colourRangeOf, one multiplying
 * by them and the other dividing, so a change to the range applies to both. Reading spreads one
 * chroma pair over a block of two by two pixels, and writing averages such a block into one pair.
 */
#include "oskit/device/NV12Colour.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace oskit::device {

namespace {

// Rounds and then clamps, since the formulas can leave the byte range: 255.5 rounds to 256, which
// a bare cast would wrap to 0.
std::uint8_t colourByte(double value) { return static_cast<std::uint8_t>(std::clamp(std::lround(value), 0L, 255L)); }

struct NV12ColourRange {
  double lumaOffset;
  double lumaScale;    // of a unit of luma above the offset, to full scale
  double chromaScale;  // likewise for chroma
};

NV12ColourRange colourRangeOf(const CVPixelBuffer& picture) {
  if (picture.pixelFormatType() == kCVPixelFormatType_420YpCbCr8BiPlanarFullRange) return {0, 1, 1};
  // Every format other than full range is treated as video range. Luma 16 becomes 0, and luma 235
  // becomes 219 × 255 / 219 = 255.
  return {16, 255.0 / 219.0, 255.0 / 224.0};
}

}  // namespace

cairo_surface_t* NV12Colour::toSurface(const CVPixelBuffer& picture) {
  const int width = static_cast<int>(picture.width());
  const int height = static_cast<int>(picture.height());
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
  const auto* luma = picture.baseAddressOfPlane(0);
  const auto* chroma = picture.baseAddressOfPlane(1);
  // A picture without plane addresses gives a black image of its size, not null.
  if (!luma || !chroma) return surface;
  const std::size_t stride = picture.bytesPerRowOfPlane(0);
  const NV12ColourRange range = colourRangeOf(picture);
  // Cairo requires a flush before its pixels are touched directly and a mark_dirty afterwards, so
  // that it does not work from stale contents.
  cairo_surface_flush(surface);
  auto* pixels = cairo_image_surface_get_data(surface);
  const int pixelStride = cairo_image_surface_get_stride(surface);
  for (int y = 0; y < height; ++y) {
    auto* row = reinterpret_cast<std::uint32_t*>(pixels + y * pixelStride);
    for (int x = 0; x < width; ++x) {
      const double l = (luma[y * stride + x] - range.lumaOffset) * range.lumaScale;
      // The integer divisions round down to the block: pixels 6 and 7 of rows 2 and 3 all read
      // bytes 6 and 7 of chroma row 1.
      const std::uint8_t* pair = chroma + (y / 2) * stride + (x / 2) * 2;
      const double cb = (pair[0] - 128.0) * range.chromaScale;
      const double cr = (pair[1] - 128.0) * range.chromaScale;
      const std::uint32_t r = colourByte(l + 1.402 * cr);
      const std::uint32_t g = colourByte(l - 0.344136 * cb - 0.714136 * cr);
      const std::uint32_t b = colourByte(l + 1.772 * cb);
      row[x] = 0xff000000u | r << 16 | g << 8 | b;
    }
  }
  cairo_surface_mark_dirty(surface);
  return surface;
}

bool NV12Colour::fromSurface(cairo_surface_t* image, CVPixelBuffer& picture) {
  // Only image surfaces give direct access to their pixels.
  if (cairo_surface_get_type(image) != CAIRO_SURFACE_TYPE_IMAGE) return false;
  const auto format = cairo_image_surface_get_format(image);
  if (format != CAIRO_FORMAT_ARGB32 && format != CAIRO_FORMAT_RGB24) return false;
  const int width = cairo_image_surface_get_width(image);
  const int height = cairo_image_surface_get_height(image);
  auto* luma = picture.baseAddressOfPlane(0);
  auto* chroma = picture.baseAddressOfPlane(1);
  if (!luma || !chroma || static_cast<std::size_t>(width) != picture.width() ||
      static_cast<std::size_t>(height) != picture.height())
    return false;
  cairo_surface_flush(image);
  const auto* pixels = cairo_image_surface_get_data(image);
  const int pixelStride = cairo_image_surface_get_stride(image);
  const std::size_t stride = picture.bytesPerRowOfPlane(0);
  const NV12ColourRange range = colourRangeOf(picture);
  auto rgbAt = [&](int x, int y) {
    const std::uint32_t pixel = reinterpret_cast<const std::uint32_t*>(pixels + y * pixelStride)[x];
    return std::array<double, 3>{double(pixel >> 16 & 0xff), double(pixel >> 8 & 0xff), double(pixel & 0xff)};
  };
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const auto [r, g, b] = rgbAt(x, y);
      // The inverse of the step in toSurface: in video range, white gives 255 × 219 / 255 + 16 =
      // 235.
      luma[y * stride + x] = colourByte((0.299 * r + 0.587 * g + 0.114 * b) / range.lumaScale + range.lumaOffset);
    }
  }
  for (int y = 0; y < height; y += 2) {
    for (int x = 0; x < width; x += 2) {
      // Averaging all four pixels keeps the chroma from depending on which corner of the block is
      // sampled.
      double r = 0, g = 0, b = 0;
      for (auto [dx, dy] : {std::pair{0, 0}, {1, 0}, {0, 1}, {1, 1}}) {
        const auto rgb = rgbAt(x + dx, y + dy);
        r += rgb[0] / 4;
        g += rgb[1] / 4;
        b += rgb[2] / 4;
      }
      // x is even here, so it is already the byte offset of the pair.
      std::uint8_t* pair = chroma + (y / 2) * stride + x;
      // Each row of factors sums to zero, so any grey gives 128 for both bytes. Pure blue in full
      // range gives 127.5 + 128 = 255.5, which colourByte holds at 255.
      pair[0] = colourByte((-0.168736 * r - 0.331264 * g + 0.5 * b) / range.chromaScale + 128);
      pair[1] = colourByte((0.5 * r - 0.418688 * g - 0.081312 * b) / range.chromaScale + 128);
    }
  }
  return true;
}

}  // namespace oskit::device
