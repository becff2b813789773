/*
 * Decides whether a recogniser takes a touch, then records each reported state and point and runs
 * the actions.
 */
#include "oskit/ui/UIGestureRecognizer.h"

#include "oskit/ui/UIView.h"

namespace oskit::ui {

UIGestureRecognizer::UIGestureRecognizer(Action action) {
  if (action) actions_.push_back(std::move(action));
}

CGPoint UIGestureRecognizer::locationInView(const UIView* view) const {
  return view ? view->convertPoint_fromView(windowPoint_, nullptr) : windowPoint_;
}

bool UIGestureRecognizer::accepts(UIView* touchedView) {
  if (!enabled_ || !view_) return false;
  auto d = delegate();
  if (d && !d->gestureRecognizer_shouldReceiveTouch(*this, touchedView)) return false;
  return !d || d->gestureRecognizerShouldBegin(*this);
}

void UIGestureRecognizer::fire(UIGestureRecognizerState state, CGPoint windowPoint) {
  // An action may drop the last outside reference to this recogniser.
  auto keep = shared_from_this();
  state_ = state;
  windowPoint_ = windowPoint;
  // Runs over a copy, since an action may add another and reallocate the vector.
  for (auto action : std::vector<Action>(actions_)) action(*this);
  // The actions still see ended or cancelled; the reset comes after them.
  if (state == UIGestureRecognizerState::ended || state == UIGestureRecognizerState::cancelled)
    state_ = UIGestureRecognizerState::possible;
}

}  // namespace oskit::ui
