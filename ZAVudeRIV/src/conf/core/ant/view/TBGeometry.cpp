/*
 * Compares sizes, points and rectangles by their rounded coordinates, and scales a rectangle.
 */
#include "ZAVudeRIV/src/conf/core/ant/view/TBGeometry.h"

#include <cmath>
#include <cstdint>

using oskit::ui::CGPoint;
using oskit::ui::CGRect;
using oskit::ui::CGSize;

// Adds a half and drops the fraction: 99.6 and 100.4 both become 100, while 100.5 becomes 101.
static int64_t RoundedCoordinate(double value) { return static_cast<int64_t>(std::trunc(value + 0.5)); }

bool TBSizeEqualRounded(CGSize a, CGSize b) {
  return RoundedCoordinate(a.width) == RoundedCoordinate(b.width) &&
         RoundedCoordinate(a.height) == RoundedCoordinate(b.height);
}

bool TBPointEqualRounded(CGPoint a, CGPoint b) {
  return RoundedCoordinate(a.x) == RoundedCoordinate(b.x) && RoundedCoordinate(a.y) == RoundedCoordinate(b.y);
}

bool TBRectEqualRounded(const CGRect& a, const CGRect& b) {
  return TBSizeEqualRounded(a.size, b.size) && TBPointEqualRounded(a.origin, b.origin);
}

CGRect TBRectScale(const CGRect& rect, double factor, double fx, double fy) {
  const double x = rect.origin.x, y = rect.origin.y, w = rect.size.width, h = rect.size.height;
  // The next line divides by the width and height, so neither may be zero.
  if (w == 0 || h == 0) return {};
  // For x 10, w 100, factor 2 and fx 0.5, x becomes 10 - 100 * 0.4 = -30.
  return {{x + (w - w * factor) * (fx - x / w), y + (h - h * factor) * (fy - y / h)}, {w * factor, h * factor}};
}
