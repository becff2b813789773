/*
 * Carries a picture from the camera or the photo library to the document-share kit. Either
 * sharePic's menu or a direct call opens one of two screens over a weakly held parent controller;
 * the chosen picture comes back through a delegate callback into addPicture, which writes a JPEG
 * and passes on its path and size. From sharePic on, a dismiss notification can close whatever the
 * parent presents, until a finished or cancelled pick stops the observing. Menu entries and the
 * observer hold the context weakly, so its owner must keep it alive while a screen is open.
 */
#include "DEVoviVIRER/src/conf/ui/api/sharepic/ConfShareContext.h"

#include <cinttypes>
#include <fstream>

#include "DEVoviVIRER/src/conf/ui/api/DEVoviVIRERBundle.h"
#include "DEVoviVIRER/src/conf/ui/api/sharepic/CameraViewController.h"
#include "ZAVudeRIV/src/conf/sdk/ZAVudeRiv.h"
#include "ZAVudeRIV/src/conf/sdk/impl/TBUIConfUserlistModuleKitImpl.h"
#include "ZAVudeRIV/src/conf/sdk/impl/TBUIDSModuleKitImpl.h"
#include "oskit/foundation/AppFolders.h"
#include "oskit/foundation/Clock.h"
#include "oskit/foundation/Logger.h"
#include "oskit/foundation/NotificationCenter.h"
#include "oskit/ui/CGContext.h"
#include "oskit/ui/UIAlertAction.h"
#include "oskit/ui/UIGraphics.h"

using oskit::ui::UIImage;

namespace {
constexpr const char* kDismissShare = "pleasedismissshare";

// The picture as it is seen: a turned or mirrored picture drawn upright into a bitmap of its size.
std::shared_ptr<UIImage> uprightCopy(const std::shared_ptr<UIImage>& picture) {
  // An upright picture, or none, goes back as it came, so callers must still test for null.
  if (!picture || picture->imageOrientation() == oskit::ui::UIImageOrientation::up) return picture;
  // Scale 1 gives one pixel for each unit of size, so the width and height later reported to the
  // kit fit the bitmap.
  oskit::ui::UIGraphicsBeginImageContextWithOptions(picture->size(), false, 1);
  oskit::ui::UIGraphicsGetCurrentContext()->drawImage_inRect(*picture, {{0, 0}, picture->size()});
  // The image must be taken before the context ends, and each begin needs its end.
  auto upright = oskit::ui::UIGraphicsGetImageFromCurrentImageContext();
  oskit::ui::UIGraphicsEndImageContext();
  return upright;
}
}  // namespace

std::shared_ptr<ConfShareContext> ConfShareContext::initWithController(
    const std::shared_ptr<oskit::ui::UIViewController>& controller) {
  // The constructor is private, which rules out make_shared; shared ownership is needed because
  // weak_from_this is used throughout.
  auto context = std::shared_ptr<ConfShareContext>(new ConfShareContext());
  context->parentController_ = controller;
  return context;
}

// The observer is registered under the raw this pointer, so it has to go before the address
// becomes invalid.
ConfShareContext::~ConfShareContext() { oskit::NotificationCenter::defaultCenter().removeObserver(this); }

void ConfShareContext::observeDismissShare() {
  // A cancelled menu leaves the observer registered; this test keeps the next sharePic from adding
  // a second one.
  if (observing_) return;
  observing_ = true;
  std::weak_ptr<ConfShareContext> weak = weak_from_this();
  oskit::NotificationCenter::defaultCenter().addObserver(this, kDismissShare, nullptr,
                                                         [weak](const oskit::Notification&) {
                                                           // The strong reference keeps the context alive while
                                                           // its own observer is removed below. One
                                                           // notification ends one share: the next sharePic
                                                           // registers again.
                                                           auto self = weak.lock();
                                                           if (!self) return;
                                                           if (auto parent = self->parentController_.lock())
                                                             parent->dismissViewControllerAnimated_completion(true);
                                                           self->stopObserving();
                                                         });
}

