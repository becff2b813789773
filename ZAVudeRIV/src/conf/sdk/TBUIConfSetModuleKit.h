#pragma once
// The settings kit as the app sees it: a small list of the camera quality and of following the
// presenter, placed in a view of the app's choosing.
#include <memory>

namespace oskit::ui {
class UIView;
}

class TBUIConfSetModuleKit {
 public:
  virtual ~TBUIConfSetModuleKit() = default;
  // Null takes the list away.
  virtual void setConfSetViewParentView(const std::shared_ptr<oskit::ui::UIView>& parent) = 0;
  virtual std::shared_ptr<oskit::ui::UIView> confSetView() const = 0;
};
