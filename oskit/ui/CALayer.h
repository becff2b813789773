#pragma once
// The drawing properties of a view's layer (rounded corners, border, clipping, shadow, a
// picture as contents) and plain sublayers drawn above the view's own content and below its
// subviews. A sublayer's frame is in its superlayer's coordinates.
#include <memory>
#include <optional>
#include <vector>

#include "oskit/ui/CGGeometry.h"
#include "oskit/ui/UIColor.h"
#include "oskit/ui/UIImage.h"

namespace oskit::ui {

class CGContext;

// How the contents are resampled: standard is the smooth resampling everything here is drawn
// with; linear samples bilinearly (cheap, what video asks for); nearest keeps hard pixel edges.
enum class CALayerContentsFilter { standard, linear, nearest };

class CALayer : public std::enable_shared_from_this<CALayer> {
 public:
  CALayer() = default;
  CALayer(const CALayer&) = delete;
  CALayer& operator=(const CALayer&) = delete;
  ~CALayer();

  CGFloat cornerRadius = 0;
  CGFloat borderWidth = 0;
  UIColor borderColor = UIColor::blackColor();
  bool masksToBounds = false;
  std::optional<UIColor> shadowColor;
  float shadowOpacity = 0;
  CGSize shadowOffset{0, -3};
  CGFloat shadowRadius = 3;
  // Drawn stretched over the bounds.
  std::shared_ptr<UIImage> contents;
  // Used when the contents are drawn smaller, respectively larger, than their pixels.
  CALayerContentsFilter minificationFilter = CALayerContentsFilter::standard;
  CALayerContentsFilter magnificationFilter = CALayerContentsFilter::standard;

  // Sublayer geometry and look (a view's own layer follows the view).
  CGRect frame;
  CGPoint anchorPoint{0.5, 0.5};
  std::optional<UIColor> backgroundColor;
  float opacity = 1;
  bool hidden = false;

  void addSublayer(const std::shared_ptr<CALayer>& layer);
  void insertSublayer_atIndex(const std::shared_ptr<CALayer>& layer, size_t index);
  void removeFromSuperlayer();
  const std::vector<std::shared_ptr<CALayer>>& sublayers() const { return sublayers_; }
  CALayer* superlayer() const { return superlayer_; }

  // Draw into a box of the given size at the context's origin: the contents under whatever the
  // owner draws itself, the sublayers above it.
  void drawContents(CGContext& context, CGSize size) const;
  void drawSublayers(CGContext& context) const;
  // A picture drawn as this layer's contents are (a view whose picture is its layer's content).
  void drawPicture_inRect(CGContext& context, const UIImage& picture, const CGRect& rect) const;

 private:
  std::vector<std::shared_ptr<CALayer>> sublayers_;
  CALayer* superlayer_ = nullptr;
};

}  // namespace oskit::ui
