#pragma once
// The participant page of the settings panel: hosts the roster kit's view, and the first time
// it is shown on this installation lays a guide picture over the window until tapped.
#include <memory>

#include "oskit/ui/UIImageView.h"
#include "oskit/ui/UITapGestureRecognizer.h"
#include "oskit/ui/UIViewController.h"

class ConfSetConfUserListViewController : public oskit::ui::UIViewController {
  OSKIT_CLASS(ConfSetConfUserListViewController, oskit::ui::UIViewController)

 public:
  // The user-defaults key that remembers the guide was shown.
  static constexpr const char* kGuideShownKey = "ConfSetConfUserListViewController";

  ConfSetConfUserListViewController() = default;

  void selectLeftAction();
  void whenClickImage();

  const std::shared_ptr<oskit::ui::UIView>& baseView() const { return baseView_; }
  const std::shared_ptr<oskit::ui::UIImageView>& guideView() const { return guideView_; }

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  bool shouldAutorotate() const override { return false; }
  unsigned long supportedInterfaceOrientations() const override {
    return oskit::ui::UIInterfaceOrientationMaskLandscapeRight;
  }
  oskit::ui::UIInterfaceOrientation preferredInterfaceOrientationForPresentation() const override {
    return oskit::ui::UIInterfaceOrientation::landscapeRight;
  }
  oskit::ui::UIStatusBarStyle preferredStatusBarStyle() const override {
    return oskit::ui::UIStatusBarStyle::lightContent;
  }
  bool prefersStatusBarHidden() const override { return true; }

 private:
  void showGuide();

  std::shared_ptr<oskit::ui::UIView> baseView_;
  std::shared_ptr<oskit::ui::UIImageView> guideView_;
  std::shared_ptr<oskit::ui::UITapGestureRecognizer> singleTap_;
};
