/*
 * Draws shapes, pictures and text through cairo. Path calls build up cairo's current path, which a
 * stroke, fill or clip then consumes; the recorded colour and alpha become cairo's source just
 * before a stroke or fill. Pictures pass through drawPixelRegion, whole or cut into nine by
 * drawNineSlice, which maps stored pixels onto the target rectangle. Transform, clip, line
 * settings and blend mode sit in cairo's saved state, while fill_, stroke_, alpha_ and
 * interpolation_ live in the object and are not brought back by restoreGState.
 */
#include "oskit/ui/CGContext.h"

#include <cmath>
#include <optional>
#include <utility>

#include "oskit/ui/UIImageCodec.h"

namespace oskit::ui {

namespace {
// Where the unit square of the shown picture (u, v) comes from in the stored bitmap, as
// fractions of its width and height, per orientation code.
struct UnitMap {
  // The stored position is (ax·u + bx·v + cx, ay·u + by·v + cy).
  double ax, bx, cx, ay, by, cy;
};
// Nothing for the default: the pattern keeps cairo's own filter, as pictures have always been drawn.
std::optional<cairo_filter_t> cairoFilterFor(CGInterpolationQuality quality) {
  switch (quality) {
    case CGInterpolationQuality::none: return CAIRO_FILTER_NEAREST;
    case CGInterpolationQuality::low: return CAIRO_FILTER_BILINEAR;
    case CGInterpolationQuality::medium: return CAIRO_FILTER_GOOD;
    case CGInterpolationQuality::high: return CAIRO_FILTER_BEST;
    default: return std::nullopt;
  }
}

// For right, the stored position is (v, 1 - u): the shown top-left corner (0, 0) comes from (0,
// 1), the stored bottom-left, so the picture appears turned a quarter clockwise.
UnitMap unitMapFor(UIImageOrientation o) {
  switch (o) {
    case UIImageOrientation::down: return {-1, 0, 1, 0, -1, 1};
    case UIImageOrientation::left: return {0, -1, 1, 1, 0, 0};
    case UIImageOrientation::right: return {0, 1, 0, -1, 0, 1};
    case UIImageOrientation::upMirrored: return {-1, 0, 1, 0, 1, 0};
    case UIImageOrientation::downMirrored: return {1, 0, 0, 0, -1, 1};
    // A camera's EXIF 5 and 7: left mirrored shows the stored picture transposed (its top-left
    // pixel stays), right mirrored turned over the other diagonal.
    case UIImageOrientation::leftMirrored: return {0, 1, 0, 1, 0, 0};
    case UIImageOrientation::rightMirrored: return {0, -1, 1, -1, 0, 1};
    default: return {1, 0, 0, 0, 1, 0};
  }
}
}  // namespace

CGContext::CGContext(cairo_t* cr) : cr_(cairo_reference(cr)) {}

// Takes over the caller's references to both the drawing state and the surface, unlike the
// constructor above, which adds its own.
CGContext::CGContext(cairo_t* cr, cairo_surface_t* bitmap, CGSize size, double scale)
    : cr_(cr), bitmap_(bitmap), size_(size), scale_(scale) {}

CGContext::~CGContext() {
  cairo_destroy(cr_);
  // Null for a context wrapped around an existing cairo_t, and after imageOfFinishedBitmap has
  // handed the surface on.
  if (bitmap_) cairo_surface_destroy(bitmap_);
}

std::unique_ptr<CGContext> CGContext::createBitmap(CGSize size, double scale, bool opaque) {
  if (scale <= 0) scale = 1;
  // Part pixels round up, but the small slack absorbs floating-point noise: 100 × 1.1 comes out
  // just above 110 and would otherwise give 111 pixels.
  int w = static_cast<int>(std::ceil(size.width * scale - 1e-9));
  int h = static_cast<int>(std::ceil(size.height * scale - 1e-9));
  if (!UIImageCodec::sizeAcceptable(w, h)) return nullptr;
  cairo_surface_t* surface = UIImageCodec::makeSurface(w, h);
  if (!surface) return nullptr;
  cairo_t* cr = cairo_create(surface);
  if (opaque) {
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
  }
  // From here on callers draw in points; a scale of 2 makes one point cover two pixels each way.
  cairo_scale(cr, scale, scale);
  return std::unique_ptr<CGContext>(new CGContext(cr, surface, size, scale));
}

void CGContext::saveGState() { cairo_save(cr_); }
void CGContext::restoreGState() { cairo_restore(cr_); }
void CGContext::translateCTM(CGFloat tx, CGFloat ty) { cairo_translate(cr_, tx, ty); }
void CGContext::scaleCTM(CGFloat sx, CGFloat sy) {
  // A zero factor would make the matrix impossible to invert. Cairo then puts the context into an
  // error state that it never leaves, and later drawing is lost.
  if (sx != 0 && sy != 0) cairo_scale(cr_, sx, sy);
}
void CGContext::rotateCTM(CGFloat radians) { cairo_rotate(cr_, radians); }
void CGContext::concatCTM(const CGAffineTransform& t) {
  cairo_matrix_t m;
  cairo_matrix_init(&m, t.a, t.b, t.c, t.d, t.tx, t.ty);
  // A zero determinant is skipped for the same reason as a zero scale. Otherwise the new transform
  // applies to coordinates first, then the existing one.
  if (t.a * t.d - t.b * t.c != 0) cairo_transform(cr_, &m);
}

void CGContext::setLineWidth(CGFloat w) { cairo_set_line_width(cr_, w); }
void CGContext::setLineCap(CGLineCap cap) {
  cairo_set_line_cap(cr_, cap == CGLineCap::round    ? CAIRO_LINE_CAP_ROUND
                          : cap == CGLineCap::square ? CAIRO_LINE_CAP_SQUARE
                                                     : CAIRO_LINE_CAP_BUTT);
}
void CGContext::setLineJoin(CGLineJoin join) {
  cairo_set_line_join(cr_, join == CGLineJoin::round   ? CAIRO_LINE_JOIN_ROUND
                           : join == CGLineJoin::bevel ? CAIRO_LINE_JOIN_BEVEL
                                                       : CAIRO_LINE_JOIN_MITER);
}
void CGContext::setLineDash(CGFloat phase, const std::vector<CGFloat>& lengths) {
  // An empty list passes a count of zero, which turns dashing off and gives solid lines again.
  cairo_set_dash(cr_, lengths.data(), static_cast<int>(lengths.size()), phase);
}
void CGContext::setShouldAntialias(bool on) { cairo_set_antialias(cr_, on ? CAIRO_ANTIALIAS_DEFAULT : CAIRO_ANTIALIAS_NONE); }
void CGContext::setBlendMode(CGBlendMode mode) {
  switch (mode) {
    // Erasing through an opaque source: cairo's clear operator leaves some strokes untouched.
    case CGBlendMode::clear: cairo_set_operator(cr_, CAIRO_OPERATOR_DEST_OUT); break;
    case CGBlendMode::copy: cairo_set_operator(cr_, CAIRO_OPERATOR_SOURCE); break;
    case CGBlendMode::multiply: cairo_set_operator(cr_, CAIRO_OPERATOR_MULTIPLY); break;
    default: cairo_set_operator(cr_, CAIRO_OPERATOR_OVER); break;
  }
}

void CGContext::beginPath() { cairo_new_path(cr_); }
void CGContext::moveToPoint(CGFloat x, CGFloat y) { cairo_move_to(cr_, x, y); }
void CGContext::addLineToPoint(CGFloat x, CGFloat y) {
  if (!cairo_has_current_point(cr_)) cairo_move_to(cr_, x, y);
  cairo_line_to(cr_, x, y);
}
void CGContext::addCurveToPoint(CGFloat c1x, CGFloat c1y, CGFloat c2x, CGFloat c2y, CGFloat x, CGFloat y) {
  if (!cairo_has_current_point(cr_)) cairo_move_to(cr_, c1x, c1y);
  cairo_curve_to(cr_, c1x, c1y, c2x, c2y, x, y);
}
void CGContext::addQuadCurveToPoint(CGFloat cx, CGFloat cy, CGFloat x, CGFloat y) {
  double x0 = cx, y0 = cy;
  if (cairo_has_current_point(cr_)) cairo_get_current_point(cr_, &x0, &y0);
  else cairo_move_to(cr_, cx, cy);
  // Raises the quadratic curve to the cubic that cairo draws, each control point lying two thirds
  // of the way from an end to the quadratic one. From (0, 0) by (3, 3) to (6, 0) the controls are
  // (2, 2) and (4, 2).
  cairo_curve_to(cr_, x0 + 2.0 / 3 * (cx - x0), y0 + 2.0 / 3 * (cy - y0), x + 2.0 / 3 * (cx - x),
                 y + 2.0 / 3 * (cy - y), x, y);
}
void CGContext::addArc(CGFloat x, CGFloat y, CGFloat radius, CGFloat start, CGFloat end, bool clockwise) {
  // In the flipped (y down) space a "clockwise" arc on screen runs towards decreasing angles.
  if (clockwise) cairo_arc_negative(cr_, x, y, radius, start, end);
  else cairo_arc(cr_, x, y, radius, start, end);
}
void CGContext::addRect(const CGRect& r) { cairo_rectangle(cr_, r.origin.x, r.origin.y, r.size.width, r.size.height); }
// Adds a unit circle under a temporary scale. Cairo keeps path points already transformed, so the
// ellipse survives the restore, and a later stroke has an even width because the scale is gone by
// then. Empty rectangles return early, since their scale would be zero.
void CGContext::addEllipseInRect(const CGRect& r) {
  if (r.width() <= 0 || r.height() <= 0) return;
  cairo_save(cr_);
  cairo_translate(cr_, r.midX(), r.midY());
  cairo_scale(cr_, r.width() / 2, r.height() / 2);
  // Without a new subpath cairo would join the previous point to the start of the arc with a line.
  cairo_new_sub_path(cr_);
  cairo_arc(cr_, 0, 0, 1, 0, 2 * M_PI);
  cairo_close_path(cr_);
  cairo_restore(cr_);
}
void CGContext::addRoundedRect(const CGRect& r, CGFloat radius) {
  // Limited to half the shorter side, so the corners never overlap: a 100 × 20 box asked for
  // radius 50 gets 10 and becomes a capsule.
  radius = std::min({radius, r.width() / 2, r.height() / 2});
  if (radius <= 0) return addRect(r);
  double x = r.minX(), y = r.minY(), w = r.width(), h = r.height();
  cairo_new_sub_path(cr_);
  // The arcs run from the top right round to the top left; cairo joins each one to the next with a
  // straight line, which forms the sides.
  cairo_arc(cr_, x + w - radius, y + radius, radius, -M_PI / 2, 0);
  cairo_arc(cr_, x + w - radius, y + h - radius, radius, 0, M_PI / 2);
  cairo_arc(cr_, x + radius, y + h - radius, radius, M_PI / 2, M_PI);
  cairo_arc(cr_, x + radius, y + radius, radius, M_PI, 3 * M_PI / 2);
  cairo_close_path(cr_);
}
void CGContext::closePath() {
  if (cairo_has_current_point(cr_)) cairo_close_path(cr_);
}
// Judged by the current point, so a lone moveToPoint already counts as a path.
bool CGContext::isPathEmpty() const { return !cairo_has_current_point(cr_); }

void CGContext::setSource(const UIColor& c) {
  // This operator takes away as much as the source is opaque, so full alpha erases completely
  // whatever colour or context alpha is set.
  if (cairo_get_operator(cr_) == CAIRO_OPERATOR_DEST_OUT) return cairo_set_source_rgba(cr_, 0, 0, 0, 1);
  cairo_set_source_rgba(cr_, c.red(), c.green(), c.blue(), c.alpha() * alpha_);
}

void CGContext::strokePath() {
  setSource(stroke_);
  cairo_stroke(cr_);
}
void CGContext::fillPath() {
  setSource(fill_);
  cairo_set_fill_rule(cr_, CAIRO_FILL_RULE_WINDING);
  cairo_fill(cr_);
}
void CGContext::eoFillPath() {
  setSource(fill_);
  cairo_set_fill_rule(cr_, CAIRO_FILL_RULE_EVEN_ODD);
  cairo_fill(cr_);
  // Cairo's clip follows the fill rule too, so even-odd must not linger for a later clip().
  cairo_set_fill_rule(cr_, CAIRO_FILL_RULE_WINDING);
}
void CGContext::clip() { cairo_clip(cr_); }
// Intersects with the clip already in force. To widen it again, bracket the call with saveGState
// and restoreGState. A path under construction is discarded.
void CGContext::clipToRect(const CGRect& r) {
  cairo_new_path(cr_);
  addRect(r);
  cairo_clip(cr_);
}

void CGContext::fillRect(const CGRect& r) {
  cairo_new_path(cr_);
  addRect(r);
  fillPath();
}
void CGContext::strokeRect(const CGRect& r) {
  cairo_new_path(cr_);
  addRect(r);
  strokePath();
}
void CGContext::clearRect(const CGRect& r) {
  cairo_save(cr_);
  // Clears to transparent regardless of fill colour and alpha; the surrounding save and restore
  // bring back the caller's blend mode.
  cairo_set_operator(cr_, CAIRO_OPERATOR_CLEAR);
  cairo_new_path(cr_);
  addRect(r);
  cairo_fill(cr_);
  cairo_restore(cr_);
}
void CGContext::fillEllipseInRect(const CGRect& r) {
  cairo_new_path(cr_);
  addEllipseInRect(r);
  fillPath();
}
void CGContext::strokeEllipseInRect(const CGRect& r) {
  cairo_new_path(cr_);
  addEllipseInRect(r);
  strokePath();
}

// Takes the source in stored pixels and the target in user space. The current path is lost,
// because cairo does not include it in the saved state.
void CGContext::drawPixelRegion(const UIImage& image, const CGRect& src, const CGRect& dst) {
  if (dst.width() <= 0 || dst.height() <= 0 || src.width() <= 0 || src.height() <= 0) return;
  UnitMap m = unitMapFor(image.imageOrientation());
  // The region's pixel rectangle stands in for the whole bitmap of the orientation formulas.
  double pw = src.width(), ph = src.height(), W = dst.width(), H = dst.height();
  double rx = dst.minX(), ry = dst.minY();
  cairo_matrix_t matrix;
  // Cairo wants the mapping from target to source. An upright 100 × 50 region drawn into 50 × 25
  // at (10, 20) gets factors of 2 and offsets (-20, -40), so (10, 20) reads pixel position (0, 0)
  // and (60, 45) reads (100, 50).
  cairo_matrix_init(&matrix, pw * m.ax / W, ph * m.ay / W, pw * m.bx / H, ph * m.by / H,
                    pw * (m.cx - m.ax * rx / W - m.bx * ry / H), ph * (m.cy - m.ay * rx / W - m.by * ry / H));
  // A part of the bitmap is sampled from its own pixels alone: the filter would otherwise blend in
  // the pixels beside it, and a stretched middle would fade into its caps.
  const bool whole = src.minX() == 0 && src.minY() == 0 && pw == image.pixelWidth() && ph == image.pixelHeight();
  cairo_surface_t* region = whole ? cairo_surface_reference(image.CGImage())
                                  : cairo_surface_create_for_rectangle(image.CGImage(), src.minX(), src.minY(), pw, ph);
  cairo_pattern_t* pattern = cairo_pattern_create_for_surface(region);
  // The pattern holds its own reference, so this one can go at once.
  cairo_surface_destroy(region);
  cairo_pattern_set_matrix(pattern, &matrix);
  // Repeats the border pixels outwards, so filtering at the rim does not blend in transparency and
  // leave faint seams between slices.
  cairo_pattern_set_extend(pattern, CAIRO_EXTEND_PAD);
  if (auto filter = cairoFilterFor(interpolation_)) cairo_pattern_set_filter(pattern, *filter);
  cairo_save(cr_);
  cairo_new_path(cr_);
  addRect(dst);
  // Painting fills the whole clip and the padded pattern has no end, so the target rectangle must
  // bound it.
  cairo_clip(cr_);
  cairo_set_source(cr_, pattern);
  cairo_paint_with_alpha(cr_, alpha_);
  cairo_restore(cr_);
  cairo_pattern_destroy(pattern);
}

void CGContext::drawNineSlice(const UIImage& image, const CGRect& r) {
  const UIEdgeInsets& caps = image.capInsets();
  double s = image.scale();
  double pw = image.pixelWidth(), ph = image.pixelHeight();
  // Caps are in points, so the source cuts are multiplied by the scale while the target cuts are
  // not. A picture 20 pixels wide at scale 2 with caps of 4 is cut at 0, 8, 12, 20; drawn 100
  // points wide from 0, it lands at 0, 4, 96, 100. The caps keep their size and the middle
  // stretches. Zero-width slices are skipped by drawPixelRegion.
  double sx[4] = {0, caps.left * s, pw - caps.right * s, pw};
  double sy[4] = {0, caps.top * s, ph - caps.bottom * s, ph};
  double dx[4] = {r.minX(), r.minX() + caps.left, r.maxX() - caps.right, r.maxX()};
  double dy[4] = {r.minY(), r.minY() + caps.top, r.maxY() - caps.bottom, r.maxY()};
  for (int row = 0; row < 3; ++row)
    for (int col = 0; col < 3; ++col)
      drawPixelRegion(image, CGRectMake(sx[col], sy[row], sx[col + 1] - sx[col], sy[row + 1] - sy[row]),
                      CGRectMake(dx[col], dy[row], dx[col + 1] - dx[col], dy[row + 1] - dy[row]));
}

void CGContext::drawImage_inRect(const UIImage& image, const CGRect& r) {
  const UIEdgeInsets& caps = image.capInsets();
  bool hasCaps = caps.left > 0 || caps.right > 0 || caps.top > 0 || caps.bottom > 0;
  // Slicing is limited to upright pictures; with another orientation the whole picture stretches,
  // caps included. At its natural size nothing stretches, so one draw is enough.
  if (hasCaps && image.imageOrientation() == UIImageOrientation::up && r.size != image.size())
    return drawNineSlice(image, r);
  drawPixelRegion(image, CGRectMake(0, 0, image.pixelWidth(), image.pixelHeight()), r);
}

void CGContext::drawText_inRect(const NSAttributedString& text, const CGRect& r, const TextStyle& style) {
  TextStyle s = style;
  // Text does not pass through setSource, so the context's alpha is multiplied into its colour
  // here.
  s.color = style.color.colorWithAlphaComponent(style.color.alpha() * alpha_);
  PangoTextLayout layout(text, s, r.width(), r.height());
  cairo_save(cr_);
  cairo_set_source_rgba(cr_, s.color.red(), s.color.green(), s.color.blue(), s.color.alpha());
  layout.drawInContext(cr_, r.origin);
  cairo_restore(cr_);
  // Attachment frames are relative to the layout, hence the shift by the rectangle's origin.
  // drawImage_inRect applies the context's alpha to them itself.
  for (const auto& placed : layout.placedAttachments())
    if (placed.image) drawImage_inRect(*placed.image, placed.frame.offsetBy(r.origin.x, r.origin.y));
}

void CGContext::drawText_atPoint(const std::string& text, CGPoint p, const UIFont& font, const UIColor& color) {
  TextStyle style;
  style.font = font;
  style.color = color;
  style.numberOfLines = 1;
  PangoTextLayout layout(NSAttributedString(text), style, 0);
  cairo_save(cr_);
  cairo_set_source_rgba(cr_, color.red(), color.green(), color.blue(), color.alpha() * alpha_);
  layout.drawInContext(cr_, p);
  cairo_restore(cr_);
}

std::shared_ptr<UIImage> CGContext::makeImage() const {
  if (!bitmap_) return nullptr;
  // Pending drawing has to reach the surface before its pixels are read.
  cairo_surface_flush(bitmap_);
  int w = cairo_image_surface_get_width(bitmap_), h = cairo_image_surface_get_height(bitmap_);
  // A copy, so later drawing does not change the picture handed out.
  cairo_surface_t* copy = UIImageCodec::makeSurface(w, h);
  if (!copy) return nullptr;
  cairo_t* cr = cairo_create(copy);
  cairo_set_source_surface(cr, bitmap_, 0, 0);
  // Replaces the target pixels outright, so partly transparent ones arrive with their alpha
  // unchanged. The new context has no scale, which makes this a pixel-for-pixel copy.
  cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
  cairo_paint(cr);
  cairo_destroy(cr);
  return std::make_shared<UIImage>(copy, scale_);
}

// Consumes the context, so nothing can draw into the pixels through it once the picture has them.
// A null context, or one without a bitmap, gives null.
std::shared_ptr<UIImage> CGContext::imageOfFinishedBitmap(std::unique_ptr<CGContext> context) {
  if (!context || !context->bitmap_) return nullptr;
  cairo_surface_flush(context->bitmap_);
  // The picture takes the context's reference; the drawing state lets go of its own with the context.
  cairo_surface_t* bitmap = std::exchange(context->bitmap_, nullptr);
  return std::make_shared<UIImage>(bitmap, context->scale_);
}

}  // namespace oskit::ui
