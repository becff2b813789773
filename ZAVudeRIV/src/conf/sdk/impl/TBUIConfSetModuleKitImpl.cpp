/*
 * Hosts the settings list in a parent view and relays between the settings module and the video
 * quality receiver. The first non-null parent builds the list and later ones reuse it, while a
 * null parent drops it. The module's questions and choices arrive here as delegate calls and go on
 * to the receiver, which is held weakly and may be gone.
 */
#include "ZAVudeRIV/src/conf/sdk/impl/TBUIConfSetModuleKitImpl.h"

#include "ZAVudeRIV/src/conf/core/confcontrol/view/ConfSetTableView.h"

std::shared_ptr<TBUIConfSetModuleKitImpl> TBUIConfSetModuleKitImpl::initWithConfModule(ConferenceContext* confModule) {
  return std::make_shared<TBUIConfSetModuleKitImpl>(confModule);
}

TBUIConfSetModuleKitImpl::TBUIConfSetModuleKitImpl(ConferenceContext* confModule)
    : confSetModule_(ConfSetModule::initWithConfModule(confModule)) {}

TBUIConfSetModuleKitImpl::~TBUIConfSetModuleKitImpl() {
  if (confSetTableView_) confSetTableView_->removeFromSuperview();
}

void TBUIConfSetModuleKitImpl::setConfSetViewParentView(const std::shared_ptr<oskit::ui::UIView>& parent) {
  if (!parent) {
    if (confSetTableView_) confSetTableView_->removeFromSuperview();
    confSetTableView_.reset();
    return;
  }
  if (confSetTableView_ && confSetTableView_->superview() == parent.get()) return;
  // weak_from_this() is still empty in the constructor, so the delegate is set here, which also
  // restores it after unInitMoudle cleared it.
  confSetModule_->setDelegate(weak_from_this());
  if (confSetTableView_) {
    confSetTableView_->removeFromSuperview();
  } else {
    confSetTableView_ =
        ConfSetTableView::initWithStyle_WithConfSetModule(oskit::ui::UITableViewStyle::plain, confSetModule_);
  }
  parent->addSubview(confSetTableView_);
}

std::shared_ptr<oskit::ui::UIView> TBUIConfSetModuleKitImpl::confSetView() const { return confSetTableView_; }

void TBUIConfSetModuleKitImpl::unInitMoudle() {
  setConfSetViewParentView(nullptr);
  confSetModule_->setDelegate({});
}

bool TBUIConfSetModuleKitImpl::TBConfSetModuleDelegate_isCaptureRunning() {
  auto receiver = videoQualityDelegate();
  // With no live receiver the answer is false.
  return receiver && receiver->TBConfSetVideoQuality_isCaptureRunning();
}

void TBUIConfSetModuleKitImpl::TBConfSetModuleDelegate_setVideoQuality(unsigned quality) {
  if (auto receiver = videoQualityDelegate()) receiver->TBConfSetVideoQuality_setVideoQuality(quality);
}
