/*
 * Turns a polyline into coverage values, then blends them into a cairo image's pixels in one pass.
 * strokePolyline checks the context and applies its shift, strokePixels limits the work to the
 * pixels the stroke can reach, coverSegment raises the coverage segment by segment, and composite
 * blends the cells and zeroes them. The coverage buffer and row spans are shared by these steps,
 * so one object handles one stroke at a time, and composite must follow coverSegment for the next
 * stroke to start from zeros.
 */
#include "ZAVudeRIV/src/conf/core/ant/view/AntStrokeRasterizer.h"

#include <algorithm>
#include <cmath>

using oskit::ui::CGPoint;

namespace {

// A 32-bit image drawn at its own scale, moved by whole pixels at most; the move is returned.
bool IsPlainImage(cairo_t* context, CGPoint& shift) {
  cairo_surface_t* target = cairo_get_target(context);
  if (cairo_surface_get_type(target) != CAIRO_SURFACE_TYPE_IMAGE) return false;
  if (cairo_image_surface_get_format(target) != CAIRO_FORMAT_ARGB32) return false;
  cairo_matrix_t matrix;
  cairo_get_matrix(context, &matrix);
  if (matrix.xx != 1 || matrix.yy != 1 || matrix.xy != 0 || matrix.yx != 0) return false;
  if (matrix.x0 != std::round(matrix.x0) || matrix.y0 != std::round(matrix.y0)) return false;
  shift = {matrix.x0, matrix.y0};
  return true;
}

}  // namespace

bool AntStrokeRasterizer::strokePolyline(cairo_t* context, const std::vector<CGPoint>& points, double width,
                                         const oskit::ui::UIColor& colour) {
  CGPoint shift;
  if (!IsPlainImage(context, shift)) return false;
  // True here means there is nothing to draw, so the caller need not draw it another way; the
  // negated test also catches a NaN width.
  if (points.empty() || !(width > 0)) return true;
  // Writing pixels directly bypasses the context's matrix, so its shift has to be added to the
  // points.
  if (shift.x != 0 || shift.y != 0) {
    std::vector<CGPoint> moved(points);
    for (CGPoint& point : moved) point = {point.x + shift.x, point.y + shift.y};
    return strokePixels(cairo_get_target(context), moved, width, colour);
  }
  return strokePixels(cairo_get_target(context), points, width, colour);
}

bool AntStrokeRasterizer::strokePixels(cairo_surface_t* target, const std::vector<CGPoint>& points, double width,
                                       const oskit::ui::UIColor& colour) {
  const int surfaceWidth = cairo_image_surface_get_width(target);
  const int surfaceHeight = cairo_image_surface_get_height(target);
  const double reach = width / 2 + 1;
  double minX = points.front().x, maxX = minX, minY = points.front().y, maxY = minY;
  for (const CGPoint& point : points) {
    // One non-finite point drops the whole stroke before any cell or pixel is touched.
    if (!std::isfinite(point.x) || !std::isfinite(point.y)) return true;
    minX = std::min(minX, point.x), maxX = std::max(maxX, point.x);
    minY = std::min(minY, point.y), maxY = std::max(maxY, point.y);
  }
  auto pixel = [](double value, int high) { return static_cast<int>(std::clamp<double>(value, 0, high)); };
  // Clamping both edges to the bitmap leaves an empty area for a stroke wholly outside it.
  const Area area{pixel(std::floor(minX - reach), surfaceWidth), pixel(std::floor(minY - reach), surfaceHeight),
                  pixel(std::ceil(maxX + reach), surfaceWidth), pixel(std::ceil(maxY + reach), surfaceHeight)};
  if (area.left >= area.right || area.top >= area.bottom) return true;

  areaWidth_ = area.right - area.left;
  const int rows = area.bottom - area.top;
  // Cells are zero between strokes: compositing clears what it used, so only growth is filled.
  if (coverage_.size() < static_cast<size_t>(areaWidth_) * rows) coverage_.resize(static_cast<size_t>(areaWidth_) * rows);
  // An empty span starts with its first column past the end and its last at -1, so min and max can
  // widen it and a negative last marks a row to skip.
  rowFirst_.assign(rows, areaWidth_);
  rowLast_.assign(rows, -1);
  const double radius = width / 2;
  // The first pass pairs point 0 with itself, which makes a lone point a round dot.
  for (size_t i = 0; i < points.size(); ++i) coverSegment(points[i == 0 ? 0 : i - 1], points[i], radius, area);

  // Cairo requires a flush before its pixels are accessed directly and a dirty mark afterwards.
  cairo_surface_flush(target);
  composite(cairo_image_surface_get_data(target), cairo_image_surface_get_stride(target), area, colour);
  cairo_surface_mark_dirty_rectangle(target, area.left, area.top, areaWidth_, rows);
  return true;
}

