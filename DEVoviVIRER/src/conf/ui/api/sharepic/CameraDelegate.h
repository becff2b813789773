#pragma once
#include <memory>

namespace oskit::ui {
class UIImage;
}

// What the camera screen delivers: the picture to use, or none when cancelled.
class CameraDelegate {
 public:
  virtual ~CameraDelegate() = default;
  virtual void TBimagePickerController(const std::shared_ptr<oskit::ui::UIImage>& picture) {}
  virtual void TBimagePickerControllerDidCancel(const std::shared_ptr<oskit::ui::UIImage>& none) {}
};
