/*
 * Passes the local user's audio calls to the conference engine and does nothing without one.
 */
#include "ZAVudeRIV/src/conf/core/confcontrol/ConferenceContext.h"

namespace {

constexpr uint32_t kStatusAudioDevice = 0x10;
constexpr uint32_t kStatusAudioEnabled = 0x100;

}  // namespace

TBUserID ConferenceContext::ownUid() { return confBsl_ ? confBsl_->GetMyUid() : 0; }

bool ConferenceContext::isAudioEnable() {
  if (!confBsl_) return false;
  // Both bits are required: a status of 0x100, enabled but without a device, masked with 0x110
  // gives 0x100 and so answers false.
  const uint32_t wanted = kStatusAudioDevice | kStatusAudioEnabled;
  return (confBsl_->GetMyStatus() & wanted) == wanted;
}

void ConferenceContext::reqAudio() {
  if (confBsl_) confBsl_->ReqAudio();
}

void ConferenceContext::stopAudio() {
  if (confBsl_) confBsl_->StopAudio();
}

void ConferenceContext::sendAudioData_Len(const uint8_t* aData, uint32_t aLength) {
  if (confBsl_) confBsl_->SendAudioData(aData, aLength);
}
