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
  const uint32_t lineWidth = LineWidthOf(stroke);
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
    path.reserve(points.size() + 1);
    for (const CPointTrack& point : points) path.push_back(viewPoint(point));
  }
  if (rasterizer_.strokePolyline(canvas.cairo(), path, bgScale_ * lineWidth, colour)) return;
  canvas.beginPath();
  canvas.moveToPoint(path.front().x, path.front().y);
  for (const CGPoint& at : path) canvas.addLineToPoint(at.x, at.y);
  strokePath(canvas, colour, lineWidth, bgScale_);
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
  canvas.setShouldAntialias(true);
  canvas.setStrokeColor(colour);
  canvas.setLineWidth(bgScale * width);
  canvas.setLineCap(oskit::ui::CGLineCap::round);
  canvas.setLineJoin(oskit::ui::CGLineJoin::round);
  canvas.strokePath();
}

void StrokeBandRenderer::clearBand(CGContext& canvas, const annotation_step& step, double width) {
  const double a = step.start.x, b = step.start.y, c = step.end.x, d = step.end.y, w = width, hw = width / 2;
  const double left = std::max(0.0, std::min(a, c) - hw);
  const double top = std::max(0.0, std::min(b, d) - hw);
  const double right = std::max(a, c) + hw;
  const double bottom = std::max(b, d) + hw;
  const CGRect bounds{{left, top}, {right - left, bottom - top}};
  canvas.saveGState();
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
  canvas.clip();
  canvas.clearRect(bounds);
  canvas.restoreGState();
}
