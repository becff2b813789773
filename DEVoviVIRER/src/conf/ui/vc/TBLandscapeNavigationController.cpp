/*
 * Builds a side panel's navigation stack around one root controller and reads that root back,
 * giving null when the stack is empty.
 */
#include "DEVoviVIRER/src/conf/ui/vc/TBLandscapeNavigationController.h"

std::shared_ptr<TBLandscapeNavigationController> TBLandscapeNavigationController::initTBNavigatinControllerWith(
    const std::shared_ptr<oskit::ui::UIViewController>& root) {
  return std::make_shared<TBLandscapeNavigationController>(root);
}

oskit::ui::UIViewController* TBLandscapeNavigationController::rootViewController() const {
  return viewControllers().empty() ? nullptr : viewControllers().front().get();
}
