/*
 * Passes placing, reading and page adding to the annotation kit; the view is the same one the
 * scanner kit moves, so the two compete for it.
 */
#include "ZAVudeRIV/src/conf/sdk/impl/TBUIWBModuleKitImpl.h"

#include "ZAVudeRIV/src/conf/sdk/impl/TBUIAntModuleKitImpl.h"

void TBUIWBModuleKitImpl::setWhiteBoardViewParentView(const std::shared_ptr<oskit::ui::UIView>& parent) {
  antModuleKit_->moveAnnotationViewToParentView(parent);
}

std::shared_ptr<oskit::ui::UIView> TBUIWBModuleKitImpl::whiteBoardView() const {
  return antModuleKit_->annotationView();
}

int64_t TBUIWBModuleKitImpl::addNewWhiteBoardPage() { return antModuleKit_->addNewWhiteBoardPage(); }
