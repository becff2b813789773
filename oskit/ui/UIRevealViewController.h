#pragma once
// A side-panel container: a front controller over a rear (left) and a right panel. Revealing a
// panel moves the front view aside by that panel's reveal width; a tap on the moved front view
// closes the panel again. Animated moves finish through the transition scheduler.
#include <memory>

#include "oskit/ui/UITapGestureRecognizer.h"
#include "oskit/ui/UIViewController.h"

namespace oskit::ui {

// Where the front view rests: moved left (right panel showing), home, or moved right (rear
// panel showing).
enum class FrontViewPosition { leftSide, left, right };

class UIRevealViewController;

class UIRevealViewControllerDelegate {
 public:
  virtual ~UIRevealViewControllerDelegate() = default;
  // Whether a tap on the front view may begin closing an open panel.
  virtual bool revealControllerTapGestureShouldBegin(UIRevealViewController& revealController) { return true; }
  virtual void revealController_willMoveToPosition(UIRevealViewController& revealController,
                                                   FrontViewPosition position) {}
  virtual void revealController_didMoveToPosition(UIRevealViewController& revealController,
                                                  FrontViewPosition position) {}
};

class UIRevealViewController : public UIViewController {
  OSKIT_CLASS(UIRevealViewController, UIViewController)

 public:
  UIRevealViewController(std::shared_ptr<UIViewController> rearViewController,
                         std::shared_ptr<UIViewController> frontViewController);
  ~UIRevealViewController() override;

  const std::shared_ptr<UIViewController>& frontViewController() const { return front_; }
  const std::shared_ptr<UIViewController>& rearViewController() const { return rear_; }
  const std::shared_ptr<UIViewController>& rightViewController() const { return right_; }
  void setFrontViewController(std::shared_ptr<UIViewController> controller);
  void setRearViewController(std::shared_ptr<UIViewController> controller);
  void setRightViewController(std::shared_ptr<UIViewController> controller);

  CGFloat rearViewRevealWidth() const { return rearRevealWidth_; }
  void setRearViewRevealWidth(CGFloat width);
  CGFloat rightViewRevealWidth() const { return rightRevealWidth_; }
  void setRightViewRevealWidth(CGFloat width);
  // How far a drag may pull a panel past its reveal width, and whether it then springs back.
  CGFloat rearViewRevealOverdraw() const { return rearOverdraw_; }
  void setRearViewRevealOverdraw(CGFloat overdraw) { rearOverdraw_ = overdraw; }
  CGFloat rightViewRevealOverdraw() const { return rightOverdraw_; }
  void setRightViewRevealOverdraw(CGFloat overdraw) { rightOverdraw_ = overdraw; }
  bool bounceBackOnOverdraw() const { return bounceBackOnOverdraw_; }
  void setBounceBackOnOverdraw(bool on) { bounceBackOnOverdraw_ = on; }
  bool bounceBackOnLeftOverdraw() const { return bounceBackOnLeftOverdraw_; }
  void setBounceBackOnLeftOverdraw(bool on) { bounceBackOnLeftOverdraw_ = on; }

  FrontViewPosition frontViewPosition() const { return position_; }
  // True while an animated move has not finished.
  bool isAnimating() const { return pendingMoves_ > 0; }
  void setFrontViewPosition_animated(FrontViewPosition position, bool animated);
  // Opens the rear panel, or closes whichever panel is open.
  void revealToggleAnimated(bool animated);
  // Opens the right panel, or closes whichever panel is open.
  void rightRevealToggleAnimated(bool animated);

  // Closes an open panel when the front view is tapped; added to the front view on first use.
  std::shared_ptr<UITapGestureRecognizer> tapGestureRecognizer();

  void setDelegate(std::weak_ptr<UIRevealViewControllerDelegate> delegate) { delegate_ = std::move(delegate); }
  std::shared_ptr<UIRevealViewControllerDelegate> delegate() const { return delegate_.lock(); }

  void loadView() override;
  void viewDidLoad() override;

 protected:
  std::vector<UIViewController*> appearanceChildren() const override;

 private:
  void installChild(const std::shared_ptr<UIViewController>& controller);
  void removeChild(const std::shared_ptr<UIViewController>& controller);
  void layoutPanels();
  CGFloat frontOffset(FrontViewPosition position) const;
  void applyPosition(FrontViewPosition position);
  void frontTapped();

  std::shared_ptr<UIViewController> front_;
  std::shared_ptr<UIViewController> rear_;
  std::shared_ptr<UIViewController> right_;
  CGFloat rearRevealWidth_ = 260;
  CGFloat rightRevealWidth_ = 260;
  CGFloat rearOverdraw_ = 60;
  CGFloat rightOverdraw_ = 60;
  bool bounceBackOnOverdraw_ = true;
  bool bounceBackOnLeftOverdraw_ = true;
  FrontViewPosition position_ = FrontViewPosition::left;
  int pendingMoves_ = 0;
  std::shared_ptr<UITapGestureRecognizer> tap_;
  std::weak_ptr<UIRevealViewControllerDelegate> delegate_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace oskit::ui
