#pragma once

namespace oskit::ui {
class UIButton;
}

// The owner of the annotation toolbar: told when the more item is clicked.
class AnnotationBarDelegate {
 public:
  virtual ~AnnotationBarDelegate() = default;
  virtual void annotionBarButton(oskit::ui::UIButton& button) {}
};
