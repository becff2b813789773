#pragma once
// A stack of controllers under a navigation bar. Pushing and popping run the appearance calls
// and tell the delegate; an animated change finishes after the transition's duration.
#include <memory>
#include <vector>

#include "oskit/ui/UINavigationBar.h"
#include "oskit/ui/UINavigationControllerDelegate.h"
#include "oskit/ui/UIViewController.h"

namespace oskit::ui {

class UINavigationController : public UIViewController {
  OSKIT_CLASS(UINavigationController, UIViewController)

 public:
  UINavigationController();
  explicit UINavigationController(const std::shared_ptr<UIViewController>& root);

  const std::vector<std::shared_ptr<UIViewController>>& viewControllers() const { return stack_; }
  void setViewControllers_animated(std::vector<std::shared_ptr<UIViewController>> controllers, bool animated);
  UIViewController* topViewController() const { return stack_.empty() ? nullptr : stack_.back().get(); }
  // The top controller, or what it presents.
  UIViewController* visibleViewController() const;

  virtual void pushViewController_animated(const std::shared_ptr<UIViewController>& controller, bool animated);
  std::shared_ptr<UIViewController> popViewControllerAnimated(bool animated);
  std::vector<std::shared_ptr<UIViewController>> popToRootViewControllerAnimated(bool animated);
  std::vector<std::shared_ptr<UIViewController>> popToViewController_animated(const UIViewController* controller,
                                                                              bool animated);
  // True while an animated push or pop has not finished.
  bool isTransitioning() const { return transitioning_ > 0; }

  const std::shared_ptr<UINavigationBar>& navigationBar() const { return navigationBar_; }
  bool isNavigationBarHidden() const { return navigationBarHidden_; }
  void setNavigationBarHidden_animated(bool hidden, bool animated);
  void setNavigationBarHidden(bool hidden) { setNavigationBarHidden_animated(hidden, false); }

  void setDelegate(std::weak_ptr<UINavigationControllerDelegate> delegate) { delegate_ = std::move(delegate); }
  std::shared_ptr<UINavigationControllerDelegate> delegate() const { return delegate_.lock(); }

  // The frame a pushed controller's view gets: below the bar when it is shown.
  CGRect contentFrame() const;
  void layoutChildren();

  void loadView() override;
  UIViewController* childViewControllerForStatusBarStyle() const override { return topViewController(); }

 protected:
  std::vector<UIViewController*> appearanceChildren() const override;
  // After a push or pop has finished: the controller now shown, and those that left the stack.
  virtual void didShowViewController(UIViewController& controller, bool animated) {}
  virtual void didRemoveViewControllers(const std::vector<std::shared_ptr<UIViewController>>& removed) {}

 private:
  void transition(std::vector<std::shared_ptr<UIViewController>> newStack, bool animated);
  void syncBarItems();

  std::vector<std::shared_ptr<UIViewController>> stack_;
  std::shared_ptr<UINavigationBar> navigationBar_;
  bool navigationBarHidden_ = false;
  int transitioning_ = 0;
  std::weak_ptr<UINavigationControllerDelegate> delegate_;
};

}  // namespace oskit::ui
