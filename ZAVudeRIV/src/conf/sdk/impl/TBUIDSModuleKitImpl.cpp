/*
 * Forwards each call to the annotation kit and hands its results back unaltered; no state is kept
 * here, so the view returned is the annotation view itself, wherever it was last placed.
 */
#include "ZAVudeRIV/src/conf/sdk/impl/TBUIDSModuleKitImpl.h"

#include "ZAVudeRIV/src/conf/sdk/impl/TBUIAntModuleKitImpl.h"

void TBUIDSModuleKitImpl::setDocShareViewParentView(const std::shared_ptr<oskit::ui::UIView>& parent) {
  antModuleKit_->moveAnnotationViewToParentView(parent);
}

std::shared_ptr<oskit::ui::UIView> TBUIDSModuleKitImpl::docShareView() const { return antModuleKit_->annotationView(); }

int64_t TBUIDSModuleKitImpl::sharePicture_Width_Height(const std::string& path, int64_t width, int64_t height) {
  return antModuleKit_->sharePicture_Width_Height(path, width, height);
}

int64_t TBUIDSModuleKitImpl::isSuperMaxDocumentAmount() { return antModuleKit_->isSuperMaxDocumentAmount(); }
