#include "ZAVudeRIV/src/conf/sdk/impl/TBUIAntToolbarModuleKitImpl.h"

TBUIAntToolbarModuleKitImpl::TBUIAntToolbarModuleKitImpl()
    : antMenuItemsModule_(std::make_shared<AntMenuItemsModule>()) {}

std::vector<std::shared_ptr<oskit::ui::UIButton>> TBUIAntToolbarModuleKitImpl::createItems(int64_t unused) {
  antMenuItemsModule_->setDelegate(weak_from_this());
  return antMenuItemsModule_->createItems(unused);
}

bool TBUIAntToolbarModuleKitImpl::destroyItems() {
  antMenuItemsModule_->setDelegate({});
  return antMenuItemsModule_->destroyItems();
}

void TBUIAntToolbarModuleKitImpl::setStrokeWidth(uint64_t widthIndex) {
  strokeWidth_ = widthIndex;
  sendPen();
}

void TBUIAntToolbarModuleKitImpl::setStrokeColor(uint64_t colorIndex) {
  strokeColor_ = colorIndex;
  antMenuItemsModule_->setBtnColor(colorIndex);
  antMenuItemsModule_->brushBtnColor(colorIndex);
  sendPen();
}

void TBUIAntToolbarModuleKitImpl::sendPen() {
  if (auto receiver = antToolbarClick_.lock())
    receiver->AntToolbarClick_PenSetColor_Width(AntMenuItemsModule::penColorOfIndex(strokeColor_),
                                                penWidthOfIndex(strokeWidth_));
}

void TBUIAntToolbarModuleKitImpl::setAnnotateState(int64_t state) {
  operteAntToolbar(state == 1 ? TBUIAntToolbarDelegate::kStatusMayNotAnnotate
                              : TBUIAntToolbarDelegate::kStatusMayAnnotate);
  antMenuItemsModule_->changeAnnotation(state == 2);
}

void TBUIAntToolbarModuleKitImpl::operteAntToolbar(uint64_t status) {
  if (auto delegate = antToolbarDelegate_.lock()) delegate->TBUIAntToolbar_ToolbarStatus(status);
}

void TBUIAntToolbarModuleKitImpl::AntMenuItems_Click(oskit::ui::UIButton& sender) {
  if (auto receiver = antToolbarClick_.lock()) receiver->AntToolbarClick_MenuItemsClick(sender);
  if (auto delegate = antToolbarDelegate_.lock()) delegate->TBUIAntToolbar_ItemClick(sender);
}
