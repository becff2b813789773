#pragma once
// The annotation toolbar kit: hands the app the toolbar's buttons, keeps their states as the
// annotation right changes, turns colour and width choices into a pen, and reports each tap to
// the annotation module kit and then to the app.
#include <cstdint>
#include <memory>
#include <vector>

#include "ZAVudeRIV/src/conf/sdk/impl/AntMenuItemsModule.h"
#include "ZAVudeRIV/src/conf/sdk/impl/AntToolbarMenuItemsClick.h"
#include "ZAVudeRIV/src/conf/sdk/impl/TBUIAntToolbarDelegate.h"

class TBUIAntToolbarModuleKitImpl : public AntMenuItemsModuleDelegate,
                                    public std::enable_shared_from_this<TBUIAntToolbarModuleKitImpl> {
 public:
  // Pen widths in points of the width indexes.
  static double penWidthOfIndex(uint64_t index) { return index == 2 ? 6.0 : 2.0; }

  TBUIAntToolbarModuleKitImpl();

  std::vector<std::shared_ptr<oskit::ui::UIButton>> createItems(int64_t unused);
  bool destroyItems();

  std::shared_ptr<TBUIAntToolbarDelegate> antToolbarDelegate() const { return antToolbarDelegate_.lock(); }
  void setAntToolbarDelegate(std::weak_ptr<TBUIAntToolbarDelegate> delegate) {
    antToolbarDelegate_ = std::move(delegate);
  }
  std::shared_ptr<AntToolbarMenuItemsClick> antToolbarClick() const { return antToolbarClick_.lock(); }
  void setAntToolbarClick(std::weak_ptr<AntToolbarMenuItemsClick> receiver) { antToolbarClick_ = std::move(receiver); }

  uint64_t strokeWidth() const { return strokeWidth_; }
  void setStrokeWidth(uint64_t widthIndex);
  uint64_t strokeColor() const { return strokeColor_; }
  void setStrokeColor(uint64_t colorIndex);

  // 1 may not annotate, 2 may annotate, 3 may ask to annotate an application share.
  void setAnnotateState(int64_t state);
  void setCanRequestAnnotateState(bool on) { antMenuItemsModule_->canReuestAnnotation(on); }
  void recoverAnnotation() { antMenuItemsModule_->recover(); }
  bool isAnnotateStatus() const { return antMenuItemsModule_->isAnnotateStatus(); }
  void setArrowSelect(bool selected) { antMenuItemsModule_->setArrowSelect(selected); }
  void setBrushSelect(bool selected) { antMenuItemsModule_->setBrushSelect(selected); }
  void setEraserSelect(bool selected) { antMenuItemsModule_->setEraserSelect(selected); }
  void setArrowNotSelect() { antMenuItemsModule_->setArrowNotSelect(); }

  const std::shared_ptr<AntMenuItemsModule>& antMenuItemsModule() const { return antMenuItemsModule_; }

  void AntMenuItems_Click(oskit::ui::UIButton& sender) override;

 private:
  void operteAntToolbar(uint64_t status);
  void sendPen();

  uint64_t strokeWidth_ = 0;
  uint64_t strokeColor_ = 0;
  std::weak_ptr<TBUIAntToolbarDelegate> antToolbarDelegate_;
  std::shared_ptr<AntMenuItemsModule> antMenuItemsModule_;
  std::weak_ptr<AntToolbarMenuItemsClick> antToolbarClick_;
};
