#pragma once
// Base of buttons, switches, sliders and fields: enabled, selected and highlighted state,
// and actions bound to control events.
#include <functional>
#include <memory>
#include <vector>

#include "oskit/ui/UIView.h"

namespace oskit::ui {

enum UIControlState : unsigned {
  UIControlStateNormal = 0,
  UIControlStateHighlighted = 1 << 0,
  UIControlStateDisabled = 1 << 1,
  UIControlStateSelected = 1 << 2,
};

enum UIControlEvents : unsigned {
  UIControlEventTouchDown = 1 << 0,
  UIControlEventTouchDragInside = 1 << 2,
  UIControlEventTouchDragOutside = 1 << 3,
  UIControlEventTouchUpInside = 1 << 6,
  UIControlEventTouchUpOutside = 1 << 7,
  UIControlEventAllTouchEvents = 0x0FFF,
  UIControlEventValueChanged = 1 << 12,
  UIControlEventEditingDidBegin = 1 << 16,
  UIControlEventEditingChanged = 1 << 17,
  UIControlEventEditingDidEnd = 1 << 18,
  UIControlEventEditingDidEndOnExit = 1 << 19,
};

enum class UIControlContentHorizontalAlignment { center, left, right, fill };
enum class UIControlContentVerticalAlignment { center, top, bottom, fill };

class UIControl : public UIView {
  OSKIT_CLASS(UIControl, UIView)

 public:
  using Action = std::function<void(UIControl&)>;

  explicit UIControl(CGRect frame = {}) : UIView(frame) {}

  bool isEnabled() const { return enabled_; }
  virtual void setEnabled(bool on) { enabled_ = on; }
  bool isSelected() const { return selected_; }
  virtual void setSelected(bool on) { selected_ = on; }
  bool isHighlighted() const { return highlighted_; }
  virtual void setHighlighted(bool on) { highlighted_ = on; }
  unsigned state() const;
  UIControlContentHorizontalAlignment contentHorizontalAlignment() const { return horizontal_; }
  void setContentHorizontalAlignment(UIControlContentHorizontalAlignment a) { horizontal_ = a; setNeedsLayout(); }
  UIControlContentVerticalAlignment contentVerticalAlignment() const { return vertical_; }
  void setContentVerticalAlignment(UIControlContentVerticalAlignment a) { vertical_ = a; setNeedsLayout(); }

  void addTarget_action_forControlEvents(Action action, unsigned events);
  // Binds a member function of a shared target, held weakly as the platform holds targets.
  template <class T>
  void addTarget_action_forControlEvents(const std::shared_ptr<T>& target, void (T::*action)(), unsigned events) {
    std::weak_ptr<T> weak = target;
    addTarget_action_forControlEvents(
        [weak, action](UIControl&) {
          if (auto t = weak.lock()) ((*t).*action)();
        },
        events);
  }
  template <class T>
  void addTarget_action_forControlEvents(const std::shared_ptr<T>& target, void (T::*action)(UIControl&),
                                         unsigned events) {
    std::weak_ptr<T> weak = target;
    addTarget_action_forControlEvents(
        [weak, action](UIControl& sender) {
          if (auto t = weak.lock()) ((*t).*action)(sender);
        },
        events);
  }
  void removeAllTargets() { bindings_.clear(); }
  bool hasActionsForControlEvents(unsigned events) const;
  // The actions of one sending pass together; see the repeat-tap guard below.
  void sendActionsForControlEvents(unsigned events);

  // Repeat-tap guard: with an interval above 0, actions sent within that many seconds after
  // some passed are dropped; the guard lifts on the main run loop. Without an interval every
  // action passes.
  bool urc_ignoreEvent() const { return urcIgnoreEvent_; }
  void setUrc_ignoreEvent(bool on) { urcIgnoreEvent_ = on; }
  double urc_acceptEventInterval() const { return urcAcceptEventInterval_; }
  void setUrc_acceptEventInterval(double seconds) { urcAcceptEventInterval_ = seconds; }
  void urc_ingoreEventNO() { urcIgnoreEvent_ = false; }

  // A tap on an enabled control is a touch-up inside.
  bool handleTap(CGPoint point) override;
  // A finger on an enabled control: touch down, drags inside or outside, touch up inside or
  // outside; the event of the touch is the one last reported (see currentEvent).
  void touchesBegan_withEvent(const std::vector<UITouch>& touches, const UIEvent& event) override;
  void touchesMoved_withEvent(const std::vector<UITouch>& touches, const UIEvent& event) override;
  void touchesEnded_withEvent(const std::vector<UITouch>& touches, const UIEvent& event) override;
  // The touch event being handled while an action runs.
  const UIEvent& currentEvent() const { return currentEvent_; }

 private:
  struct Binding {
    Action action;
    unsigned events;
  };
  // False when the guard drops the actions; else arms it for the interval.
  bool passRepeatClickGuard();
  void sendTouchActions(const std::vector<UITouch>& touches, const UIEvent& event, unsigned insideEvents,
                        unsigned outsideEvents);

  std::vector<Binding> bindings_;
  UIEvent currentEvent_;
  bool enabled_ = true;
  bool selected_ = false;
  bool highlighted_ = false;
  bool urcIgnoreEvent_ = false;
  double urcAcceptEventInterval_ = 0;
  UIControlContentHorizontalAlignment horizontal_ = UIControlContentHorizontalAlignment::center;
  UIControlContentVerticalAlignment vertical_ = UIControlContentVerticalAlignment::center;
};

}  // namespace oskit::ui