// Coverage is radius + 0.5 minus the distance to the segment, held to at most 1. For width 4, a
// pixel centre up to 1.5 away is full, one at 2 is half covered and one at 2.5 or more gets
// nothing.
void AntStrokeRasterizer::coverSegment(CGPoint a, CGPoint b, double radius, const Area& area) {
  const double reach = radius + 0.5;
  // Held to the area before they become pixel numbers: far points stay in range.
  auto pixel = [](double value, int low, int high) { return static_cast<int>(std::clamp<double>(value, low, high)); };
  const int left = pixel(std::floor(std::min(a.x, b.x) - reach), area.left, area.right);
  const int right = pixel(std::ceil(std::max(a.x, b.x) + reach), area.left, area.right);
  const int top = pixel(std::floor(std::min(a.y, b.y) - reach), area.top, area.bottom);
  const int bottom = pixel(std::ceil(std::max(a.y, b.y) + reach), area.top, area.bottom);
  const double ax = a.x, ay = a.y;
  const double dx = b.x - a.x, dy = b.y - a.y;
  const double lengthSquared = dx * dx + dy * dy;
  const double reachSquared = reach * reach;
  const double insideSquared = reach > 1 ? (reach - 1) * (reach - 1) : 0;
  for (int y = top; y < bottom; ++y) {
    const int row = y - area.top;
    float* line = &coverage_[static_cast<size_t>(row) * areaWidth_];
    const double py = y + 0.5 - ay;
    int first = right, last = -1;
    for (int x = left; x < right; ++x) {
      float& cell = line[x - area.left];
      if (cell >= 1) continue;  // inside an earlier segment already
      const double px = x + 0.5 - ax;
      // t places the nearest point along the segment; holding it to 0..1 measures from the end
      // points beyond the ends, which rounds caps and joins. A zero-length segment takes 0 to
      // avoid dividing by zero.
      double t = lengthSquared > 0 ? (px * dx + py * dy) / lengthSquared : 0;
      t = std::clamp(t, 0.0, 1.0);
      const double ex = px - t * dx, ey = py - t * dy;
      const double distanceSquared = ex * ex + ey * ey;
      if (distanceSquared >= reachSquared) continue;
      // Only pixels on the edge need the square root.
      const float covered =
          distanceSquared <= insideSquared ? 1.0f : static_cast<float>(std::min(1.0, reach - std::sqrt(distanceSquared)));
      cell = std::max(cell, covered);
      first = std::min(first, x - area.left);
      last = x - area.left;
    }
    if (last >= 0) {
      rowFirst_[row] = std::min(rowFirst_[row], first);
      rowLast_[row] = std::max(rowLast_[row], last);
    }
  }
}

void AntStrokeRasterizer::composite(uint8_t* pixels, int stride, const Area& area, const oskit::ui::UIColor& colour) {
  const float alpha = static_cast<float>(std::clamp(colour.alpha(), 0.0, 1.0));
  // Premultiplied source, as the bitmap stores its pixels.
  const float red = static_cast<float>(std::clamp(colour.red(), 0.0, 1.0)) * alpha * 255;
  const float green = static_cast<float>(std::clamp(colour.green(), 0.0, 1.0)) * alpha * 255;
  const float blue = static_cast<float>(std::clamp(colour.blue(), 0.0, 1.0)) * alpha * 255;
  const float opacity = alpha * 255;
  for (int row = 0; row < area.bottom - area.top; ++row) {
    if (rowLast_[row] < 0) continue;
    float* line = &coverage_[static_cast<size_t>(row) * areaWidth_];
    auto* out = reinterpret_cast<uint32_t*>(pixels + static_cast<size_t>(area.top + row) * stride) + area.left;
    for (int x = rowFirst_[row]; x <= rowLast_[row]; ++x) {
      const float covered = line[x];
      // A row's span can hold gaps, as between the two arms of a U.
      if (covered <= 0) continue;
      line[x] = 0;
      const uint32_t under = out[x];
      // Source-over blending: opaque red half covering an opaque white pixel keeps red and alpha
      // at 255, while green and blue become 127.5 + 0.5, stored as 128.
      const float keep = 1 - alpha * covered;
      auto channel = [&](int shift, float source) {
        const float value = source * covered + static_cast<float>((under >> shift) & 0xFF) * keep;
        return static_cast<uint32_t>(std::min(255.0f, value + 0.5f)) << shift;
      };
      out[x] = channel(24, opacity) | channel(16, red) | channel(8, green) | channel(0, blue);
    }
  }
}
