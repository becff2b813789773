/*
 * Gives the participant page its back button and, on its first appearance, a guide made of two
 * window subviews: a dimming overlay and a picture above it. viewWillAppear checks the stored flag
 * and calls showGuide; a tap on the overlay reaches whenClickImage, which takes both views down
 * and drops them. The roster itself is placed into this page by the settings panel, not here.
 */
#include "DEVoviVIRER/src/conf/ui/set/ConfSetConfUserListViewController.h"

#include "DEVoviVIRER/src/conf/ui/vc/DEVoviVIRERBundle.h"
#include "oskit/foundation/Logger.h"
#include "oskit/foundation/UserDefaults.h"
#include "oskit/ui/UIApplication.h"
#include "oskit/ui/UIBarButtonItem.h"
#include "oskit/ui/UIButton.h"
#include "oskit/ui/UINavigationController.h"
#include "oskit/ui/UINavigationItem.h"
#include "oskit/ui/UIWindow.h"

using namespace oskit::ui;

void ConfSetConfUserListViewController::viewDidLoad() {
  auto self = std::static_pointer_cast<ConfSetConfUserListViewController>(shared_from_this());
  auto backPicture = DEVoviVIRERBundleImage("ic_back_arrow");
  // A missing picture gives the button an empty frame instead of a null dereference.
  auto back = std::make_shared<UIButton>(CGRect{{0, 0}, backPicture ? backPicture->size() : CGSize{}});
  back->setBackgroundImage_forState(backPicture, UIControlStateNormal);
  back->addTarget_action_forControlEvents(self, &ConfSetConfUserListViewController::selectLeftAction,
                                          UIControlEventTouchUpInside);
  navigationItem()->setLeftBarButtonItem(std::make_shared<UIBarButtonItem>(back));
}

void ConfSetConfUserListViewController::selectLeftAction() {
  if (auto* nav = navigationController()) nav->popViewControllerAnimated(true);
}

void ConfSetConfUserListViewController::viewWillAppear(bool) {
  auto defaults = oskit::UserDefaults::standard();
  if (defaults->boolForKey(kGuideShownKey)) return;
  // Stored before the guide goes up, so a second appearance while it is still showing does not
  // stack another one.
  defaults->setBool(kGuideShownKey, true);
  defaults->synchronize();
  OSKIT_LOG_INFO("%s, 第一次启动", __func__);
  showGuide();
}

// The guide covers the whole window, the roster under it included, until any tap.
void ConfSetConfUserListViewController::showGuide() {
  UIWindow* window = UIApplication::sharedApplication().keyWindow();
  if (!window) return;
  CGSize size = window->bounds().size;
  baseView_ = std::make_shared<UIView>(CGRect{{0, 0}, size});
  baseView_->setBackgroundColor(UIColor::colorWithWhite_alpha(0, 0.3));
  auto picture = DEVoviVIRERBundleImage("userList_guide");
  guideView_ = std::make_shared<UIImageView>(picture);
  // Placed relative to the window: at 1000 x 500 the picture starts at (250, 300) and is 600 wide,
  // while its height stays that of the image, or 0 without one.
  guideView_->setFrame({{0.25f * size.width, 0.6f * size.height},
                        {0.6f * size.width, picture ? picture->size().height : 0}});
  // The picture lets taps through to the overlay, so a tap on it closes the guide too.
  guideView_->setUserInteractionEnabled(false);
  // The page owns the recognizer through singleTap_, so a strong pointer in its handler would keep
  // both alive for good.
  std::weak_ptr<ConfSetConfUserListViewController> weak =
      std::static_pointer_cast<ConfSetConfUserListViewController>(shared_from_this());
  singleTap_ = std::make_shared<UITapGestureRecognizer>([weak](UIGestureRecognizer&) {
    if (auto self = weak.lock()) self->whenClickImage();
  });
  baseView_->addGestureRecognizer(singleTap_);
  // Overlay first, picture second: both are siblings in the window, and the later one is drawn on
  // top.
  window->addSubview(baseView_);
  window->addSubview(guideView_);
}

void ConfSetConfUserListViewController::whenClickImage() {
  // The members are reset below, so a further call finds nothing to remove and does no harm.
  if (baseView_) {
    if (singleTap_) baseView_->removeGestureRecognizer(singleTap_.get());
    baseView_->removeFromSuperview();
  }
  if (guideView_) guideView_->removeFromSuperview();
  singleTap_.reset();
  baseView_.reset();
  guideView_.reset();
}
