/*
 * Clamps a value between two limits, turns a tap's horizontal position into a value and paints the
 * result. The limit setters and the tap go through setValue, which keeps the value in range.
 */
#include "oskit/ui/UISlider.h"

#include <algorithm>

#include "oskit/ui/CGContext.h"

namespace oskit::ui {

void UISlider::setValue(float value) { value_ = std::clamp(value, minimum_, std::max(minimum_, maximum_)); }

// A minimum above the maximum pulls the maximum up: with limits 0 and 1, setting 5 leaves both
// limits and the value at 5.
void UISlider::setMinimumValue(float v) {
  minimum_ = v;
  if (maximum_ < minimum_) maximum_ = minimum_;
  setValue(value_);
}

void UISlider::setMaximumValue(float v) {
  maximum_ = v;
  if (minimum_ > maximum_) minimum_ = maximum_;
  setValue(value_);
}

bool UISlider::handleTap(CGPoint point) {
  if (!isEnabled() || bounds().size.width <= 0) return true;
  // On a slider 200 wide a tap at x 50 gives 0.25, so limits 0 and 10 yield 2.5.
  float fraction = static_cast<float>(std::clamp(point.x / bounds().size.width, 0.0, 1.0));
  setValue(minimum_ + fraction * (maximum_ - minimum_));
  sendActionsForControlEvents(UIControlEventValueChanged);
  return true;
}

void UISlider::drawRect(CGContext& context, CGRect rect) const {
  float span = maximum_ - minimum_;
  // Equal limits would divide by zero; the knob then sits at the left end.
  CGFloat fraction = span > 0 ? (value_ - minimum_) / span : 0;
  CGFloat x = rect.minX() + fraction * rect.size.width;
  context.setFillColor(UIColor::colorWithRGBHex(0xB7B7B7));
  context.fillRect({{rect.minX(), rect.midY() - 1}, {rect.size.width, 2}});
  context.setFillColor(tintColor().value_or(UIColor::colorWithRGBHex(0x007AFF)));
  context.fillRect({{rect.minX(), rect.midY() - 1}, {x - rect.minX(), 2}});
  CGFloat knob = std::min(28.0, rect.size.height);
  context.setFillColor(UIColor::whiteColor());
  context.fillEllipseInRect({{x - knob / 2, rect.midY() - knob / 2}, {knob, knob}});
}

}  // namespace oskit::ui