void ConfShareContext::stopObserving() {
  oskit::NotificationCenter::defaultCenter().removeObserver(this);
  observing_ = false;
}

// Without a parent nothing happens, not even the registration. A menu that is still held is
// presented again instead of being rebuilt.
void ConfShareContext::sharePic() {
  auto parent = parentController_.lock();
  if (!parent) return;
  observeDismissShare();
  if (!alertSharePic_) {
    alertSharePic_ = oskit::ui::UIAlertController::alertControllerWithTitle_message_preferredStyle(
        std::nullopt, std::nullopt, oskit::ui::UIAlertControllerStyle::alert);
    // The context owns the menu and the menu owns its actions, so a strong capture here would form
    // a cycle that keeps all of them alive.
    std::weak_ptr<ConfShareContext> weak = weak_from_this();
    const auto entry = [&](const std::string& key, std::function<void(ConfShareContext&)> then) {
      alertSharePic_->addAction(std::make_shared<oskit::ui::UIAlertAction>(DEVoviVIRERBundleText(key),
                                                                           oskit::ui::UIAlertActionStyle::defaultStyle,
                                                                           [weak, then](oskit::ui::UIAlertAction&) {
                                                                             if (auto self = weak.lock()) {
                                                                               // Cancel passes an empty function, which would throw
                                                                               // if called. Dropping the menu after the step makes
                                                                               // the next sharePic build a new one and check again
                                                                               // for a camera.
                                                                               if (then) then(*self);
                                                                               self->alertSharePic_.reset();
                                                                             }
                                                                           }));
    };
    if (oskit::ui::UIImagePickerController::isSourceTypeAvailable(oskit::ui::UIImagePickerControllerSourceType::camera))
      entry("ant_title_take_pictures", [](ConfShareContext& self) { self.p_presentCamera(); });
    entry("ant_title_get_pictures", [](ConfShareContext& self) { self.p_presentPhotoLibrary(); });
    entry("common_cancel", {});
  }
  parent->presentViewController_animated_completion(alertSharePic_, true);
  alertSharePic_->view()->setTintColor(oskit::ui::UIColor::colorWithRed_green_blue_alpha(0, 0.66, 1, 1));
}

// For closing the menu from outside, without animation. With no menu held it does nothing.
void ConfShareContext::dismissSharePicAlertView() {
  if (!alertSharePic_) return;
  alertSharePic_->dismissViewControllerAnimated_completion(false);
  alertSharePic_.reset();
}

// Goes straight to the camera without the menu; unlike sharePic it does not register for the
// dismiss notification.
void ConfShareContext::cameraPicTake() {
  if (picAmoutEstimate()) p_presentCamera();
}

void ConfShareContext::photoSelect() {
  if (picAmoutEstimate()) p_presentPhotoLibrary();
}

void ConfShareContext::p_presentCamera() {
  auto parent = parentController_.lock();
  if (!parent) return;
  // Told only after the parent is known to exist, so the delegate never hears of a camera that
  // could not be presented. The matching false comes from the two TBimagePickerController
  // callbacks.
  if (auto owner = delegate()) owner->SharePicDelegate_ShowCamera(true);
  auto camera = CameraViewController::create();
  camera->setDelegate(weak_from_this());
  parent->presentViewController_animated_completion(camera, true);
}

void ConfShareContext::p_presentPhotoLibrary() {
  auto parent = parentController_.lock();
  if (!parent) return;
  auto picker = std::make_shared<oskit::ui::UIImagePickerController>();
  picker->setSourceType(oskit::ui::UIImagePickerControllerSourceType::photoLibrary);
  picker->navigationBar()->setTintColor(oskit::ui::UIColor::blackColor());
  // The picker gets a weak reference: if the context is gone by the time a picture is chosen,
  // there is no one to receive it.
  picker->setPickerDelegate(weak_from_this());
  parent->presentViewController_animated_completion(picker, true);
}

