// Received audio: who speaks, and whether the others are heard from the lone speaker's own
// resource or through the gateway's mix.

#include "ZAVudeRIV/src/conf/engine/media/CMobileAudioVideoMgr.h"

#include <algorithm>

#include "ZAVudeRIV/src/conf/core/ant/SplitResourcePath.h"
#include "ZAVudeRIV/src/conf/engine/CTBConfBusiness.h"
#include "ZAVudeRIV/src/conf/engine/TBLog.h"
#include "ZAVudeRIV/src/conf/engine/media/ITbConfMobileMediaEvHandler.h"
#include "platform/sdemp/SdempDefines.h"
#include "platform/sdemp/SdempUid.h"

namespace {

// Received audio is always the mix's, whoever spoke.
constexpr uint16_t kMixUid = 1;
// Both builds the path of the mix of all and recognises it in received records, so the two uses
// must share one spelling.
constexpr const char* kAllMixName = "ALL";

}  // namespace

// The data exchange's last argument runs the other way round from aSubscribe: 0 subscribes and 1
// unsubscribes.
int CMobileAudioVideoMgr::SubscribeDataPath(const std::string& aPath, bool aSubscribe) {
  return sdemp_conf_data_subscribe(m_handle, aPath.c_str(), aSubscribe ? 0 : 1);
}

// The name becomes the last part of the mix-of-all path. Before the first codec request
// m_audioCodec matches no case, so the path ends after "ALL/" and each build of it logs the error.
std::string CMobileAudioVideoMgr::GetAudioCodecName(uint32_t aPayloadType) {
  switch (aPayloadType) {
    case 0: return "G711U";
    case 8: return "G711A";
    case 9: return "G722";
    case 102: return "ILBC";
    case 103: return "ISAC";
    case 107: return "PCM16_16K10MS";
    default: TB_LOG_ERROR("unkown audio codec" << aPayloadType); return {};
  }
}

// The user id stands here in decimal, unlike the two-character names under "/Audio/": user 1234
// listens at "/GW/A/1234". DoAudioMixerRecvData compares against the same decimal form.
std::string CMobileAudioVideoMgr::PersonalMixPath() const {
  return "/GW/A/" + std::to_string(m_owner ? m_owner->GetMyUid() : 0);
}

// Built from the codec held at the moment of the call: 8 gives "/GW/A/ALL/G711A". An
// unsubscription names the same resource as its subscription only while m_audioCodec has not
// changed in between.
std::string CMobileAudioVideoMgr::AllMixPath() const {
  return std::string("/GW/A/") + kAllMixName + "/" + GetAudioCodecName(m_audioCodec);
}

int32_t CMobileAudioVideoMgr::OnAudioMessage(void* aUserData, uint32_t, int16_t aType, uint32_t, uint32_t aValue2,
                                             void* aData) {
  return ForEachRecord(aUserData, aType, aValue2, aData, &CMobileAudioVideoMgr::OnAudioUpdate);
}

int32_t CMobileAudioVideoMgr::OnAudioMixerMessage(void* aUserData, uint32_t, int16_t aType, uint32_t,
                                                  uint32_t aValue2, void* aData) {
  return ForEachRecord(aUserData, aType, aValue2, aData, &CMobileAudioVideoMgr::OnAudioMixerUpdate);
}

