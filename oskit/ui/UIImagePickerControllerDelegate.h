#pragma once
#include <memory>
#include <string>

namespace oskit::ui {

class UIImage;
class UIImagePickerController;

// What the user picked: the picture as taken or chosen, the edited one when editing was on.
struct UIImagePickerMediaInfo {
  std::string mediaType;  // "public.image"
  std::shared_ptr<UIImage> originalImage;
  std::shared_ptr<UIImage> editedImage;
};

class UIImagePickerControllerDelegate {
 public:
  virtual ~UIImagePickerControllerDelegate() = default;
  virtual void imagePickerController_didFinishPickingMediaWithInfo(UIImagePickerController& picker,
                                                                   const UIImagePickerMediaInfo& info) {}
  virtual void imagePickerControllerDidCancel(UIImagePickerController& picker) {}
};

}  // namespace oskit::ui
