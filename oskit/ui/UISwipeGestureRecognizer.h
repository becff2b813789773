/*
 * A swipe recognizer that adds a wanted direction to the base recognizer and reports its kind as
 * swipe.
 */
#pragma once
#include "oskit/ui/UIGestureRecognizer.h"

namespace oskit::ui {

// Each direction has its own bit, so several fit in one unsigned: right and left together are 1 |
// 2 = 3.
enum UISwipeGestureRecognizerDirection : unsigned {
  UISwipeGestureRecognizerDirectionRight = 1 << 0,
  UISwipeGestureRecognizerDirectionLeft = 1 << 1,
  UISwipeGestureRecognizerDirectionUp = 1 << 2,
  UISwipeGestureRecognizerDirectionDown = 1 << 3,
};

class UISwipeGestureRecognizer : public UIGestureRecognizer {
 public:
  using UIGestureRecognizer::UIGestureRecognizer;
  UIGestureKind kind() const override { return UIGestureKind::swipe; }
  unsigned direction() const { return direction_; }
  void setDirection(unsigned direction) { direction_ = direction; }

 private:
  unsigned direction_ = UISwipeGestureRecognizerDirectionRight;
};

}  // namespace oskit::ui
