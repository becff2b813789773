/*
 * Runs a camera screen with two modes: live, with shutter, cancel and camera switch, and review,
 * with the taken picture and the choice to retake or use it. push asks CameraView for a picture,
 * showReview displays it, and showLive flips the controls between the modes. use and cancel both
 * stop the camera, tell the delegate and dismiss the screen. The views are created in
 * viewDidAppear, so the mode changes depend on it having run.
 */
#include "DEVoviVIRER/src/conf/ui/api/sharepic/CameraViewController.h"

#include "DEVoviVIRER/src/conf/ui/api/DEVoviVIRERBundle.h"
#include "DEVoviVIRER/src/conf/ui/api/sharepic/CGRectForContentMode.h"
#include "oskit/device/UIDevice.h"
#include "oskit/foundation/Logger.h"
#include "oskit/foundation/MainQueue.h"
#include "oskit/foundation/NotificationCenter.h"
#include "oskit/ui/UIScreen.h"

using oskit::ui::CGRect;
using oskit::ui::CGSize;
using oskit::ui::UIButton;
using oskit::ui::UIColor;

// Registration is a separate step because shared_from_this doesn't work until a shared_ptr owns
// the controller.
std::shared_ptr<CameraViewController> CameraViewController::create() {
  auto controller = std::shared_ptr<CameraViewController>(new CameraViewController());
  controller->observeOrientation();
  return controller;
}

CameraViewController::~CameraViewController() { stopObserving(); }

void CameraViewController::observeOrientation() {
  // A weak pointer, so that the registration doesn't keep the controller alive.
  std::weak_ptr<CameraViewController> weak = std::static_pointer_cast<CameraViewController>(shared_from_this());
  oskit::NotificationCenter::defaultCenter().addObserver(
      this, oskit::device::UIDevice::UIDeviceOrientationDidChangeNotification, nullptr,
      [weak](const oskit::Notification&) {
        auto self = weak.lock();
        if (!self) return;
        self->currentOrientation_ = static_cast<int64_t>(oskit::device::UIDevice::currentDevice().orientation());
        OSKIT_LOG_INFO("%s, orientation %lld", "orientationChanged", static_cast<long long>(self->currentOrientation_));
      });
}

// Reached from use and cancel and again from the destructor, so it can run more than once for one
// controller.
void CameraViewController::stopObserving() { oskit::NotificationCenter::defaultCenter().removeObserver(this); }

void CameraViewController::viewDidLoad() { view()->setBackgroundColor(UIColor::blackColor()); }

// Adds the button to the view at once, so the order of the calls decides which control lies on
// top.
std::shared_ptr<UIButton> CameraViewController::makeButton(CGRect frame, void (CameraViewController::*action)()) {
  auto button = UIButton::buttonWithType(oskit::ui::UIButtonType::custom);
  button->setFrame(frame);
  button->setBackgroundColor(UIColor::clearColor());
  button->addTarget_action_forControlEvents(std::static_pointer_cast<CameraViewController>(shared_from_this()), action,
                                            oskit::ui::UIControlEventTouchUpInside);
  view()->addSubview(button);
  return button;
}

void CameraViewController::viewDidAppear(bool) {
  const CGSize screen = oskit::ui::UIScreen::mainScreen().bounds().size;
  const double w = screen.width, h = screen.height, y0 = h - kBottomMargin;
  // A margin of a tenth of the screen width, used at both edges: 37.5 on a screen 375 wide.
  const double side = static_cast<double>(0.1f * static_cast<float>(w));
  view_ = std::make_shared<CameraView>(CGRect{{0, 0}, screen});
  // Added first so that the buttons made below lie above the preview.
  view()->addSubview(view_);
  view_->showCamera({});
  auto switchPicture = DEVoviVIRERBundleImage("ic_btn_camera_swith");
  btnChange_ =
      makeButton({{w - 50, 20}, switchPicture ? switchPicture->size() : CGSize{}}, &CameraViewController::changeDevice);
  btnChange_->setImage_forState(switchPicture, oskit::ui::UIControlStateNormal);
  btnTake_ = makeButton({{(w - kButtonSize) / 2, y0}, {kButtonSize, kButtonSize}}, &CameraViewController::push);
  btnTake_->setImage_forState(DEVoviVIRERBundleImage("ic_btn_camera_take"), oskit::ui::UIControlStateNormal);
  btnCancel_ = makeButton({{side, y0}, {kCaptionWidth, kButtonSize}}, &CameraViewController::cancel);
  btnCancel_->setTitle_forState("取消", oskit::ui::UIControlStateNormal);
  btnCancel_->setTintColor(UIColor::whiteColor());
  btnCancel_->setTitleColor_forState(UIColor::whiteColor(), oskit::ui::UIControlStateNormal);
  imageView_ = std::make_shared<oskit::ui::UIImageView>();
  // The screen opens in live mode, so the review picture and its two buttons start hidden.
  imageView_->setHidden(true);
  view()->addSubview(imageView_);
  // The member names run opposite to the actions: btnUse_ triggers retake, and btnRetake_ below
  // triggers use.
  btnUse_ = makeButton({{side, y0}, {kCaptionWidth, kButtonSize}}, &CameraViewController::retake);
  btnUse_->setTitle_forState("重拍", oskit::ui::UIControlStateNormal);
  btnUse_->setHidden(true);
  btnRetake_ = makeButton({{w - side - kCaptionWidth, y0}, {kCaptionWidth, kButtonSize}}, &CameraViewController::use);
  btnRetake_->setTitle_forState("使用", oskit::ui::UIControlStateNormal);
  btnRetake_->setHidden(true);
}

