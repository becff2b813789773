/*
 * Stands in for the user's actions on the picker: each one is passed straight to the delegate, if
 * it still exists, and dismissing the picker is not done here. Camera availability is one
 * process-wide flag shared by all pickers.
 */
#include "oskit/ui/UIImagePickerController.h"

namespace oskit::ui {

namespace {
bool& cameraAvailable() {
  static bool available = true;
  return available;
}
}  // namespace

bool UIImagePickerController::isSourceTypeAvailable(UIImagePickerControllerSourceType source) {
  return source != UIImagePickerControllerSourceType::camera || cameraAvailable();
}

void UIImagePickerController::setCameraAvailable(bool available) { cameraAvailable() = available; }

void UIImagePickerController::pickImage(std::shared_ptr<UIImage> image) {
  // The delegate may drop the last outside reference to the picker; this one keeps it alive until
  // the call returns.
  auto keep = shared_from_this();
  // No editing takes place: with editing allowed, both fields share the same picture.
  UIImagePickerMediaInfo info{kUTTypeImage, image, allowsEditing_ ? image : nullptr};
  if (auto d = pickerDelegate()) d->imagePickerController_didFinishPickingMediaWithInfo(*this, info);
}

void UIImagePickerController::cancel() {
  auto keep = shared_from_this();
  if (auto d = pickerDelegate()) d->imagePickerControllerDidCancel(*this);
}

}  // namespace oskit::ui
