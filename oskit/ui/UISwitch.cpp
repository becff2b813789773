/*
 * Flips the switch on a tap, reports the change and paints a pill with a round knob at one end.
 */
#include "oskit/ui/UISwitch.h"

#include "oskit/ui/CGContext.h"

namespace oskit::ui {

// The platform's switch has one size whatever frame it is given.
UISwitch::UISwitch(CGRect frame) : UIControl({frame.origin, {51, 31}}) { setOpaque(false); }

// The state flips before the action is sent, so a receiver reading isOn() gets the new value.
bool UISwitch::handleTap(CGPoint) {
  if (!isEnabled()) return true;
  on_ = !on_;
  sendActionsForControlEvents(UIControlEventValueChanged);
  return true;
}

void UISwitch::drawRect(CGContext& context, CGRect rect) const {
  CGFloat h = rect.size.height;
  context.setFillColor(on_ ? onTint_ : UIColor::colorWithRGBHex(0xE5E5EA));
  context.beginPath();
  context.addRoundedRect(rect, h / 2);
  context.fillPath();
  // At 51 by 31 the knob is 27 wide and starts at x 2 when off, or 51 - 27 - 2 = 22 when on.
  CGFloat knob = h - 4;
  CGFloat x = on_ ? rect.maxX() - knob - 2 : rect.minX() + 2;
  context.setFillColor(UIColor::whiteColor());
  context.fillEllipseInRect({{x, rect.minY() + 2}, {knob, knob}});
}

}  // namespace oskit::ui
