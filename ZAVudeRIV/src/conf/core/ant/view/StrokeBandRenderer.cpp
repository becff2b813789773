#include "ZAVudeRIV/src/conf/core/ant/view/StrokeBandRenderer.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "ZAVudeRIV/src/conf/core/ant/view/AntColor.h"
#include "ZAVudeRIV/src/conf/core/ant/view/AntPageUnits.h"
#include "platform/network/RtLog.h"

using oskit::ui::CGContext;
using oskit::ui::CGPoint;
using oskit::ui::CGRect;
using oskit::ui::UIColor;

namespace {

// How far, in view points (a pixel each in the annotation bitmap), a drawn stroke may stray from
// its exact path: closer than antialiasing shows.
constexpr double kStrokeTolerance = 0.25;
// Points merged into one straight run at most, so that the work per point stays bounded.
constexpr size_t kLongestStraightRun = 16;

// Whether every point strictly between first and last lies within the tolerance of the segment
// from first to last. The segment, not its line: a point where the finger turned back is kept.
bool IsStraightRun(const std::vector<CGPoint>& points, size_t first, size_t last) {
  const CGPoint a = points[first];
  const double dx = points[last].x - a.x, dy = points[last].y - a.y;
  const double lengthSquared = dx * dx + dy * dy;
  for (size_t i = first + 1; i < last; ++i) {
    const double px = points[i].x - a.x, py = points[i].y - a.y;
    const double t = lengthSquared > 0 ? std::clamp((px * dx + py * dy) / lengthSquared, 0.0, 1.0) : 0;
    const double ex = px - t * dx, ey = py - t * dy;
    if (ex * ex + ey * ey > kStrokeTolerance * kStrokeTolerance) return false;
  }
  return true;
}

// Lays the polyline into the canvas's path, leaving out the points that lie within the tolerance
// of a straight run past them: a finger's points a few pixels apart cost the rasteriser edges
// without changing what it draws.
void AddPolyline(CGContext& canvas, const std::vector<CGPoint>& points) {
  canvas.moveToPoint(points.front().x, points.front().y);
  size_t runStart = 0;
  for (size_t next = 2; next < points.size(); ++next) {
    if (next - runStart > kLongestStraightRun || !IsStraightRun(points, runStart, next)) {
      runStart = next - 1;
      canvas.addLineToPoint(points[runStart].x, points[runStart].y);
    }
  }
  canvas.addLineToPoint(points.back().x, points.back().y);
}

// Pen widths below a point are drawn one point wide.
uint32_t LineWidthOf(const CAntObjPdu& stroke) {
  const uint32_t width = stroke.GetWidth();
  return width * 96u < 1440u ? 1u : width * 96u / 1440u;
}

double EraserWidthOf(const CAntObjPdu& stroke, double bgScale) {
  const double band = std::trunc(stroke.GetWidth() * bgScale * kAntPointsPerInch / kAntTwipsPerInch);
  return band <= 1 ? 1 : band;
}

}  // namespace

CGPoint StrokeBandRenderer::viewPoint(const CPointTrack& point) const { return AntViewPoint(point.x, point.y, bgScale_); }

void StrokeBandRenderer::verticalExtent(const CAntObjPdu& stroke, double& top, double& bottom) const {
  const double reach = stroke.GetType() == CAntObjPdu::kEraser ? EraserWidthOf(stroke, bgScale_)
                                                                : bgScale_ * LineWidthOf(stroke);
  top = bottom = viewPoint(stroke.GetPoints().front()).y;
  for (const CPointTrack& point : stroke.GetPoints()) {
    const double y = viewPoint(point).y;
    top = std::min(top, y);
    bottom = std::max(bottom, y);
  }
  top -= reach + 2;
  bottom += reach + 2;
}

void StrokeBandRenderer::drawLine(CGContext& canvas, const CAntObjPdu& stroke) {
  const uint32_t alpha = stroke.GetType() == CAntObjPdu::kPen ? kAntOpaquePercent : kAntHighlighterPercent;
  const UIColor colour = ant_color_to_rgba(ant_color_with_alpha(stroke.GetColor(), alpha));
  const auto& points = stroke.GetPoints();
  const CGPoint first = viewPoint(points.front());
  std::vector<CGPoint> path{first};
  if (points.size() == 1) {
    RT_LOG_INFO("add stroke with one point");
    path.push_back({first.x + 1, first.y + 1});
  } else if (points.size() < 4 && *std::next(points.begin()) == points.front()) {
    const CGPoint second = viewPoint(*std::next(points.begin()));
    path.push_back({second.x + 1, second.y + 1});
  } else {
    path.reserve(points.size());
    for (auto point = std::next(points.begin()); point != points.end(); ++point) path.push_back(viewPoint(*point));
  }
  canvas.beginPath();
  AddPolyline(canvas, path);
  strokePath(canvas, colour, LineWidthOf(stroke), bgScale_);
}

void StrokeBandRenderer::drawEraser(CGContext& canvas, const CAntObjPdu& stroke) {
  const double band = EraserWidthOf(stroke, bgScale_);
  const CPointTrack* previous = nullptr;
  for (const CPointTrack& point : stroke.GetPoints()) {
    if (previous && (previous->x != point.x || previous->y != point.y)) {
      clearBand(canvas, {viewPoint(*previous), viewPoint(point)}, band);
    }
    previous = &point;
  }
}

void StrokeBandRenderer::strokePath(CGContext& canvas, const UIColor& colour, double width, double bgScale) {
  canvas.saveGState();
  // Round caps and joins as close as the points themselves: fewer edges than the default tenth.
  cairo_set_tolerance(canvas.cairo(), kStrokeTolerance);
  canvas.setShouldAntialias(true);
  canvas.setStrokeColor(colour);
  canvas.setLineWidth(bgScale * width);
  canvas.setLineCap(oskit::ui::CGLineCap::round);
  canvas.setLineJoin(oskit::ui::CGLineJoin::round);
  canvas.strokePath();
  canvas.restoreGState();
}

void StrokeBandRenderer::clearBand(CGContext& canvas, const annotation_step& step, double width) {
  const double a = step.start.x, b = step.start.y, c = step.end.x, d = step.end.y, w = width, hw = width / 2;
  const double left = std::max(0.0, std::min(a, c) - hw);
  const double top = std::max(0.0, std::min(b, d) - hw);
  const double right = std::max(a, c) + hw;
  const double bottom = std::max(b, d) + hw;
  const CGRect bounds{{left, top}, {right - left, bottom - top}};
  canvas.saveGState();
  canvas.setBlendMode(oskit::ui::CGBlendMode::clear);
  canvas.beginPath();
  if (a == c || b == d) {
    canvas.addRect(bounds);
  } else if ((a < c) != (b < d)) {
    // The band rises to the right (y grows downward): a hexagon along the rising diagonal.
    canvas.moveToPoint(left, bottom);
    canvas.addLineToPoint(left, bottom - w);
    canvas.addLineToPoint(right - w, top);
    canvas.addLineToPoint(right, top);
    canvas.addLineToPoint(right, top + w);
    canvas.addLineToPoint(left + w, bottom);
    canvas.closePath();
  } else {
    canvas.moveToPoint(left, top);
    canvas.addLineToPoint(left + w, top);
    canvas.addLineToPoint(right, bottom - w);
    canvas.addLineToPoint(right, bottom);
    canvas.addLineToPoint(right - w, bottom);
    canvas.addLineToPoint(left, top + w);
    canvas.closePath();
  }
  canvas.fillPath();
  canvas.restoreGState();
}
