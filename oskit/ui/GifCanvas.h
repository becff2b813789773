#pragma once
// The canvas a GIF's frames are composed on, the size of its logical screen: each frame is drawn
// over what the earlier ones left, then disposed of as its graphic control block says.
#include <cairo.h>
#include <gif_lib.h>

#include <cstdint>
#include <vector>

namespace oskit::ui {

class GifCanvas {
 public:
  // The part of the canvas a frame covers: columns left to right, rows top to bottom, ends
  // excluded.
  struct Area {
    int left = 0, top = 0, right = 0, bottom = 0;
  };

  GifCanvas(int width, int height);

  Area areaOf(const GifImageDesc& frame) const;
  // The frame's pixels in the colours of the table, but for the transparent one and indices the
  // table does not have.
  void draw(const SavedImage& frame, const ColorMapObject& colours, int transparentIndex);
  std::vector<uint32_t> copyOf(const Area& area) const;
  void restore(const Area& area, const std::vector<uint32_t>& saved);
  void clear(const Area& area);
  // A new surface holding the canvas as it stands; none when the drawing library cannot make it.
  cairo_surface_t* snapshot() const;

 private:
  uint32_t* row(int y) { return &pixels_[size_t(y) * width_]; }
  const uint32_t* row(int y) const { return &pixels_[size_t(y) * width_]; }

  int width_;
  int height_;
  std::vector<uint32_t> pixels_;  // premultiplied, as cairo keeps them
};

}  // namespace oskit::ui
