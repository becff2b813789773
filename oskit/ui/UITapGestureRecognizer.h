/*
 * Holds the tap and touch counts a tap recogniser asks for, one each by default, and reports the
 * tap kind so callers can pick it out without a cast.
 */
#pragma once
#include "oskit/ui/UIGestureRecognizer.h"

namespace oskit::ui {

class UITapGestureRecognizer : public UIGestureRecognizer {
 public:
  using UIGestureRecognizer::UIGestureRecognizer;
  UIGestureKind kind() const override { return UIGestureKind::tap; }
  int numberOfTapsRequired() const { return taps_; }
  void setNumberOfTapsRequired(int taps) { taps_ = taps; }
  int numberOfTouchesRequired() const { return touches_; }
  void setNumberOfTouchesRequired(int touches) { touches_ = touches; }

 private:
  int taps_ = 1;
  int touches_ = 1;
};

}  // namespace oskit::ui
