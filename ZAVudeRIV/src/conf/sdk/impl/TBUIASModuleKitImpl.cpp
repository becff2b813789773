/*
 * Forwards the application-share calls to the module kit, which supplies the annotation view, and
 * passes the partial-hiding event to the app's delegate while that still lives.
 */
#include "ZAVudeRIV/src/conf/sdk/impl/TBUIASModuleKitImpl.h"

#include "ZAVudeRIV/src/conf/sdk/impl/TBUIAntModuleKitImpl.h"

void TBUIASModuleKitImpl::setAppShareViewParentView(const std::shared_ptr<oskit::ui::UIView>& parent) {
  antModuleKit_->moveAnnotationViewToParentView(parent);
}

std::shared_ptr<oskit::ui::UIView> TBUIASModuleKitImpl::appShareView() const { return antModuleKit_->annotationView(); }

void TBUIASModuleKitImpl::TBUIAS_OnAsAntASContentPartialHiding() {
  if (auto delegate = antDelegate_.lock()) delegate->TBUIAntDelegate_OnAsAntASContentPartialHiding();
}
