/*
 * Passes the module kits' audio queries and requests on to the business object. Each call tests
 * the pointer first, so a context built on null reports uid 0 and audio off, and drops requests
 * and packets.
 */
#include "ZAVudeRIV/src/conf/sdk/ConferenceContext.h"

#include "ZAVudeRIV/src/conf/engine/ITbConfBusiness.h"

namespace {

constexpr uint32_t kStatusAudioDevice = 0x10;
constexpr uint32_t kStatusAudioEnabled = 0x100;

}  // namespace

TBUserID ConferenceContext::ownUid() { return m_business ? m_business->GetMyUid() : 0; }

bool ConferenceContext::isAudioEnable() {
  if (!m_business) return false;
  const uint32_t wanted = kStatusAudioDevice | kStatusAudioEnabled;
  // Both bits must be set: 0x110 gives true, 0x100 alone gives false.
  return (m_business->GetMyStatus() & wanted) == wanted;
}

void ConferenceContext::reqAudio() {
  if (m_business) m_business->ReqAudio();
}

void ConferenceContext::stopAudio() {
  if (m_business) m_business->StopAudio();
}

void ConferenceContext::sendAudioData_Len(const uint8_t* aData, uint32_t aLength) {
  if (m_business) m_business->SendAudioData(aData, aLength);
}
