/*
 * Answers from live sources and stores no setting itself: camera matters go to the delegate,
 * follow matters to the conference context and its engine. Either may be absent, and a change
 * requested then is dropped. The rule for changing the follow status is asked again at the moment
 * of the change.
 */
#include "ZAVudeRIV/src/conf/core/confcontrol/ConfSetModule.h"

#include "ZAVudeRIV/src/conf/core/confcontrol/ConferenceContext.h"
#include "oskit/foundation/Logger.h"

std::shared_ptr<ConfSetModule> ConfSetModule::initWithConfModule(ConferenceContext* confModule) {
  return std::make_shared<ConfSetModule>(confModule);
}

bool ConfSetModule::cameraSegmentControlEnabled() {
  auto receiver = delegate();
  return receiver && receiver->TBConfSetModuleDelegate_isCaptureRunning();
}

bool ConfSetModule::syncSwitchSetOn() {
  ITbConfBusiness* engine = confModule_ ? confModule_->getConfBsl() : nullptr;
  return engine && engine->GetFollowStatus() != 0;
}

bool ConfSetModule::syncSwitchSetEnabled() {
  if (!confModule_ || confModule_->isSelfPresenter()) return false;
  ITbConfBusiness* engine = confModule_->getConfBsl();
  // Without an engine the meeting counts as not synchronised, so a user who is not the presenter
  // gets true.
  if (engine && engine->GetConfSynchr() != 0) return confModule_->isSelfHost();
  return true;
}

void ConfSetModule::conferenceSyncTurnOnOff(bool on) {
  ITbConfBusiness* engine = confModule_ ? confModule_->getConfBsl() : nullptr;
  if (!engine) return;
  if (!syncSwitchSetEnabled()) {
    OSKIT_LOG_ERROR("%s, follow status not changeable in this role", __func__);
    return;
  }
  engine->SetFollowStatus(on ? 1 : 0);
}

void ConfSetModule::setVideoQuality(unsigned quality) {
  if (auto receiver = delegate()) receiver->TBConfSetModuleDelegate_setVideoQuality(quality);
}
