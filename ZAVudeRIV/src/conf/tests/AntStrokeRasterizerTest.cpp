/*
 * Checks the polyline rasteriser against general Cairo path drawing: the same points are drawn on
 * two 200 by 200 canvases and compared pixel by pixel. Further tests cover a translucent line that
 * crosses itself, coordinates far outside the bitmap and a scaled context. A true answer from
 * strokePolyline() means the stroke was dealt with, even if nothing became visible; false leaves
 * the drawing to the caller.
 */
#include "ZAVudeRIV/src/conf/core/ant/view/AntStrokeRasterizer.h"

#include <gtest/gtest.h>

#include <cmath>

#include "oskit/ui/CGContext.h"

using oskit::ui::CGContext;
using oskit::ui::CGPoint;
using oskit::ui::UIColor;

namespace {

std::unique_ptr<CGContext> Canvas() { return CGContext::createBitmap({200, 200}, 1); }

void StrokeWithCairo(CGContext& canvas, const std::vector<CGPoint>& points, double width, const UIColor& colour) {
  canvas.beginPath();
  canvas.moveToPoint(points.front().x, points.front().y);
  for (const CGPoint& point : points) canvas.addLineToPoint(point.x, point.y);
  canvas.setStrokeColor(colour);
  canvas.setLineWidth(width);
  canvas.setLineCap(oskit::ui::CGLineCap::round);
  canvas.setLineJoin(oskit::ui::CGLineJoin::round);
  canvas.strokePath();
}

TEST(AntStrokeRasterizerTest, StrokesCoverWhatTheGeneralRasteriserCoversWithinAntialiasing) {
  std::vector<CGPoint> curve;
  // 41 points over 4.8 radians, about 275 degrees, of a circle of radius 60, so many short joints
  // are tested.
  for (int i = 0; i <= 40; ++i) curve.push_back({100 + 60 * std::cos(i * 0.12), 100 + 60 * std::sin(i * 0.12)});
  const std::vector<std::vector<CGPoint>> shapes{
      {{20, 50}, {180, 50}}, {{20, 20}, {170, 150}}, {{20, 180}, {60, 40}, {100, 180}, {140, 40}}, {{80, 80}, {81, 81}},
      curve};
  // One rasteriser serves all these strokes, so leftovers from an earlier one would show up as
  // wrong pixels.
  AntStrokeRasterizer rasterizer;
  for (double width : {1.0, 3.0, 8.0}) {
    for (size_t shape = 0; shape < shapes.size(); ++shape) {
      auto expected = Canvas(), drawn = Canvas();
      StrokeWithCairo(*expected, shapes[shape], width, UIColor::redColor());
      ASSERT_TRUE(rasterizer.strokePolyline(drawn->cairo(), shapes[shape], width, UIColor::redColor()));
      const auto want = expected->makeImage(), got = drawn->makeImage();
      int painted = 0, far = 0;
      double worst = 0;
      for (int y = 0; y < 200; ++y) {
        for (int x = 0; x < 200; ++x) {
          const double a = want->colorAtPixel(x, y).alpha(), b = got->colorAtPixel(x, y).alpha();
          if (a > 0.5) ++painted;
          worst = std::max(worst, std::fabs(a - b));
          if (std::fabs(a - b) > 0.3) ++far;
          if (b > 0.01) EXPECT_NEAR(got->colorAtPixel(x, y).red(), 1, 0.02);
        }
      }
      EXPECT_GT(painted, 0);
      EXPECT_LE(worst, 0.55) << "shape " << shape << " width " << width;
      // A few edge pixels may differ by more than 0.3: up to 2 percent of the painted ones, but at
      // least two are allowed. With 480 painted the limit is 9; with 90 it is 2, not 1.
      EXPECT_LE(far, std::max(2, painted / 50)) << "shape " << shape << " width " << width;
    }
  }
}

TEST(AntStrokeRasterizerTest, ATranslucentStrokeDoesNotDarkenWhereItCrossesItself) {
  auto canvas = Canvas();
  AntStrokeRasterizer rasterizer;
  const UIColor half = UIColor(0, 0, 1, 0.5);
  // The first and last segments cross at (100, 100). Blended one by one they would give 1 - 0.5 *
  // 0.5 = 0.75 there; the stroke has to be covered once as a whole to stay at 0.5.
  ASSERT_TRUE(rasterizer.strokePolyline(canvas->cairo(), {{20, 100}, {180, 100}, {180, 20}, {100, 20}, {100, 180}}, 10, half));
  const auto picture = canvas->makeImage();
  EXPECT_NEAR(picture->colorAtPixel(100, 100).alpha(), 0.5, 0.01) << "the crossing";
  EXPECT_NEAR(picture->colorAtPixel(50, 100).alpha(), 0.5, 0.01);
  EXPECT_NEAR(picture->colorAtPixel(50, 100).blue(), 1, 0.02);
  EXPECT_LT(picture->colorAtPixel(50, 120).alpha(), 0.01);
}

TEST(AntStrokeRasterizerTest, StrokesOffTheBitmapOrScaledContextsAreLeftToTheGeneralRasteriser) {
  auto canvas = Canvas();
  AntStrokeRasterizer rasterizer;
  EXPECT_TRUE(rasterizer.strokePolyline(canvas->cairo(), {{-500, -500}, {-400, -400}}, 5, UIColor::redColor()));
  EXPECT_TRUE(rasterizer.strokePolyline(canvas->cairo(), {{1e300, 5}, {NAN, 5}}, 5, UIColor::redColor()));
  // The ends lie 1e12 away, yet the visible part must still be drawn in place: width 4 covers rows
  // 148 to 151, so row 150 is opaque.
  EXPECT_TRUE(rasterizer.strokePolyline(canvas->cairo(), {{-1e12, 150}, {1e12, 150}}, 4, UIColor::redColor()));
  EXPECT_NEAR(canvas->makeImage()->colorAtPixel(100, 150).alpha(), 1, 0.01) << "a line from far away crosses";
  EXPECT_TRUE(rasterizer.strokePolyline(canvas->cairo(), {{5, 5}, {50, 5}}, 0, UIColor::redColor()));
  EXPECT_LT(canvas->makeImage()->colorAtPixel(20, 5).alpha(), 0.01);
  auto retina = CGContext::createBitmap({100, 100}, 2);
  EXPECT_FALSE(rasterizer.strokePolyline(retina->cairo(), {{5, 5}, {50, 5}}, 5, UIColor::redColor()));
}

}  // namespace
