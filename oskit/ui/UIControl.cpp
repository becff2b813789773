/*
 * Turns taps and finger touches into control events and runs the actions bound to them. Taps and
 * touches both end in sendActionsForControlEvents, which looks for a matching binding, then asks
 * the repeat guard, then calls the actions. The guard's flag is shared by all events of the
 * control and is lifted by a timer on the main run loop.
 */
#include "oskit/ui/UIControl.h"

#include <cmath>

#include "oskit/foundation/RunLoop.h"

namespace oskit::ui {

// The flags combine: a disabled, selected control gives 2 | 4 = 6.
unsigned UIControl::state() const {
  unsigned s = UIControlStateNormal;
  if (highlighted_) s |= UIControlStateHighlighted;
  if (!enabled_) s |= UIControlStateDisabled;
  if (selected_) s |= UIControlStateSelected;
  return s;
}

// One binding may cover several events through its mask; an empty action or a zero mask is
// dropped.
void UIControl::addTarget_action_forControlEvents(Action action, unsigned events) {
  if (action && events) bindings_.push_back({std::move(action), events});
}

bool UIControl::hasActionsForControlEvents(unsigned events) const {
  for (const auto& b : bindings_)
    if (b.events & events) return true;
  return false;
}

bool UIControl::passRepeatClickGuard() {
  if (urcIgnoreEvent_) return false;
  if (urcAcceptEventInterval_ > 0) {
    urcIgnoreEvent_ = true;
    // Held weakly, so a pending timer does not keep a removed control alive.
    std::weak_ptr<UIControl> weak = std::static_pointer_cast<UIControl>(shared_from_this());
    // Rounded up so that a fraction of a millisecond still counts: 0.0005 s schedules 1 ms, not 0.
    const auto millis = static_cast<std::int64_t>(std::ceil(urcAcceptEventInterval_ * 1000));
    RunLoop::main().schedule(millis, [weak] {
      if (auto control = weak.lock()) control->urc_ingoreEventNO();
    });
  }
  return true;
}

void UIControl::sendActionsForControlEvents(unsigned events) {
  // Events without actions neither meet nor arm the guard, so a tap's touch-down does not eat
  // its touch-up.
  if (!hasActionsForControlEvents(events) || !passRepeatClickGuard()) return;
  auto keep = shared_from_this();  // an action may remove the control
  // Iterates over a copy because an action may add or remove bindings; those present at the start
  // still run in this pass.
  for (const auto& b : std::vector<Binding>(bindings_))
    if (b.events & events) b.action(*this);
}

bool UIControl::handleTap(CGPoint) {
  // A disabled control still takes the touch, so nothing behind it reacts.
  if (!enabled_) return true;
  sendActionsForControlEvents(UIControlEventTouchDown);
  sendActionsForControlEvents(UIControlEventTouchUpInside);
  return true;
}

void UIControl::sendTouchActions(const std::vector<UITouch>& touches, const UIEvent& event, unsigned insideEvents,
                                 unsigned outsideEvents) {
  // The check for no touches must come before front(), which needs at least one element. Only the
  // first touch decides between inside and outside.
  if (!enabled_ || touches.empty()) return;
  currentEvent_ = event;
  CGPoint at = touches.front().locationInView(this);
  sendActionsForControlEvents(pointInside(at) ? insideEvents : outsideEvents);
}

void UIControl::touchesBegan_withEvent(const std::vector<UITouch>& touches, const UIEvent& event) {
  // A touch that begins is a touch down wherever it lands, hence the same event twice.
  sendTouchActions(touches, event, UIControlEventTouchDown, UIControlEventTouchDown);
}

void UIControl::touchesMoved_withEvent(const std::vector<UITouch>& touches, const UIEvent& event) {
  sendTouchActions(touches, event, UIControlEventTouchDragInside, UIControlEventTouchDragOutside);
}

void UIControl::touchesEnded_withEvent(const std::vector<UITouch>& touches, const UIEvent& event) {
  sendTouchActions(touches, event, UIControlEventTouchUpInside, UIControlEventTouchUpOutside);
}

}  // namespace oskit::ui
