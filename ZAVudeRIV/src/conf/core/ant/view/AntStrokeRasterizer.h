#pragma once
// Draws a thick antialiased polyline with round caps and joins straight into a 32-bit bitmap.
// A pixel's coverage is how far its centre lies inside the stroke (half the width against its
// distance to the nearest segment); the stroke's coverage is the union over its segments and is
// composited once, so a translucent stroke does not darken where it crosses itself. Redrawing a
// page of strokes this way costs a fraction of the general path rasteriser.
#include <cairo.h>

#include <cstdint>
#include <vector>

#include "oskit/ui/CGGeometry.h"
#include "oskit/ui/UIColor.h"

class AntStrokeRasterizer {
 public:
  // False, drawing nothing, when the context is not a plain 32-bit image at its own scale (moved
  // by whole pixels at most).
  bool strokePolyline(cairo_t* context, const std::vector<oskit::ui::CGPoint>& points, double width,
                      const oskit::ui::UIColor& colour);

 private:
  struct Area {
    int left, top, right, bottom;  // pixels, right and bottom outside
  };
  bool strokePixels(cairo_surface_t* target, const std::vector<oskit::ui::CGPoint>& points, double width,
                    const oskit::ui::UIColor& colour);
  void coverSegment(oskit::ui::CGPoint a, oskit::ui::CGPoint b, double radius, const Area& area);
  void composite(uint8_t* pixels, int stride, const Area& area, const oskit::ui::UIColor& colour);

  std::vector<float> coverage_;  // of the stroke's area, reused from stroke to stroke
  std::vector<int> rowFirst_, rowLast_;  // the covered span of each row
  int areaWidth_ = 0;
};
