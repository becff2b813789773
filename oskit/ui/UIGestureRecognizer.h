#pragma once
// A gesture recogniser attached to a view. The input test driver recognises the gesture and
// reports it through fire(); the recogniser then calls its actions.
#include <functional>
#include <memory>
#include <vector>

#include "oskit/ui/CGGeometry.h"

namespace oskit::ui {

class UIView;
class UIGestureRecognizer;

class UIGestureRecognizerDelegate {
 public:
  virtual ~UIGestureRecognizerDelegate() = default;
  virtual bool gestureRecognizerShouldBegin(UIGestureRecognizer& recognizer) { return true; }
  virtual bool gestureRecognizer_shouldReceiveTouch(UIGestureRecognizer& recognizer, UIView* touchedView) {
    return true;
  }
};

enum class UIGestureRecognizerState { possible, began, changed, ended, cancelled, failed };

enum class UIGestureKind { tap, longPress, pan, pinch, swipe };

class UIGestureRecognizer : public std::enable_shared_from_this<UIGestureRecognizer> {
 public:
  using Action = std::function<void(UIGestureRecognizer&)>;

  explicit UIGestureRecognizer(Action action = {});
  virtual ~UIGestureRecognizer() = default;

  virtual UIGestureKind kind() const = 0;
  void addTarget_action(Action action) { actions_.push_back(std::move(action)); }
  UIView* view() const { return view_; }
  void setView(UIView* view) { view_ = view; }
  UIGestureRecognizerState state() const { return state_; }
  bool isEnabled() const { return enabled_; }
  void setEnabled(bool on) { enabled_ = on; }
  bool cancelsTouchesInView() const { return cancelsTouchesInView_; }
  void setCancelsTouchesInView(bool on) { cancelsTouchesInView_ = on; }
  // A single tap on a control is the control's, unless a recogniser around it is made to take it
  // first (a side-panel container's closing tap over the front view).
  bool takesTapsFromControls() const { return takesTapsFromControls_; }
  void setTakesTapsFromControls(bool on) { takesTapsFromControls_ = on; }
  void setDelegate(std::weak_ptr<UIGestureRecognizerDelegate> delegate) { delegate_ = std::move(delegate); }
  std::shared_ptr<UIGestureRecognizerDelegate> delegate() const { return delegate_.lock(); }

  // Where the touch is, in the given view's coordinates (nothing: window coordinates).
  CGPoint locationInView(const UIView* view) const;

  // Whether the recogniser takes a touch that starts on the touched view.
  bool accepts(UIView* touchedView);
  // Moves to a state at a point in window coordinates and calls the actions.
  void fire(UIGestureRecognizerState state, CGPoint windowPoint);

 private:
  std::vector<Action> actions_;
  UIView* view_ = nullptr;
  UIGestureRecognizerState state_ = UIGestureRecognizerState::possible;
  bool enabled_ = true;
  bool cancelsTouchesInView_ = true;
  bool takesTapsFromControls_ = false;
  std::weak_ptr<UIGestureRecognizerDelegate> delegate_;
  CGPoint windowPoint_;
};

}  // namespace oskit::ui
