// The conference context's thin wrappers of the engine for the kits.
#include "ZAVudeRIV/src/conf/core/confcontrol/ConferenceContext.h"

#include "ZAVudeRIV/src/conf/core/ant/engine/CTBAntBusiness.h"

namespace {

constexpr uint32_t kWrapperAllAudioBit = 0x1;

// Building a std::string from a null pointer is undefined, so a null text from the engine becomes
// an empty one.
std::string WrapperText(const char* aText) { return aText ? aText : ""; }

}  // namespace

// Without an engine the result is 0, which a caller cannot tell from a 0 the engine returned
// itself.
int64_t ConferenceContext::setAudioDeviceFault(bool fault) { return confBsl_ ? confBsl_->SetAudioDeviceFault(fault) : 0; }

int64_t ConferenceContext::setVideoDeviceFault_ChannelID(bool fault, int64_t channel) {
  return confBsl_ ? confBsl_->SetVideoDeviceFault(fault, static_cast<int32_t>(channel)) : 0;
}

int64_t ConferenceContext::setAppBackground(bool background) {
  return confBsl_ ? confBsl_->SetAppBackground(background) : 0;
}

void ConferenceContext::setTalkMode(int mode) {
  if (confBsl_) confBsl_->SetTalkMode(mode);
}

void ConferenceContext::stopAllVideoByNetworkUnstable() {
  if (confBsl_) confBsl_->StopAllVideo();
}

void ConferenceContext::handUp() {
  if (confBsl_) confBsl_->HandUp();
}

void ConferenceContext::handDown() {
  if (confBsl_) confBsl_->HandDown();
}

bool ConferenceContext::isHostUid(uint16_t uid) { return confBsl_ && confBsl_->IsHostUid(uid); }

bool ConferenceContext::isPresenterUid(uint16_t uid) { return confBsl_ && confBsl_->IsPresenterUid(uid); }

bool ConferenceContext::isSelfHost() { return confBsl_ && confBsl_->IsMeHost(); }

// The weight is asked for by user record, so the uid is looked up first; an unknown uid weighs 0,
// as does everyone without an engine.
uint32_t ConferenceContext::userSortWeight(uint16_t uid) {
  if (!confBsl_) return 0;
  const CTBUserEx* user = confBsl_->GetUserByUid(uid);
  return user ? static_cast<uint32_t>(confBsl_->GetUserSortWeight(user)) : 0;
}

void ConferenceContext::sendVideoSynchr_MosaicInfo(const TBVideoLayout& layout, const TBVideoLayout& mosaic) {
  if (confBsl_) confBsl_->SendVideoSynchr(&layout, &mosaic);
}

int64_t ConferenceContext::sendModifyMtgStatus(int status) {
  return confBsl_ ? confBsl_->SendModifyMtgStatus(status) : 0;
}

void ConferenceContext::SendCallRollResponse() {
  if (confBsl_) confBsl_->SendCallRollResponse();
}

std::string ConferenceContext::eduGetRoomListUrl() {
  return confBsl_ ? "http://" + WrapperText(confBsl_->GetRoomListUrl()) : std::string();
}

std::string ConferenceContext::logWsdl() { return confBsl_ ? WrapperText(confBsl_->GetLogWsdl()) : std::string(); }

// Tests the lowest permission bit alone; other bits do not matter, and missing options count as
// not permitted.
bool ConferenceContext::globalOption() {
  const TBGlobalOption* option = confBsl_ ? confBsl_->GetGlobalOption() : nullptr;
  return option && (option->permission & kWrapperAllAudioBit);
}

// Depends on the annotation engine, not the conference engine, so the count falls back to 0 once
// antUnInit has dropped it.
uint32_t ConferenceContext::docCount() { return _antBsl ? _antBsl->GetDocCount() : 0; }
