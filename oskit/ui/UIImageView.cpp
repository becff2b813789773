/*
 * Chooses which picture to show, works out its rectangle from the content mode, and has the layer
 * draw it. placeImage is pure geometry and keeps no state, so it can be used without a view.
 */
#include "oskit/ui/UIImageView.h"

#include <algorithm>

#include "oskit/ui/CALayer.h"
#include "oskit/ui/CGContext.h"

namespace oskit::ui {

UIImageView::UIImageView(CGRect frame) : UIView(frame) {
  setUserInteractionEnabled(false);
  setOpaque(false);
}

// The size is read from image before the body moves it into image_. A null image gives an empty
// frame.
UIImageView::UIImageView(std::shared_ptr<UIImage> image)
    : UIImageView(image ? CGRect{{0, 0}, image->size()} : CGRect{}) {
  image_ = std::move(image);
}

CGSize UIImageView::sizeThatFits(CGSize) const { return image_ ? image_->size() : CGSize{}; }

CGRect UIImageView::placeImage(CGSize s, CGRect r, UIViewContentMode mode) {
  // A picture without area takes the whole rectangle, which also keeps the divisions below away
  // from zero.
  if (s.width <= 0 || s.height <= 0) return r;
  auto at = [&](CGFloat x, CGFloat y) { return CGRect{{x, y}, s}; };
  switch (mode) {
    case UIViewContentMode::scaleAspectFit:
    case UIViewContentMode::scaleAspectFill: {
      CGFloat fx = r.size.width / s.width, fy = r.size.height / s.height;
      // A 200 x 100 picture in a 100 x 100 rectangle has fx 0.5 and fy 1. Fit takes 0.5 and gives
      // 100 x 50 at y 25; fill takes 1 and gives 200 x 100 at x -50, overhanging equally on both
      // sides.
      CGFloat f = mode == UIViewContentMode::scaleAspectFit ? std::min(fx, fy) : std::max(fx, fy);
      CGSize z{s.width * f, s.height * f};
      return {{r.midX() - z.width / 2, r.midY() - z.height / 2}, z};
    }
    // From here on the picture keeps its own size, so one larger than the rectangle reaches past
    // it.
    case UIViewContentMode::center: return at(r.midX() - s.width / 2, r.midY() - s.height / 2);
    case UIViewContentMode::top: return at(r.midX() - s.width / 2, r.minY());
    case UIViewContentMode::bottom: return at(r.midX() - s.width / 2, r.maxY() - s.height);
    case UIViewContentMode::left: return at(r.minX(), r.midY() - s.height / 2);
    case UIViewContentMode::right: return at(r.maxX() - s.width, r.midY() - s.height / 2);
    case UIViewContentMode::topLeft: return at(r.minX(), r.minY());
    case UIViewContentMode::topRight: return at(r.maxX() - s.width, r.minY());
    case UIViewContentMode::bottomLeft: return at(r.minX(), r.maxY() - s.height);
    case UIViewContentMode::bottomRight: return at(r.maxX() - s.width, r.maxY() - s.height);
    // The remaining modes stretch the picture to the rectangle without keeping its proportions.
    default: return r;
  }
}

void UIImageView::drawRect(CGContext& context, CGRect rect) const {
  // The highlighted picture wins only when one is set; otherwise the normal one stays. Animation
  // frames are used only when neither gives a picture, whether or not the view is animating.
  std::shared_ptr<UIImage> shown = highlighted_ && highlightedImage_ ? highlightedImage_ : image_;
  if (!shown && !animationImages_.empty()) shown = animationImages_.front();
  if (!shown) return;
  // Resizable pictures stretch over the whole view whatever the mode.
  const UIEdgeInsets& caps = shown->capInsets();
  bool resizable = caps.left > 0 || caps.top > 0 || caps.right > 0 || caps.bottom > 0;
  // The picture is the layer's content, so the layer's filters choose how it is resampled.
  layer().drawPicture_inRect(context, *shown, resizable ? rect : placeImage(shown->size(), rect, contentMode()));
}

}  // namespace oskit::ui
