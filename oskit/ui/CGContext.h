#pragma once
// A drawing context on cairo, in points: fills, strokes, paths, pictures, text, clipping and
// transforms. A bitmap context owns its pixels and can hand them out as a UIImage.
#include <cairo.h>

#include <memory>
#include <string>

#include "oskit/ui/CGGeometry.h"
#include "oskit/ui/NSAttributedString.h"
#include "oskit/ui/PangoTextLayout.h"
#include "oskit/ui/UIColor.h"
#include "oskit/ui/UIImage.h"

namespace oskit::ui {

enum class CGLineCap { butt, round, square };
enum class CGLineJoin { miter, round, bevel };
enum class CGBlendMode { normal, clear, copy, multiply };
// How pictures are resampled when drawn at another size. The default is the smooth resampling
// every picture here has always had (box-averaged when shrinking); low is plain bilinear
// sampling, cheap enough for video drawn every frame.
enum class CGInterpolationQuality { defaultQuality, none, low, medium, high };

class CGContext {
 public:
  // Draws into an existing cairo context (takes a reference).
  explicit CGContext(cairo_t* cr);
  ~CGContext();
  CGContext(const CGContext&) = delete;
  CGContext& operator=(const CGContext&) = delete;

  // A bitmap of size × scale pixels; transparent unless opaque (then white).
  static std::unique_ptr<CGContext> createBitmap(CGSize size, double scale, bool opaque = false);

  cairo_t* cairo() const { return cr_; }
  double scale() const { return scale_; }
  CGSize size() const { return size_; }  // points, for bitmap contexts

  void saveGState();
  void restoreGState();
  void translateCTM(CGFloat tx, CGFloat ty);
  void scaleCTM(CGFloat sx, CGFloat sy);
  void rotateCTM(CGFloat radians);
  void concatCTM(const CGAffineTransform& t);

  void setFillColor(const UIColor& c) { fill_ = c; }
  void setStrokeColor(const UIColor& c) { stroke_ = c; }
  void setLineWidth(CGFloat w);
  void setLineCap(CGLineCap cap);
  void setLineJoin(CGLineJoin join);
  void setLineDash(CGFloat phase, const std::vector<CGFloat>& lengths);
  void setAlpha(CGFloat alpha) { alpha_ = alpha; }
  CGFloat alpha() const { return alpha_; }
  void setShouldAntialias(bool on);
  void setBlendMode(CGBlendMode mode);
  // Kept by the context until set again (not part of the saved state).
  void setInterpolationQuality(CGInterpolationQuality quality) { interpolation_ = quality; }
  CGInterpolationQuality interpolationQuality() const { return interpolation_; }

  void beginPath();
  void moveToPoint(CGFloat x, CGFloat y);
  void addLineToPoint(CGFloat x, CGFloat y);
  void addCurveToPoint(CGFloat c1x, CGFloat c1y, CGFloat c2x, CGFloat c2y, CGFloat x, CGFloat y);
  void addQuadCurveToPoint(CGFloat cx, CGFloat cy, CGFloat x, CGFloat y);
  void addArc(CGFloat x, CGFloat y, CGFloat radius, CGFloat startAngle, CGFloat endAngle, bool clockwise);
  void addRect(const CGRect& r);
  void addEllipseInRect(const CGRect& r);
  void addRoundedRect(const CGRect& r, CGFloat radius);
  void closePath();
  bool isPathEmpty() const;

  void strokePath();
  void fillPath();
  void eoFillPath();
  void clip();  // to the current path, which is then consumed
  void clipToRect(const CGRect& r);

  void fillRect(const CGRect& r);
  void strokeRect(const CGRect& r);
  void clearRect(const CGRect& r);
  void fillEllipseInRect(const CGRect& r);
  void strokeEllipseInRect(const CGRect& r);

  // The picture fills the rectangle (scaled, orientation applied, resizable caps kept).
  void drawImage_inRect(const UIImage& image, const CGRect& r);
  // Text from the top-left of the rectangle, wrapped within its width, cut at its height.
  void drawText_inRect(const NSAttributedString& text, const CGRect& r, const TextStyle& style);
  void drawText_atPoint(const std::string& text, CGPoint p, const UIFont& font, const UIColor& color);

  // The bitmap's pixels as a picture of the context's scale (bitmap contexts only).
  std::shared_ptr<UIImage> makeImage() const;
  // The same for a context that is done drawing: the bitmap itself is handed over, not copied.
  static std::shared_ptr<UIImage> imageOfFinishedBitmap(std::unique_ptr<CGContext> context);

 private:
  CGContext(cairo_t* cr, cairo_surface_t* bitmap, CGSize size, double scale);
  void setSource(const UIColor& c);
  void drawPixelRegion(const UIImage& image, const CGRect& source, const CGRect& dest);
  void drawNineSlice(const UIImage& image, const CGRect& r);

  cairo_t* cr_;
  cairo_surface_t* bitmap_ = nullptr;
  CGSize size_;
  double scale_ = 1;
  UIColor fill_ = UIColor::blackColor();
  UIColor stroke_ = UIColor::blackColor();
  CGFloat alpha_ = 1;
  CGInterpolationQuality interpolation_ = CGInterpolationQuality::defaultQuality;
};

}  // namespace oskit::ui