// Keeps m_audioOn and changes the subscriptions only as its size passes between none, one and two.
// When A starts he is heard directly; B's start drops both direct paths for the mix; a third
// speaker changes nothing; when one of the last two stops, the other is heard directly again.
void CMobileAudioVideoMgr::OnAudioUpdate(const sdemp_update_record& aRecord) {
  uint16_t uid = TBWriterRules::WriterOf(aRecord);
  if (!uid) return;
  std::vector<std::string> parts;
  SplitResourcePath(parts, aRecord.path);
  if (parts.size() < 2 || parts[0] != "Audio") return;
  if (TBWriterRules::IsServerWriter(uid, *this)) {
    // The servers' writers speak for a participant: the resource's name tells whose audio it is,
    // "/Audio/SEQID" as the writer rules and the server read it, not a name further down that a
    // writer may make under its own. A name of other than two characters is nobody's, and so is
    // user 0.
    uid = parts[1].size() == 2 ? DecodeUid(parts[1].c_str()) : TBWriterRules::kFirstServerUid;
    // kFirstServerUid is the mark just set for a name that cannot be decoded, not a participant.
    if (uid == TBWriterRules::kFirstServerUid || uid == 0) return;
  }
  if (aRecord.action == SDEMP_ACTION_DESTROY) {
    const auto found = std::find(m_audioOn.begin(), m_audioOn.end(), uid);
    if (found == m_audioOn.end()) return;
    // Erased before the size is looked at, so that front() below is the speaker who remains.
    m_audioOn.erase(found);
    if (m_audioOn.empty()) {
      UnsubscribeAudioMixer();
    } else if (m_audioOn.size() == 1) {
      // Two speakers became one. His own resource is subscribed before the mixes are dropped; with
      // two or more still speaking the mix stays as it is.
      SubscribeAudio(m_audioOn.front());
      UnsubscribeAudioMixer();
    }
    return _CheckAudioEnabledStatus();
  }
  if (aRecord.action == SDEMP_ACTION_CREATE) {
    // A speaker created twice would count as two, take the mix alone and outlive his one delete.
    if (std::find(m_audioOn.begin(), m_audioOn.end(), uid) != m_audioOn.end()) return;
    // Must come before the switch below, because SubscribeAudioMixerMode subscribes nothing while
    // the list holds fewer than two speakers.
    m_audioOn.push_back(uid);
    // Only the step from one to two switches to the mix, since later speakers are part of it
    // already. The mode used is the last one stored, even if it was set while nobody spoke.
    if (m_audioOn.size() == 2) {
      for (const uint16_t speaker : m_audioOn) UnsubscribeAudio(speaker);
      SubscribeAudioMixerMode(m_mixerAllMode);
    } else if (m_audioOn.size() == 1) {
      SubscribeAudio(uid);
      UnsubscribeAudioMixer();
    }
    return _CheckAudioEnabledStatus();
  }
  // What is neither a create nor a destroy is taken as an audio packet of the speaker's own
  // resource.
  DeliverAudio(aRecord);
}

// Packets without data or length are dropped here, for the direct path and the mixes alike. The
// handler gets a pointer to the record's own bytes, not a copy.
void CMobileAudioVideoMgr::DeliverAudio(const sdemp_update_record& aRecord) {
  if (m_handler && aRecord.param_bs.data && aRecord.param_bs.len)
    m_handler->TbConfMobileMediaEv_OnConfAudioDataRecv(kMixUid, reinterpret_cast<const uint8_t*>(aRecord.param_bs.data),
                                                       aRecord.param_bs.len);
}

// Handles "/GW/A/{own uid}" and "/GW/A/ALL/{codec}". Another path or action gives −1, which the
// callback's wrapper ignores.
int CMobileAudioVideoMgr::DoAudioMixerRecvData(const sdemp_update_record& aRecord) {
  std::vector<std::string> parts;
  SplitResourcePath(parts, aRecord.path);
  if (parts.size() <= 2 || parts[0] != "GW" || parts[1] != "A" || !m_owner) return -1;
  const bool all = parts[2] == kAllMixName;
  const bool personal = !all && parts[2] == std::to_string(m_owner->GetMyUid());
  const std::string path = aRecord.path;
  // The mix of all may exist in several codecs. Its presence flag follows just the one in the
  // codec asked for, while "all" alone matches every codec.
  const bool allOfMyCodec = all && path == AllMixPath();
  switch (aRecord.action) {
    case SDEMP_ACTION_MODIFY:
      // Records of both mixes can arrive around a change of mode. Passing on the current mode's
      // alone keeps the same speech from being played twice.
      if ((all && m_mixerAllMode == 1) || (personal && m_mixerAllMode == 0)) DeliverAudio(aRecord);
      return 0;
    case SDEMP_ACTION_DESTROY:
      if (personal) m_personalMixPresent = false;
      if (allOfMyCodec) m_allMixPresent = false;
      // The status comes from m_audioOn alone, so a mix that appears or vanishes does not by
      // itself change what the handler was told.
      _CheckAudioEnabledStatus();
      return 0;
    case SDEMP_ACTION_CREATE: {
      if (personal) m_personalMixPresent = true;
      if (allOfMyCodec) m_allMixPresent = true;
      _CheckAudioEnabledStatus();
      if (m_audioOn.size() < 2) {
        // Nobody to mix yet: the lone speaker is heard directly.
        const int result = SubscribeDataPath(path, false);
        TB_LOG_INFO("CMobileAudioVideoMgr::DoAudioMixerRecvData,SDEMP_ACTION_AUDIO_CREATE path" << path
                    << "unsubs ret =" << result);
      } else if (personal && m_mixerAllMode == 0) {
        // Two or more are speaking and the current mode's mix has now appeared, so its
        // subscription is made again and the other mix's is dropped.
        SubscribeAudioMixerMode(0);
      } else if (all && m_mixerAllMode == 1) {
        SubscribeAudioMixerMode(1);
      }
      return 0;
    }
    default: return -1;
  }
}

