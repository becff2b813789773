/*
 * Lets an object veto a tap on a tab or hear of it afterwards, with defaults that allow the tap
 * and ignore the news.
 */
#pragma once

namespace oskit::ui {

class UITabBarController;
class UIViewController;

class UITabBarControllerDelegate {
 public:
  virtual ~UITabBarControllerDelegate() = default;
  // Returning false leaves the selection as it is and skips didSelect.
  virtual bool tabBarController_shouldSelectViewController(UITabBarController& tabBarController,
                                                           UIViewController& viewController) {
    return true;
  }
  virtual void tabBarController_didSelectViewController(UITabBarController& tabBarController,
                                                        UIViewController& viewController) {}
};

}  // namespace oskit::ui
