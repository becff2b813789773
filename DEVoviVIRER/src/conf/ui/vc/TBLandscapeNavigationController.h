#pragma once
// The navigation stack that wraps each side panel of the conference screen: fixed to landscape
// right like the screen under it.
#include <memory>

#include "oskit/ui/UINavigationController.h"

class TBLandscapeNavigationController : public oskit::ui::UINavigationController {
  OSKIT_CLASS(TBLandscapeNavigationController, oskit::ui::UINavigationController)

 public:
  using UINavigationController::UINavigationController;
  // A stack whose only controller is the given one.
  static std::shared_ptr<TBLandscapeNavigationController> initTBNavigatinControllerWith(
      const std::shared_ptr<oskit::ui::UIViewController>& root);

  // The first controller of the stack.
  oskit::ui::UIViewController* rootViewController() const;

  bool shouldAutorotate() const override { return false; }
  unsigned long supportedInterfaceOrientations() const override {
    return oskit::ui::UIInterfaceOrientationMaskLandscapeRight;
  }
  oskit::ui::UIInterfaceOrientation preferredInterfaceOrientationForPresentation() const override {
    return oskit::ui::UIInterfaceOrientation::landscapeRight;
  }
  bool shouldAutorotateToInterfaceOrientation(oskit::ui::UIInterfaceOrientation orientation) const override {
    return orientation == oskit::ui::UIInterfaceOrientation::landscapeRight;
  }
};
