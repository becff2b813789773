/*
 * Declares a control around one boolean, with a settable colour for the on state.
 */
#pragma once
// An on/off switch: a tap flips it and sends value-changed.
#include "oskit/ui/UIControl.h"

namespace oskit::ui {

class UISwitch : public UIControl {
  OSKIT_CLASS(UISwitch, UIControl)

 public:
  explicit UISwitch(CGRect frame = {});

  bool isOn() const { return on_; }
  // Setting the state from code sends no value-changed action; just a tap does.
  void setOn(bool on) { on_ = on; }
  // Same as setOn: the flag changes at once, whatever animated says.
  void setOn_animated(bool on, bool animated) { on_ = on; }
  const UIColor& onTintColor() const { return onTint_; }
  void setOnTintColor(const UIColor& color) { onTint_ = color; }

  bool handleTap(CGPoint point) override;
  void drawRect(CGContext& context, CGRect rect) const override;

 private:
  bool on_ = false;
  UIColor onTint_ = UIColor::colorWithRGBHex(0x4CD964);
};

}  // namespace oskit::ui
