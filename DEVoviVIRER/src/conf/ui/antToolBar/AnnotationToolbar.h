#pragma once
// The annotation tool strip: a handle at its left and, beside it, the panel of the kit's four tool
// buttons, which the handle slides in and out.
#include <memory>
#include <vector>

#include "DEVoviVIRER/src/conf/ui/antToolBar/TouchEventDelegate.h"
#include "oskit/ui/UIButton.h"
#include "oskit/ui/UIImageView.h"
#include "oskit/ui/UIView.h"

class AnnotationToolbar : public oskit::ui::UIView {
  OSKIT_CLASS(AnnotationToolbar, oskit::ui::UIView)

 public:
  static constexpr double kSlideSeconds = 0.3;

  static std::shared_ptr<AnnotationToolbar> initWitBtnArr(
      const std::vector<std::shared_ptr<oskit::ui::UIButton>>& buttons);

  void layoutViews();
  // True slides the panel out (hides it), false slides it in.
  void slideAnnotationTool(bool hide);
  void operateTool(bool hide);

  bool isHiddenToolBar() const { return hiddenToolBar_; }
  void setHiddenToolBar(bool hidden) { hiddenToolBar_ = hidden; }
  std::shared_ptr<TouchEventDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(std::weak_ptr<TouchEventDelegate> delegate) { delegate_ = std::move(delegate); }

  const std::shared_ptr<oskit::ui::UIButton>& handle() const { return moveBtn_; }
  const std::shared_ptr<oskit::ui::UIView>& toolPanel() const { return bg_; }

 private:
  void btnPress();
  void p_bgHandleSingleTap();

  std::shared_ptr<oskit::ui::UIImageView> imageView_;
  std::shared_ptr<oskit::ui::UIView> bg_;
  std::shared_ptr<oskit::ui::UIButton> brushBtn_;
  std::shared_ptr<oskit::ui::UIButton> eraserBtn_;
  std::shared_ptr<oskit::ui::UIButton> setBtn_;
  std::shared_ptr<oskit::ui::UIButton> moveBtn_;
  std::shared_ptr<oskit::ui::UIButton> moreBtn_;
  bool hiddenToolBar_ = true;
  std::weak_ptr<TouchEventDelegate> delegate_;
};
