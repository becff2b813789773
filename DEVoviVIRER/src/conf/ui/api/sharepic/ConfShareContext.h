/*
 * Declares the object that runs one picture share at a time for a parent controller and receives
 * the results of both the camera screen and the library picker. It must be owned by a shared_ptr,
 * because it hands out weak references to itself as delegate. It owns only the menu; the parent
 * and its own delegate are held weakly and looked up at each use.
 */
#pragma once
// Picture sharing for the presenter: a small menu (take a picture, choose one, cancel), the camera
// screen or the album picker, and the picture written as a JPEG file and handed to the
// document-share kit.
#include <cstdint>
#include <memory>

#include "DEVoviVIRER/src/conf/ui/api/sharepic/CameraDelegate.h"
#include "DEVoviVIRER/src/conf/ui/api/sharepic/SharePicDelegate.h"
#include "oskit/ui/UIAlertController.h"
#include "oskit/ui/UIImage.h"
#include "oskit/ui/UIImagePickerController.h"
#include "oskit/ui/UIImagePickerControllerDelegate.h"
#include "oskit/ui/UIViewController.h"

class ConfShareContext : public CameraDelegate,
                         public oskit::ui::UIImagePickerControllerDelegate,
                         public std::enable_shared_from_this<ConfShareContext> {
 public:
  // Results of addPicture besides the document-share kit's own.
  static constexpr int64_t kNoJpegData = -1;
  // The temporary file could not be opened, written or closed.
  static constexpr int64_t kWriteFailed = -2;
  // Also returned when either kit is absent, as outside a meeting.
  static constexpr int64_t kNotPresenter = -3;
  static constexpr double kJpegQuality = 0.5;

  // The only way to make one, which guarantees the shared ownership that weak_from_this relies on.
  static std::shared_ptr<ConfShareContext> initWithController(
      const std::shared_ptr<oskit::ui::UIViewController>& controller);
  ~ConfShareContext() override;

  void sharePic();
  void dismissSharePicAlertView();
  void cameraPicTake();
  void photoSelect();
  int64_t addPicture(const std::shared_ptr<oskit::ui::UIImage>& picture);

  std::shared_ptr<SharePicDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(std::weak_ptr<SharePicDelegate> delegate) { delegate_ = std::move(delegate); }
  // Null except from the building of the menu until an entry is pressed or the menu is dismissed.
  const std::shared_ptr<oskit::ui::UIAlertController>& sharePicMenu() const { return alertSharePic_; }

  void TBimagePickerController(const std::shared_ptr<oskit::ui::UIImage>& picture) override;
  void TBimagePickerControllerDidCancel(const std::shared_ptr<oskit::ui::UIImage>& none) override;
  void imagePickerController_didFinishPickingMediaWithInfo(oskit::ui::UIImagePickerController& picker,
                                                           const oskit::ui::UIImagePickerMediaInfo& info) override;
  void imagePickerControllerDidCancel(oskit::ui::UIImagePickerController& picker) override;

 private:
  ConfShareContext() = default;

  // Gate in front of the two direct entry points; it lets every call through. The menu entries do
  // not ask it.
  bool picAmoutEstimate() const { return true; }
  void p_presentCamera();
  void p_presentPhotoLibrary();
  void observeDismissShare();
  void stopObserving();

  std::weak_ptr<oskit::ui::UIViewController> parentController_;
  std::shared_ptr<oskit::ui::UIAlertController> alertSharePic_;
  std::weak_ptr<SharePicDelegate> delegate_;
  // True while the dismiss observer is registered. Only observeDismissShare and stopObserving
  // change it, together with the registration itself.
  bool observing_ = false;
};