// Stores the mode first, so it holds even when there is nothing to mix yet and is picked up once a
// second speaker starts. With two or more speakers it subscribes one mix and unsubscribes the
// other; a step that fails is logged and the next one still runs.
int CMobileAudioVideoMgr::SubscribeAudioMixerMode(uint8_t aAll) {
  if (!HasOwner("SubscribeAudioMixerMode")) return -1;
  m_mixerAllMode = aAll;
  _CheckAudioEnabledStatus();
  if (m_audioOn.size() < 2) {
    TB_LOG_INFO("CMobileAudioVideoMgr::SubscribeAudioMixerMode() - current audio enabled count <= 1");
    return 0;
  }
  const std::string personal = PersonalMixPath(), all = AllMixPath();
  int result = 0;
  if (aAll) {
    result = SubscribeDataPath(personal, false);
    TB_LOG_INFO("CMobileAudioVideoMgr::SubscribeAudioMixerMode() - unsubs " << personal << ",ret=" << result);
    if (result != 0)
      TB_LOG_ERROR("CMobileAudioVideoMgr::SubscribeAudioMixerMode() - sdemp_conf_data_subscribe() unsubs personal "
                   "failed,ret=" << result);
    result = SubscribeDataPath(all, true);
    TB_LOG_INFO("CMobileAudioVideoMgr::SubscribeAudioMixerMode() - subs " << all << ",ret=" << result);
    if (result != 0)
      TB_LOG_ERROR("CMobileAudioVideoMgr::SubscribeAudioMixerMode() - sdemp_conf_data_subscribe() subs all failed,ret="
                   << result);
    return result;
  }
  result = SubscribeDataPath(personal, true);
  TB_LOG_INFO("CMobileAudioVideoMgr::SubscribeAudioMixerMode() - subs " << personal << ",ret=" << result);
  if (result != 0)
    TB_LOG_ERROR("CMobileAudioVideoMgr::SubscribeAudioMixerMode() - sdemp_conf_data_subscribe() sub personal "
                 "failed,ret=" << result);
  result = SubscribeDataPath(all, false);
  TB_LOG_INFO("CMobileAudioVideoMgr::SubscribeAudioMixerMode() - unsubs " << all << ",ret=" << result);
  if (result != 0)
    TB_LOG_ERROR("CMobileAudioVideoMgr::SubscribeAudioMixerMode() - sdemp_conf_data_subscribe() unsubs all failed,ret="
                 << result);
  return result;
}

// Drops both mixes whatever the mode, and leaves m_mixerAllMode as it was for the next time two
// people speak.
int CMobileAudioVideoMgr::UnsubscribeAudioMixer() {
  if (!HasOwner("UnsubscribeAudioMixer")) return -1;
  const int personal = SubscribeDataPath(PersonalMixPath(), false);
  const int all = SubscribeDataPath(AllMixPath(), false);
  TB_LOG_INFO("CMobileAudioVideoMgr::UnsubscribeAudioMixer() - ret=" << personal << "," << all);
  return all;
}

int CMobileAudioVideoMgr::SubscribeAudio(uint16_t aUid) {
  if (!HasOwner("SubscribeAudio")) return -1;
  // Room for the two characters that name a user under "/Audio/" and the closing zero.
  // OnAudioUpdate decodes the same form.
  char seqId[3] = {};
  EncodeUid(aUid, seqId, sizeof(seqId));
  const std::string path = std::string("/Audio/") + seqId;
  const int result = SubscribeDataPath(path, true);
  TB_LOG_INFO("CMobileAudioVideoMgr::SubscribeAudio() - path=" << path << ",ret=" << result);
  return result;
}

// Has to build the path exactly as SubscribeAudio does, or the subscription would stay open.
int CMobileAudioVideoMgr::UnsubscribeAudio(uint16_t aUid) {
  if (!HasOwner("UnsubscribeAudio")) return -1;
  char seqId[3] = {};
  EncodeUid(aUid, seqId, sizeof(seqId));
  const std::string path = std::string("/Audio/") + seqId;
  const int result = SubscribeDataPath(path, false);
  TB_LOG_INFO("CMobileAudioVideoMgr::UnsubscribeAudio() - path=" << path << ",ret=" << result);
  return result;
}

// Tells the handler only when the list goes from empty to not empty or back; a second speaker
// raises no event.
void CMobileAudioVideoMgr::_CheckAudioEnabledStatus() {
  const bool enabled = !m_audioOn.empty();
  if (enabled == m_bAudioEnabled) {
    TB_LOG_INFO("CMobileAudioVideoMgr::_CheckAudioEnabledStatus,m_bAudioEnabled == bAudioEnabled");
    return;
  }
  // Stored before the event, so a call that comes back here from the handler finds the state
  // settled and raises nothing twice.
  m_bAudioEnabled = enabled;
  if (m_handler) m_handler->TbConfMobileMediaEv_OnConfAudioStatusChanged(kMixUid, enabled);
}
