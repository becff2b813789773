/*
 * Value types for positions and extents held as doubles, with the arithmetic to test, move, shrink
 * and transform them. A rectangle keeps its origin and size just as given, so a size may be
 * negative; the edge accessors put the two ends in order, and the hit and overlap tests build on
 * them instead of on the stored fields. Transforms are chained with concat(), undone with
 * inverted() and used on a point with apply(). No operation alters its operands: each returns a
 * new value.
 */
#pragma once
// Points, sizes, rectangles, insets and affine transforms of the view system. Coordinates are
// in points; the screen's scale turns them into pixels only when something is drawn.
#include <algorithm>
#include <cmath>

namespace oskit::ui {

using CGFloat = double;

struct CGPoint {
  CGFloat x = 0, y = 0;
  bool operator==(const CGPoint&) const = default;
};

struct CGSize {
  CGFloat width = 0, height = 0;
  bool operator==(const CGSize&) const = default;
};

struct CGRect {
  CGPoint origin;
  CGSize size;
  // Compares the stored fields, so {{10, 0}, {-10, 5}} and {{0, 0}, {10, 5}} differ although they
  // cover the same area.
  bool operator==(const CGRect&) const = default;

  // The smaller end whatever the sign of the width: origin.x 10 with width -4 gives minX() 6 and
  // maxX() 10.
  CGFloat minX() const { return std::min(origin.x, origin.x + size.width); }
  CGFloat minY() const { return std::min(origin.y, origin.y + size.height); }
  CGFloat maxX() const { return std::max(origin.x, origin.x + size.width); }
  CGFloat maxY() const { return std::max(origin.y, origin.y + size.height); }
  CGFloat midX() const { return origin.x + size.width / 2; }
  CGFloat midY() const { return origin.y + size.height / 2; }
  CGFloat width() const { return std::fabs(size.width); }
  CGFloat height() const { return std::fabs(size.height); }
  bool isEmpty() const { return size.width == 0 || size.height == 0; }
  // Half-open like the platform: the right and bottom edges are outside.
  bool contains(CGPoint p) const { return p.x >= minX() && p.x < maxX() && p.y >= minY() && p.y < maxY(); }
  // The strict comparisons mean that rectangles sharing just an edge, 0 to 10 and 10 to 20, do not
  // intersect. The empty test comes first because a zero-width rectangle lying inside another
  // would pass them.
  bool intersects(const CGRect& o) const {
    return !isEmpty() && !o.isEmpty() && minX() < o.maxX() && o.minX() < maxX() && minY() < o.maxY() &&
           o.minY() < maxY();
  }
  CGRect offsetBy(CGFloat dx, CGFloat dy) const { return {{origin.x + dx, origin.y + dy}, size}; }
  // Works from the ordered edges, so the result of a mirrored rectangle starts at its true left
  // and top. A negative dx or dy grows the rectangle.
  CGRect insetBy(CGFloat dx, CGFloat dy) const {
    return {{minX() + dx, minY() + dy}, {width() - 2 * dx, height() - 2 * dy}};
  }
};

inline CGPoint CGPointMake(CGFloat x, CGFloat y) { return {x, y}; }
inline CGSize CGSizeMake(CGFloat w, CGFloat h) { return {w, h}; }
inline CGRect CGRectMake(CGFloat x, CGFloat y, CGFloat w, CGFloat h) { return {{x, y}, {w, h}}; }
inline constexpr CGRect CGRectZero{};

struct UIEdgeInsets {
  CGFloat top = 0, left = 0, bottom = 0, right = 0;
  bool operator==(const UIEdgeInsets&) const = default;
};
inline UIEdgeInsets UIEdgeInsetsMake(CGFloat t, CGFloat l, CGFloat b, CGFloat r) { return {t, l, b, r}; }
inline CGRect UIEdgeInsetsInsetRect(const CGRect& r, const UIEdgeInsets& i) {
  return CGRectMake(r.origin.x + i.left, r.origin.y + i.top, r.size.width - i.left - i.right,
                    r.size.height - i.top - i.bottom);
}

// x' = a*x + c*y + tx, y' = b*x + d*y + ty
struct CGAffineTransform {
  CGFloat a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;
  bool operator==(const CGAffineTransform&) const = default;

  // An exact comparison: a rotation by a full turn misses it, because sin() leaves a tiny rounding
  // error.
  bool isIdentity() const { return *this == CGAffineTransform{}; }
  static CGAffineTransform makeTranslation(CGFloat x, CGFloat y) { return {1, 0, 0, 1, x, y}; }
  static CGAffineTransform makeScale(CGFloat sx, CGFloat sy) { return {sx, 0, 0, sy, 0, 0}; }
  static CGAffineTransform makeRotation(CGFloat radians) {
    CGFloat s = std::sin(radians), co = std::cos(radians);
    return {co, s, -s, co, 0, 0};
  }
  // this, then other
  CGAffineTransform concat(const CGAffineTransform& o) const {
    // Order matters. Scaling by 2 and then moving by 10 takes x = 3 to 16; moving first and then
    // scaling takes it to 26, since this transform's translation passes through the other's
    // matrix.
    return {a * o.a + b * o.c,       a * o.b + b * o.d,       c * o.a + d * o.c,
            c * o.b + d * o.d,       tx * o.a + ty * o.c + o.tx, tx * o.b + ty * o.d + o.ty};
  }
  CGPoint apply(CGPoint p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
  CGAffineTransform inverted() const {
    CGFloat det = a * d - b * c;
    // A transform that flattens the plane, such as a scale by 0, has no inverse and comes back
    // unchanged, so the caller has to test for that case itself.
    if (det == 0) return *this;
    return {d / det, -b / det, -c / det, a / det, (c * ty - d * tx) / det, (b * tx - a * ty) / det};
  }
};

inline constexpr CGAffineTransform CGAffineTransformIdentity{};

}  // namespace oskit::ui
