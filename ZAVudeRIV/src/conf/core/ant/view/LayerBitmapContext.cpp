/*
 * Makes cairo bitmaps for annotation layers, hands their contents to the layer as an image, and
 * gives access to horizontal bands of their pixels. The band functions work on the bitmap's own
 * memory, so cairo has to be told around any direct access.
 */
#include "ZAVudeRIV/src/conf/core/ant/view/LayerBitmapContext.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "ZAVudeRIV/src/conf/core/ant/view/TBGeometry.h"

std::unique_ptr<oskit::ui::CGContext> CreateLayerBitmapContext(const oskit::ui::CALayer& layer) {
  const oskit::ui::CGSize size = layer.frame.size;
  if (TBSizeEqualRounded(size, {0, 0})) return nullptr;
  // Fractions are dropped, not rounded up: 320.7 by 200.2 gives 320 by 200 pixels, and a side
  // below 1 gives no bitmap.
  const double width = std::trunc(size.width), height = std::trunc(size.height);
  if (width <= 0 || height <= 0) return nullptr;
  return oskit::ui::CGContext::createBitmap({width, height}, 1);
}

void PushBitmapToLayer(const oskit::ui::CGContext* bitmap, oskit::ui::CALayer& layer) {
  // Layers here have no implicit animations: the contents change at once.
  layer.contents = bitmap ? bitmap->makeImage() : nullptr;
}

std::unique_ptr<oskit::ui::CGContext> CreateBitmapRowsContext(const oskit::ui::CGContext& bitmap, int top, int rows) {
  cairo_surface_t* target = cairo_get_target(bitmap.cairo());
  const int stride = cairo_image_surface_get_stride(target);
  // The band borrows the bitmap's pixels, so the bitmap must outlive the returned canvas. Nothing
  // is clamped here: the rows must lie inside the bitmap.
  cairo_surface_t* band =
      cairo_image_surface_create_for_data(cairo_image_surface_get_data(target) + static_cast<size_t>(top) * stride,
                                          CAIRO_FORMAT_ARGB32, cairo_image_surface_get_width(target), rows, stride);
  cairo_t* cr = cairo_create(band);
  cairo_surface_destroy(band);
  // The shift comes before the scale and so counts in pixels: with top 100, bitmap row 130 lands
  // on band row 30.
  cairo_translate(cr, 0, -top);
  cairo_scale(cr, bitmap.scale(), bitmap.scale());
  auto canvas = std::make_unique<oskit::ui::CGContext>(cr);
  cairo_destroy(cr);
  return canvas;
}

void ClearBitmapRows(oskit::ui::CGContext& bitmap, int top, int rows) {
  cairo_surface_t* target = cairo_get_target(bitmap.cairo());
  const int height = cairo_image_surface_get_height(target);
  // Rows outside the bitmap are cut off: top -5 with 20 rows clears rows 0 to 14.
  const int first = std::clamp(top, 0, height), end = std::clamp(top + rows, 0, height);
  if (first >= end) return;
  cairo_surface_flush(target);
  const size_t stride = static_cast<size_t>(cairo_image_surface_get_stride(target));
  std::memset(cairo_image_surface_get_data(target) + first * stride, 0, (end - first) * stride);
  cairo_surface_mark_dirty(target);
}

void ForgetBitmapIsClear(oskit::ui::CGContext& bitmap) { cairo_surface_mark_dirty(cairo_get_target(bitmap.cairo())); }
