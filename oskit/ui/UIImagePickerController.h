#pragma once
// The system's picture picker: the camera or the photo library behind a navigation bar. The user
// (a test) picks a picture or cancels; the delegate hears it. Whether the device has a camera is
// a setting of the device (true unless a test says otherwise).
#include <memory>
#include <string>
#include <vector>

#include "oskit/ui/UIImagePickerControllerDelegate.h"
#include "oskit/ui/UINavigationController.h"

namespace oskit::ui {

enum class UIImagePickerControllerSourceType { photoLibrary, camera, savedPhotosAlbum };

class UIImagePickerController : public UINavigationController {
  OSKIT_CLASS(UIImagePickerController, UINavigationController)

 public:
  static constexpr const char* kUTTypeImage = "public.image";

  static bool isSourceTypeAvailable(UIImagePickerControllerSourceType source);
  static void setCameraAvailable(bool available);

  UIImagePickerControllerSourceType sourceType() const { return sourceType_; }
  void setSourceType(UIImagePickerControllerSourceType source) { sourceType_ = source; }
  const std::vector<std::string>& mediaTypes() const { return mediaTypes_; }
  void setMediaTypes(std::vector<std::string> types) { mediaTypes_ = std::move(types); }
  bool allowsEditing() const { return allowsEditing_; }
  void setAllowsEditing(bool on) { allowsEditing_ = on; }
  void setPickerDelegate(std::weak_ptr<UIImagePickerControllerDelegate> delegate) { delegate_ = std::move(delegate); }
  std::shared_ptr<UIImagePickerControllerDelegate> pickerDelegate() const { return delegate_.lock(); }

  // The user's side
  void pickImage(std::shared_ptr<UIImage> image);
  void cancel();

 private:
  UIImagePickerControllerSourceType sourceType_ = UIImagePickerControllerSourceType::photoLibrary;
  std::vector<std::string> mediaTypes_{kUTTypeImage};
  bool allowsEditing_ = false;
  std::weak_ptr<UIImagePickerControllerDelegate> delegate_;
};

}  // namespace oskit::ui
