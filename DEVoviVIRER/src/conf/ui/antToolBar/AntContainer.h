#pragma once
// Fills an annotation view into its bounds and hosts the annotation toolbar above it.
#include <memory>

#include "DEVoviVIRER/src/conf/ui/antToolBar/AnnotateBarMgr.h"
#include "oskit/ui/UIView.h"

class AntContainer : public oskit::ui::UIView {
  OSKIT_CLASS(AntContainer, oskit::ui::UIView)

 public:
  using UIView::UIView;

  void setAntView(const std::shared_ptr<oskit::ui::UIView>& view) { antView_ = view; }
  void addAntToolbar(const std::shared_ptr<AnnotateBarMgr>& manager);
  void removeAntToolbar();
  void setHiddenAnnotaion(bool hidden);
  void layoutSubviews() override;

 private:
  std::weak_ptr<oskit::ui::UIView> antView_;
  std::weak_ptr<AnnotateBarMgr> annotateBarMgr_;
};
