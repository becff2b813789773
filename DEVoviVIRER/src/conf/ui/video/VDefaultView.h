/*
 * Keeps one image view, made in the constructor and never replaced, so defaultView() is usable as
 * soon as the view exists.
 */
#pragma once
// The placeholder picture of a pane without video.
#include <memory>

#include "oskit/ui/UIImageView.h"
#include "oskit/ui/UIView.h"

class VDefaultView : public oskit::ui::UIView {
  OSKIT_CLASS(VDefaultView, UIView)

 public:
  VDefaultView();
  void layoutSubviews() override;
  const std::shared_ptr<oskit::ui::UIImageView>& defaultView() const { return _defaultView; }

 private:
  std::shared_ptr<oskit::ui::UIImageView> _defaultView;
};
