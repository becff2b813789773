/*
 * Starting and stopping set the animating flag and the view's visibility together, while drawRect
 * paints the wheel from the colour and the rectangle alone. The view begins hidden because it is
 * created stopped, with hiding on.
 */
#include "oskit/ui/UIActivityIndicatorView.h"

#include <cmath>

#include "oskit/ui/CGContext.h"

namespace oskit::ui {

UIActivityIndicatorView::UIActivityIndicatorView(UIActivityIndicatorViewStyle style)
    : UIView(style == UIActivityIndicatorViewStyle::whiteLarge ? CGRectMake(0, 0, 37, 37) : CGRectMake(0, 0, 20, 20)),
      style_(style),
      color_(style == UIActivityIndicatorViewStyle::gray ? UIColor::grayColor() : UIColor::whiteColor()) {
  setOpaque(false);
  setUserInteractionEnabled(false);
  setHidden(true);
}

// Applies at once to a stopped spinner: false reveals it, true hides it. A running one stays
// visible until stopAnimating.
void UIActivityIndicatorView::setHidesWhenStopped(bool on) {
  hidesWhenStopped_ = on;
  if (!animating_) setHidden(on);
}

void UIActivityIndicatorView::startAnimating() {
  animating_ = true;
  setHidden(false);
}

void UIActivityIndicatorView::stopAnimating() {
  animating_ = false;
  if (hidesWhenStopped_) setHidden(true);
}

void UIActivityIndicatorView::drawRect(CGContext& context, CGRect rect) const {
  // Twelve spokes fading round the circle: the still picture of the spinning wheel.
  CGFloat r = std::min(rect.size.width, rect.size.height) / 2;
  context.setLineCap(CGLineCap::round);
  // A 20-point box gives r = 10 and lines about 1.67 wide; the floor of 1.5 takes over below r =
  // 9.
  context.setLineWidth(std::max(1.5, r / 6));
  for (int i = 0; i < 12; ++i) {
    double angle = i * M_PI / 6;
    // Opacity climbs evenly from a quarter of the colour's own alpha at spoke 0 to all of it at
    // spoke 11.
    context.setStrokeColor(color_.colorWithAlphaComponent(color_.alpha() * (0.25 + 0.75 * i / 11.0)));
    context.beginPath();
    context.moveToPoint(rect.midX() + std::cos(angle) * r * 0.5, rect.midY() + std::sin(angle) * r * 0.5);
    context.addLineToPoint(rect.midX() + std::cos(angle) * r * 0.95, rect.midY() + std::sin(angle) * r * 0.95);
    context.strokePath();
  }
}

}  // namespace oskit::ui
