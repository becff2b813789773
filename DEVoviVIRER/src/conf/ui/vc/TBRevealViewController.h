#pragma once
// The conference screen's side-panel container: which panel is open, and fixed to landscape
// right like the screen it holds.
#include "oskit/ui/UIRevealViewController.h"

class TBRevealViewController : public oskit::ui::UIRevealViewController {
  OSKIT_CLASS(TBRevealViewController, oskit::ui::UIRevealViewController)

 public:
  using UIRevealViewController::UIRevealViewController;

  // The front view lies right of its resting place: the left panel shows.
  bool isOpenLeftMenu() const { return frontViewPosition() == oskit::ui::FrontViewPosition::right; }
  // The front view lies left of its resting place: the right panel shows.
  bool isOpenRightMenu() const { return frontViewPosition() == oskit::ui::FrontViewPosition::leftSide; }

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
