/*
 * Keeps a tree of layers and paints it through a CGContext. Parents own their sublayers through
 * shared pointers and children point back with a raw pointer, so insertion, removal and
 * destruction must keep both sides in step. Drawing walks the tree depth first, in list order, so
 * later siblings cover earlier ones.
 */
#include "oskit/ui/CALayer.h"

#include <algorithm>
#include <cmath>

#include "oskit/ui/CGContext.h"

namespace oskit::ui {

namespace {
CGInterpolationQuality interpolationFor(CALayerContentsFilter filter) {
  switch (filter) {
    case CALayerContentsFilter::linear: return CGInterpolationQuality::low;
    case CALayerContentsFilter::nearest: return CGInterpolationQuality::none;
    default: return CGInterpolationQuality::defaultQuality;
  }
}

// Shrinking on the device along either side, whatever scale and transform the context has.
bool drawnSmallerThanItsPixels(CGContext& context, const UIImage& picture, const CGRect& rect) {
  // Each side is measured as a vector, so rotation does not distort its length. A picture 100
  // pixels wide drawn 40 points wide at scale 2 covers 80 device pixels and counts as smaller; an
  // exact fit does not.
  double wx = rect.width(), wy = 0, hx = 0, hy = rect.height();
  cairo_user_to_device_distance(context.cairo(), &wx, &wy);
  cairo_user_to_device_distance(context.cairo(), &hx, &hy);
  const CGSize pixels{picture.size().width * picture.scale(), picture.size().height * picture.scale()};
  return std::hypot(wx, wy) < pixels.width || std::hypot(hx, hy) < pixels.height;
}
}  // namespace

CALayer::~CALayer() {
  // Sublayers held elsewhere can outlive this layer and must not keep a dangling pointer to it.
  for (auto& sub : sublayers_) sub->superlayer_ = nullptr;
}

void CALayer::addSublayer(const std::shared_ptr<CALayer>& layer) { insertSublayer_atIndex(layer, sublayers_.size()); }

void CALayer::insertSublayer_atIndex(const std::shared_ptr<CALayer>& layer, size_t index) {
  if (!layer || layer.get() == this) return;
  auto keep = layer;
  layer->removeFromSuperlayer();
  // The index counts after the removal above: moving A to 2 in [A, B, C] gives [B, C, A]. Larger
  // values are clamped to the end.
  sublayers_.insert(sublayers_.begin() + std::min(index, sublayers_.size()), layer);
  layer->superlayer_ = this;
}

void CALayer::removeFromSuperlayer() {
  if (!superlayer_) return;
  auto& list = superlayer_->sublayers_;
  // Cleared before the erase, which may release the last reference to this layer.
  superlayer_ = nullptr;
  list.erase(std::remove_if(list.begin(), list.end(), [&](const auto& l) { return l.get() == this; }), list.end());
}

void CALayer::drawContents(CGContext& context, CGSize size) const {
  if (contents) drawPicture_inRect(context, *contents, CGRect{{0, 0}, size});
}

void CALayer::drawPicture_inRect(CGContext& context, const UIImage& picture, const CGRect& rect) const {
  const CALayerContentsFilter filter =
      drawnSmallerThanItsPixels(context, picture, rect) ? minificationFilter : magnificationFilter;
  const CGInterpolationQuality saved = context.interpolationQuality();
  context.setInterpolationQuality(interpolationFor(filter));
  context.drawImage_inRect(picture, rect);
  context.setInterpolationQuality(saved);
}

void CALayer::drawSublayers(CGContext& context) const {
  for (const auto& sub : sublayers_) {
    if (sub->hidden || sub->opacity <= 0.01f) continue;
    context.saveGState();
    context.translateCTM(sub->frame.origin.x, sub->frame.origin.y);
    // The context's alpha is not part of its saved graphics state, so it is put back by hand.
    // Nested opacities multiply: 0.5 inside 0.5 draws at 0.25.
    CGFloat saved = context.alpha();
    context.setAlpha(saved * sub->opacity);
    CGRect own{{0, 0}, sub->frame.size};
    if (sub->masksToBounds) {
      context.beginPath();
      context.addRoundedRect(own, sub->cornerRadius);
      context.clip();
    }
    if (sub->backgroundColor) {
      context.setFillColor(*sub->backgroundColor);
      context.beginPath();
      context.addRoundedRect(own, sub->cornerRadius);
      context.fillPath();
    }
    sub->drawContents(context, sub->frame.size);
    sub->drawSublayers(context);
    context.setAlpha(saved);
    context.restoreGState();
  }
}

}  // namespace oskit::ui
