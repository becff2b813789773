/*
 * Declares a controller that owns its tab controllers and its bar, while the delegate is held
 * weakly. Selection is an index into the tabs, and the selected controller is looked up from it on
 * each call.
 */
#pragma once
// Tabs of controllers over a tab bar; one tab's controller is shown at a time.
#include <memory>
#include <vector>

#include "oskit/ui/UITabBar.h"
#include "oskit/ui/UITabBarControllerDelegate.h"
#include "oskit/ui/UIViewController.h"

namespace oskit::ui {

class UITabBarController : public UIViewController {
  OSKIT_CLASS(UITabBarController, UIViewController)

 public:
  UITabBarController();

  const std::vector<std::shared_ptr<UIViewController>>& viewControllers() const { return tabs_; }
  void setViewControllers(std::vector<std::shared_ptr<UIViewController>> controllers);
  size_t selectedIndex() const { return selectedIndex_; }
  void setSelectedIndex(size_t index);
  // Null while there are no tabs.
  UIViewController* selectedViewController() const;
  void setSelectedViewController(const UIViewController* controller);

  const std::shared_ptr<UITabBar>& tabBar() const { return tabBar_; }
  void setDelegate(std::weak_ptr<UITabBarControllerDelegate> delegate) { delegate_ = std::move(delegate); }
  // Gives a strong pointer for the length of a call, or null once the delegate is gone.
  std::shared_ptr<UITabBarControllerDelegate> delegate() const { return delegate_.lock(); }

  // The bar hides while the selected tab's stack shows a controller that hides it.
  void updateTabBarVisibility();
  bool isTabBarHidden() const { return tabBar_->isHidden(); }

  void loadView() override;
  // The selected tab decides the status bar style.
  UIViewController* childViewControllerForStatusBarStyle() const override { return selectedViewController(); }

 protected:
  // Holds just the selected controller, or nothing without tabs, so hidden tabs are left out.
  std::vector<UIViewController*> appearanceChildren() const override;

 private:
  void userSelected(size_t index);
  void layoutSelected();

  std::vector<std::shared_ptr<UIViewController>> tabs_;
  // Stays 0 while there are no tabs, so read it together with the size of tabs_.
  size_t selectedIndex_ = 0;
  std::shared_ptr<UITabBar> tabBar_;
  std::weak_ptr<UITabBarControllerDelegate> delegate_;
};

}  // namespace oskit::ui