void ConfShareContext::imagePickerController_didFinishPickingMediaWithInfo(
    oskit::ui::UIImagePickerController& picker, const oskit::ui::UIImagePickerMediaInfo& info) {
  // Holds the context to the end of the call, since the dismissal may lead its owner to release it
  // before stopObserving runs.
  auto self = shared_from_this();
  // Library pictures may carry a turned orientation, so they are redrawn upright first. The result
  // code of addPicture is dropped, and the picker closes whether or not the sharing worked.
  if (auto picture = uprightCopy(info.originalImage)) addPicture(picture);
  picker.dismissViewControllerAnimated_completion(true);
  stopObserving();
}

void ConfShareContext::imagePickerControllerDidCancel(oskit::ui::UIImagePickerController& picker) {
  auto self = shared_from_this();
  picker.dismissViewControllerAnimated_completion(true);
  stopObserving();
}

// Unlike the library path, this neither redraws the picture nor dismisses the screen. A null
// picture is skipped, but the delegate still learns that the camera is free.
void ConfShareContext::TBimagePickerController(const std::shared_ptr<UIImage>& picture) {
  if (picture) addPicture(picture);
  if (auto owner = delegate()) owner->SharePicDelegate_ShowCamera(false);
  stopObserving();
}

void ConfShareContext::TBimagePickerControllerDidCancel(const std::shared_ptr<UIImage>&) {
  if (auto owner = delegate()) owner->SharePicDelegate_ShowCamera(false);
  stopObserving();
}

// Returns the kit's own result, or one of the negative constants. The presenter test comes first,
// so a null picture from someone who does not present yields -3, not -1.
int64_t ConfShareContext::addPicture(const std::shared_ptr<UIImage>& picture) {
  auto& sdk = ZAVudeRiv::shareInstance();
  auto* roster = sdk.confUserlistModuleKit();
  auto* documents = sdk.dsUIModuleKit();
  // Outside a meeting nobody presents.
  if (!roster || !documents || !roster->isSelfPresenter()) return kNotPresenter;
  if (!picture) {
    OSKIT_LOG_ERROR("%s, no picture", __func__);
    return kNoJpegData;
  }
  const auto size = picture->size();
  OSKIT_LOG_INFO("%s, picture %.0f x %.0f", __func__, size.width, size.height);
  const auto jpeg = oskit::ui::UIImageJPEGRepresentation(*picture, kJpegQuality);
  // Empty data is how a failed encoding shows itself; it shares its code with a missing picture.
  if (jpeg.empty()) {
    OSKIT_LOG_ERROR("%s, get data object of image 0x%lx error", __func__,
                    static_cast<unsigned long>(reinterpret_cast<uintptr_t>(picture.get())));
    return kNoJpegData;
  }
  const auto millis = static_cast<unsigned long long>(oskit::Clock::current()->wallMillis());
  // Room for the largest value: 20 digits, 5 characters of ".jpeg" and the terminator make 26 of
  // the 32 bytes.
  char name[32];
  std::snprintf(name, sizeof name, "%llu.jpeg", millis);
  const std::string path = (oskit::AppFolders::tmp() / name).string();
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file.write(reinterpret_cast<const char*>(jpeg.data()), static_cast<std::streamsize>(jpeg.size()));
  // Closing flushes the buffer, so the test below catches a failed open, a failed write and a
  // failed flush alike, and the kit gets a path whose data has left the stream.
  file.close();
  if (!file) {
    OSKIT_LOG_ERROR("%s, write to %s error", __func__, path.c_str());
    return kWriteFailed;
  }
  // Fractions are cut off, not rounded: a width of 1023.7 is passed as 1023.
  return documents->sharePicture_Width_Height(path, static_cast<int64_t>(size.width),
                                              static_cast<int64_t>(size.height));
}
