/*
 * Tells a listener which controller a navigation stack is about to show and, once the transition
 * has finished, which one it has shown; both calls do nothing by default, so override just those
 * needed.
 */
#pragma once

namespace oskit::ui {

class UINavigationController;
class UIViewController;

class UINavigationControllerDelegate {
 public:
  virtual ~UINavigationControllerDelegate() = default;
  virtual void navigationController_willShowViewController_animated(UINavigationController& navigationController,
                                                                     UIViewController& viewController, bool animated) {}
  virtual void navigationController_didShowViewController_animated(UINavigationController& navigationController,
                                                                    UIViewController& viewController, bool animated) {}
};

}  // namespace oskit::ui
