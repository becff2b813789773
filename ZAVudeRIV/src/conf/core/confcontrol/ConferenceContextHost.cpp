// The conference context's operations of the meeting's leaders. The engine would send a
// participant's request as readily as the host's, so the local user's role is checked here, on
// the engine's own record rather than on what a screen shows: the host for the meeting-wide
// ones, and for a participant's audio and video whoever the peers take such a request from
// (host, presenter or assistant).
#include "ZAVudeRIV/src/conf/core/confcontrol/ConferenceContext.h"
#include "oskit/foundation/Logger.h"

namespace {

constexpr uint32_t kHostAllAudioBit = 0x1;
constexpr uint32_t kHostStatusAssistant = 0x8000;
constexpr uint32_t kHostPermissionSendAudio = 0x1;
constexpr uint32_t kHostPermissionSendVideo = 0x2;
enum HostPeerMessage : int32_t {
  kHostGrantAudio = 1,
  kHostWithdrawAudio = 2,
  kHostGrantVideo = 3,
  kHostWithdrawVideo = 4,
  kHostPleaseQuit = 19,
};

}  // namespace

bool ConferenceContext::localUserLeads(const char* aOperation, Leaders aLeaders) {
  if (!confBsl_) return false;
  const bool host = confBsl_->IsMeHost();
  const bool presenter = aLeaders != Leaders::kHostOnly && confBsl_->IsMePresenter();
  const bool assistant = aLeaders == Leaders::kAnyLeader && (confBsl_->GetMyStatus() & kHostStatusAssistant);
  if (host || presenter || assistant) return true;
  OSKIT_LOG_ERROR("%s, refused: the local user's role does not allow it", aOperation);
  return false;
}

CTBUserEx* ConferenceContext::leadersTarget(const char* aOperation, uint16_t aUid, Leaders aLeaders) {
  if (!localUserLeads(aOperation, aLeaders)) return nullptr;
  CTBUserEx* user = confBsl_->GetUserByUid(aUid);
  if (!user) OSKIT_LOG_ERROR("%s, no user %d", aOperation, aUid);
  return user;
}

bool ConferenceContext::controlAllAudio() {
  if (!localUserLeads(__func__, Leaders::kHostOnly)) return false;
  const TBGlobalOption* option = confBsl_->GetGlobalOption();
  const bool allowed = option && (option->permission & kHostAllAudioBit);
  if (allowed)
    confBsl_->SendModifyGlobalPermission(kHostAllAudioBit, 0, 1);
  else
    confBsl_->SendModifyGlobalPermission(0, kHostAllAudioBit, 1);
  return true;
}

bool ConferenceContext::changeHost(uint16_t uid) {
  CTBUserEx* user = leadersTarget(__func__, uid, Leaders::kHostOnly);
  if (!user) return false;
  confBsl_->ChangeHost(user, 1);
  return true;
}

// The presenter may pass the role on too: the engine asks the host for it then.
bool ConferenceContext::changePresenter(uint16_t uid) {
  CTBUserEx* user = leadersTarget(__func__, uid, Leaders::kHostOrPresenter);
  if (!user) return false;
  confBsl_->SetPresenter(user);
  return true;
}

bool ConferenceContext::pleaseQuit(uint16_t uid) {
  CTBUserEx* user = leadersTarget(__func__, uid, Leaders::kHostOnly);
  if (!user) return false;
  confBsl_->SendMsgToPeer(kHostPleaseQuit, user, 0, 0, 0, nullptr);
  return true;
}

bool ConferenceContext::enableAudio(uint16_t uid) {
  CTBUserEx* user = leadersTarget(__func__, uid, Leaders::kAnyLeader);
  if (!user) return false;
  const bool granted = user->permission & kHostPermissionSendAudio;
  confBsl_->SendMsgToPeer(granted ? kHostWithdrawAudio : kHostGrantAudio, user, 0, 0, 0, nullptr);
  return true;
}

bool ConferenceContext::enableVideo(uint16_t uid) {
  CTBUserEx* user = leadersTarget(__func__, uid, Leaders::kAnyLeader);
  if (!user) return false;
  const bool granted = user->permission & kHostPermissionSendVideo;
  confBsl_->SendMsgToPeer(granted ? kHostWithdrawVideo : kHostGrantVideo, user, 0, 0, 0, nullptr);
  return true;
}
