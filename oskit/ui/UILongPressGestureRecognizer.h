/*
 * Marks a gesture recognizer as a long press and stores the hold time in seconds, unchecked, for
 * whatever code times the press.
 */
#pragma once
#include "oskit/ui/UIGestureRecognizer.h"

namespace oskit::ui {

class UILongPressGestureRecognizer : public UIGestureRecognizer {
 public:
  using UIGestureRecognizer::UIGestureRecognizer;
  UIGestureKind kind() const override { return UIGestureKind::longPress; }
  double minimumPressDuration() const { return minimumPressDuration_; }
  void setMinimumPressDuration(double seconds) { minimumPressDuration_ = seconds; }

 private:
  double minimumPressDuration_ = 0.5;
};

}  // namespace oskit::ui
