/*
 * Forwards both calls to the annotation kit; the scanner has no view of its own, only the shared
 * one.
 */
#include "ZAVudeRIV/src/conf/sdk/impl/TBUIVideoScanerKitImpl.h"

#include "ZAVudeRIV/src/conf/sdk/impl/TBUIAntModuleKitImpl.h"

void TBUIVideoScanerKitImpl::setVideoScanerViewParentView(const std::shared_ptr<oskit::ui::UIView>& parent) {
  antModuleKit_->moveAnnotationViewToParentView(parent);
}

std::shared_ptr<oskit::ui::UIView> TBUIVideoScanerKitImpl::videoScanerView() const {
  return antModuleKit_->annotationView();
}
