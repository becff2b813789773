#pragma once
// The camera screen of picture sharing: live view with take, cancel and switch-camera buttons;
// after a take, the picture with retake and use. Use hands the picture to the delegate.
#include <cstdint>
#include <memory>

#include "DEVoviVIRER/src/conf/ui/api/sharepic/CameraDelegate.h"
#include "DEVoviVIRER/src/conf/ui/api/sharepic/CameraView.h"
#include "oskit/ui/UIButton.h"
#include "oskit/ui/UIImageView.h"
#include "oskit/ui/UIViewController.h"

class CameraViewController : public oskit::ui::UIViewController {
  OSKIT_CLASS(CameraViewController, oskit::ui::UIViewController)

 public:
  static constexpr double kButtonSize = 88;
  static constexpr double kCaptionWidth = 40;
  static constexpr double kBottomMargin = 100;

  static std::shared_ptr<CameraViewController> create();
  ~CameraViewController() override;

  std::shared_ptr<CameraDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(std::weak_ptr<CameraDelegate> delegate) { delegate_ = std::move(delegate); }

  void viewDidLoad() override;
  void viewDidAppear(bool animated) override;
  bool prefersStatusBarHidden() const override { return true; }

  void push();
  void retake();
  void use();
  void cancel();
  void changeDevice();

  int64_t lastDeviceOrientation() const { return currentOrientation_; }
  const std::shared_ptr<CameraView>& cameraView() const { return view_; }
  const std::shared_ptr<oskit::ui::UIImageView>& reviewView() const { return imageView_; }

 private:
  CameraViewController() = default;

  void observeOrientation();
  void stopObserving();
  void showReview(const std::shared_ptr<oskit::ui::UIImage>& picture);
  void showLive(bool live);
  std::shared_ptr<oskit::ui::UIButton> makeButton(oskit::ui::CGRect frame, void (CameraViewController::*action)());

  std::shared_ptr<CameraView> view_;
  std::shared_ptr<oskit::ui::UIImageView> imageView_;
  std::shared_ptr<oskit::ui::UIButton> btnTake_;
  // The left button is captioned retake and the right one use.
  std::shared_ptr<oskit::ui::UIButton> btnUse_;
  std::shared_ptr<oskit::ui::UIButton> btnRetake_;
  std::shared_ptr<oskit::ui::UIButton> btnCancel_;
  std::shared_ptr<oskit::ui::UIButton> btnChange_;
  int64_t currentOrientation_ = CameraView::kLandscapeLeft;
  std::weak_ptr<CameraDelegate> delegate_;
};
