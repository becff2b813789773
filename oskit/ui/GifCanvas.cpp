/*
 * Composes palette frames into one row-major array of 32-bit pixels and copies the result out to
 * cairo surfaces. The pixel operations work on an area that areaOf() has clipped to the canvas,
 * and do no bounds checks of their own. To undo a frame, its area is saved with copyOf() before
 * draw() and put back with restore(); clear() empties the area instead.
 */
#include "oskit/ui/GifCanvas.h"

#include "oskit/ui/UIImageCodec.h"

#include <algorithm>
#include <cstring>

namespace oskit::ui {

// Widening before the multiplication keeps a large canvas from overflowing int. Zero is a fully
// transparent pixel.
GifCanvas::GifCanvas(int width, int height) : width_(width), height_(height), pixels_(size_t(width) * height, 0) {}

GifCanvas::Area GifCanvas::areaOf(const GifImageDesc& frame) const {
  Area area{std::max(0, frame.Left), std::max(0, frame.Top), std::min(width_, frame.Left + frame.Width),
            std::min(height_, frame.Top + frame.Height)};
  // A frame wholly outside would end before it starts: on a canvas 10 wide, Left 12 and Width 5
  // give left 12 and right 10. Raising right to 12 makes the area empty and keeps the size
  // computed in copyOf() from going negative.
  area.right = std::max(area.left, area.right);
  area.bottom = std::max(area.top, area.bottom);
  return area;
}

void GifCanvas::draw(const SavedImage& frame, const ColorMapObject& colours, int transparentIndex) {
  const GifImageDesc& d = frame.ImageDesc;
  const Area area = areaOf(d);
  for (int y = area.top; y < area.bottom; ++y) {
    // The source keeps the frame's full width and its own origin even when clipped, hence the
    // offsets by Top and Left.
    const GifByteType* indices = frame.RasterBits + size_t(y - d.Top) * d.Width;
    uint32_t* out = row(y);
    for (int x = area.left; x < area.right; ++x) {
      const int index = indices[x - d.Left];
      // Indices run from 0 to 255, so a negative transparentIndex matches none of them. A skipped
      // pixel keeps what earlier frames left there.
      if (index == transparentIndex || index >= colours.ColorCount) continue;
      const GifColorType& c = colours.Colors[index];
      out[x] = 0xFF000000u | (uint32_t(c.Red) << 16) | (uint32_t(c.Green) << 8) | c.Blue;
    }
  }
}

std::vector<uint32_t> GifCanvas::copyOf(const Area& area) const {
  std::vector<uint32_t> saved;
  saved.reserve(size_t(area.right - area.left) * (area.bottom - area.top));
  for (int y = area.top; y < area.bottom; ++y) saved.insert(saved.end(), row(y) + area.left, row(y) + area.right);
  return saved;
}

void GifCanvas::restore(const Area& area, const std::vector<uint32_t>& saved) {
  // The saved rows are packed without gaps, so the area must be the one given to copyOf().
  const size_t width = area.right - area.left;
  for (int y = area.top; y < area.bottom; ++y)
    std::copy_n(saved.begin() + size_t(y - area.top) * width, width, row(y) + area.left);
}

void GifCanvas::clear(const Area& area) {
  for (int y = area.top; y < area.bottom; ++y) std::fill(row(y) + area.left, row(y) + area.right, 0);
}

cairo_surface_t* GifCanvas::snapshot() const {
  cairo_surface_t* s = UIImageCodec::makeSurface(width_, height_);
  if (!s) return nullptr;
  // Cairo requires a flush before its pixels are touched directly and a dirty mark afterwards, or
  // it may go on using stale contents.
  cairo_surface_flush(s);
  unsigned char* data = cairo_image_surface_get_data(s);
  const int stride = cairo_image_surface_get_stride(s);
  // Copied row by row because cairo's stride may be longer than four bytes a pixel. The surface
  // returned belongs to the caller.
  for (int y = 0; y < height_; ++y) std::memcpy(data + size_t(y) * stride, row(y), size_t(width_) * 4);
  cairo_surface_mark_dirty(s);
  return s;
}

}  // namespace oskit::ui
