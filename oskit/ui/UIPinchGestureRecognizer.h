/*
 * Holds a pinch's scale and velocity as plain values that others write and read; the scale starts
 * at 1, which means no change of size.
 */
#pragma once
#include "oskit/ui/UIGestureRecognizer.h"

namespace oskit::ui {

class UIPinchGestureRecognizer : public UIGestureRecognizer {
 public:
  using UIGestureRecognizer::UIGestureRecognizer;
  UIGestureKind kind() const override { return UIGestureKind::pinch; }
  CGFloat scale() const { return scale_; }
  void setScale(CGFloat scale) { scale_ = scale; }
  CGFloat velocity() const { return velocity_; }
  void setVelocity(CGFloat velocity) { velocity_ = velocity; }

 private:
  CGFloat scale_ = 1;
  CGFloat velocity_ = 0;
};

}  // namespace oskit::ui