// The single place that switches modes. Each control belongs to exactly one of them, so a new
// control has to be added here as well.
void CameraViewController::showLive(bool live) {
  btnUse_->setHidden(live);
  btnRetake_->setHidden(live);
  imageView_->setHidden(live);
  btnTake_->setHidden(!live);
  view_->setHidden(!live);
  btnCancel_->setHidden(!live);
  btnChange_->setHidden(!live);
}

void CameraViewController::push() {
  std::weak_ptr<CameraViewController> weak = std::static_pointer_cast<CameraViewController>(shared_from_this());
  view_->captureImage([weak](bool taken, const std::shared_ptr<oskit::ui::UIImage>& picture, int64_t) {
    if (!taken || !picture) return;
    // The capture completion arrives off the main thread, while the views may only be touched on
    // it.
    oskit::MainQueue::async([weak, picture] {
      if (auto self = weak.lock()) self->showReview(picture);
    });
  });
}

void CameraViewController::showReview(const std::shared_ptr<oskit::ui::UIImage>& picture) {
  const CGSize screen = oskit::ui::UIScreen::mainScreen().bounds().size;
  const float w = static_cast<float>(screen.width), h = static_cast<float>(screen.height);
  const CGSize size = picture->size();
  // A picture that fits is centred at its own size and not enlarged; a larger one is scaled down.
  // On a 375 by 667 screen, 1440 by 1920 becomes 375 by 500 at y 83.5.
  const CGRect frame = size.height > h || size.width > w
                           ? CGRectForContentMode(oskit::ui::UIViewContentMode::scaleAspectFit, screen, size)
                           : CGRect{{(screen.width - size.width) / 2, (screen.height - size.height) / 2}, size};
  imageView_->setImage(picture);
  imageView_->setFrame(frame);
  OSKIT_LOG_INFO("%s, camera w = %f, h = %f, x = %f, y = %f\n", __func__, frame.size.width, frame.size.height,
                 frame.origin.x, frame.origin.y);
  showLive(false);
}

void CameraViewController::retake() {
  showLive(true);
  // captureImage stopped the session, so the preview has to be started again.
  view_->startCamera();
}

void CameraViewController::use() {
  view_->stopCamera();
  const auto& picture = imageView_->image();
  // The orientation is only logged here; the picture was already turned by CameraView.
  OSKIT_LOG_INFO("%s, cam width = %f, height = %f, orientation = %lld\n", __func__,
                 picture ? picture->size().width : 0.0, picture ? picture->size().height : 0.0,
                 static_cast<long long>(currentOrientation_));
  stopObserving();
  // Keeps the controller alive to the end of the method, even if the delegate drops its last
  // reference in the callback.
  auto self = shared_from_this();
  if (auto owner = delegate()) owner->TBimagePickerController(picture);
  dismissViewControllerAnimated_completion(true);
}

void CameraViewController::cancel() {
  // Null when the screen is cancelled before viewDidAppear has created the camera view.
  if (view_) view_->stopCamera();
  auto self = shared_from_this();
  if (auto owner = delegate()) owner->TBimagePickerControllerDidCancel(nullptr);
  stopObserving();
  dismissViewControllerAnimated_completion(true);
}

void CameraViewController::changeDevice() { view_->sithchDevices(); }
