/*
 * Declares a control that holds a float and its two limits, starting at 0 in the range 0 to 1.
 */
#pragma once
// A value between a minimum and a maximum; a tap moves the thumb there.
#include "oskit/ui/UIControl.h"

namespace oskit::ui {

class UISlider : public UIControl {
  OSKIT_CLASS(UISlider, UIControl)

 public:
  explicit UISlider(CGRect frame = {}) : UIControl(frame) { setOpaque(false); }

  float value() const { return value_; }
  void setValue(float value);
  // The value changes at once, whatever animated says, and no action is sent.
  void setValue_animated(float value, bool animated) { setValue(value); }
  float minimumValue() const { return minimum_; }
  void setMinimumValue(float v);
  float maximumValue() const { return maximum_; }
  void setMaximumValue(float v);
  bool isContinuous() const { return continuous_; }
  void setContinuous(bool on) { continuous_ = on; }

  bool handleTap(CGPoint point) override;
  void drawRect(CGContext& context, CGRect rect) const override;

 private:
  // The setters keep minimum_ <= value_ <= maximum_, moving the other limit when one crosses it.
  float value_ = 0, minimum_ = 0, maximum_ = 1;
  bool continuous_ = true;
};

}  // namespace oskit::ui
