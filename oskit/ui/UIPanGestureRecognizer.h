#pragma once
#include "oskit/ui/UIGestureRecognizer.h"

namespace oskit::ui {

class UIPanGestureRecognizer : public UIGestureRecognizer {
 public:
  using UIGestureRecognizer::UIGestureRecognizer;
  UIGestureKind kind() const override { return UIGestureKind::pan; }
  // Movement since the pan began (or since the last setTranslation), in points.
  CGPoint translationInView(const UIView*) const { return translation_; }
  void setTranslation_inView(CGPoint translation, const UIView*) { translation_ = translation; }
  CGPoint velocityInView(const UIView*) const { return velocity_; }
  void setVelocity(CGPoint velocity) { velocity_ = velocity; }
  // Fingers on the screen now, and the fewest with which the pan begins.
  int numberOfTouches() const { return numberOfTouches_; }
  void setNumberOfTouches(int touches) { numberOfTouches_ = touches; }
  int minimumNumberOfTouches() const { return minimumNumberOfTouches_; }
  void setMinimumNumberOfTouches(int touches) { minimumNumberOfTouches_ = touches; }

 private:
  CGPoint translation_;
  CGPoint velocity_;
  int numberOfTouches_ = 1;
  int minimumNumberOfTouches_ = 1;
};

}  // namespace oskit::ui
