// Which participants' videos the application is offered, by the host's subscription restriction
// and video polling, and the data-tree subscriptions and gateway requests that watch them.

#include "ZAVudeRIV/src/conf/engine/media/CMobileAudioVideoMgr.h"

#include <algorithm>
#include <cstring>

#include "ZAVudeRIV/src/conf/engine/CTBConfBusiness.h"
#include "ZAVudeRIV/src/conf/engine/CTBUserEx.h"
#include "ZAVudeRIV/src/conf/engine/TBLog.h"
#include "ZAVudeRIV/src/conf/engine/TBNameText.h"
#include "ZAVudeRIV/src/conf/engine/media/ITbConfMobileMediaEvHandler.h"
#include "ZAVudeRIV/src/conf/engine/media/MediaDataTypes.h"
#include "ZAVudeRIV/src/conf/engine/pdu/CTBMemArchive.h"
#include "ZAVudeRIV/src/conf/engine/pdu/CTBPduVideoPollingInfo.h"
#include "ZAVudeRIV/src/conf/engine/pdu/CTBVideoTranscodingReqPdu.h"

namespace {

// Channel status bits of the roster.
constexpr uint32_t kChannelPresent = 0x20, kVideoOn = 0x400, kHostSubscribed = 0x800;
// Stands as the second argument of SendModifyMyPermission when polling starts and as the first
// when it ends.
constexpr uint32_t kSendVideoPermission = 0x2;
constexpr uint8_t kVideoScanner = 5;
// Started and changed both load new lists and apply them, but only started turns m_pollingActive
// on.
constexpr uint8_t kPollingStarted = 1, kPollingEnded = 2, kPollingChanged = 3;
// The first three serve transcoding requests, where create or modify depends on whether the
// request path exists; the fourth serves the sub-stream control.
constexpr uint8_t kCreateRequest = 1, kWithdrawRequest = 2, kModifyRequest = 3, kControlAction = 4;
constexpr uint8_t kRequestAttrib = 2;

}  // namespace

// Lookups.

CMobileAudioVideoMgr::OfferedVideo* CMobileAudioVideoMgr::FindOfferedVideo(uint16_t aUid, int32_t aChannel) {
  // The pointer leads into m_videos, so it must not be kept across a call that offers or withdraws
  // a video. Subscribing and unsubscribing leave that list alone.
  for (OfferedVideo& video : m_videos)
    if (video.uid == aUid && video.channel == aChannel) return &video;
  return nullptr;
}

CTBUserEx* CMobileAudioVideoMgr::FindUser(uint16_t aUid) const { return m_owner ? m_owner->GetUserByUid(aUid) : nullptr; }

bool CMobileAudioVideoMgr::IsSelf(uint16_t aUid) const { return m_owner && aUid == m_owner->GetMyUid(); }

bool CMobileAudioVideoMgr::Contains(const std::vector<VideoKey>& aList, uint16_t aUid, int32_t aChannel) {
  return std::find(aList.begin(), aList.end(), VideoKey{aUid, aChannel}) != aList.end();
}

// Any source and level counts, including a stream that was asked for but is not there yet.
bool CMobileAudioVideoMgr::HasVideoStream(uint16_t aUid, int32_t aChannel) const {
  return std::any_of(m_subscriptions.begin(), m_subscriptions.end(), [&](const VideoSubscription& aSubscription) {
    return aSubscription.uid == aUid && aSubscription.channel == aChannel;
  });
}

// Meant to be called with rising indexes until it returns -1. An index holds only while m_videos
// is unchanged, since a withdrawal moves the later entries down. Each output pointer may be null,
// and a user or channel no longer in the roster gives an empty name.
int CMobileAudioVideoMgr::GetSubscribedVideoInfo(uint32_t aIndex, uint16_t* aUid, int32_t* aChannel, char* aName,
                                                 uint32_t aSize) {
  if (aIndex >= m_videos.size()) return -1;
  const OfferedVideo& video = m_videos[aIndex];
  if (aUid) *aUid = video.uid;
  if (aChannel) *aChannel = video.channel;
  if (aName && aSize > 0) {
    const CTBUserEx* user = FindUser(video.uid);
    const ROSTER_VIDEO_STATUS_EX* channel = user ? user->FindChannel(video.channel) : nullptr;
    const std::string name = channel ? TBNameText::ToUtf8(channel->name) : std::string();
    // Cut to the buffer, never inside a character.
    size_t length = std::min<size_t>(name.size(), aSize - 1);
    while (length > 0 && length < name.size() && (static_cast<unsigned char>(name[length]) & 0xC0) == 0x80) --length;
    // With the name "aé" (bytes 61 C3 A9) and a buffer of 3, the first cut at 2 falls on A9, a
    // continuation byte, so length drops to 1 and just "a" is copied. The terminator always has
    // room because the cut starts from aSize - 1.
    std::memcpy(aName, name.data(), length);
    aName[length] = '\0';
  }
  return 0;
}

// Rules of visibility.

bool CMobileAudioVideoMgr::_IsVideoAllowed(const CTBUserEx* aUser, int32_t aChannel) const {
  // A null user is not allowed, which is how _DropDisallowedVideos gets rid of videos whose owner
  // can no longer be found.
  if (!aUser || !m_owner) return false;
  if (!m_owner->GetHostVideoSubscribeStatus() || m_owner->IsHostUid(aUser->uid) ||
      m_owner->IsPresenterUid(aUser->uid) || m_owner->IsMeHost())
    return true;
  const ROSTER_VIDEO_STATUS_EX* channel = aUser->FindChannel(aChannel);
  // Both bits are needed, a mask of 0x820. Under the restriction status 0xC20 passes, while 0x420
  // fails: present and switched on, but not subscribed by the host.
  return channel && (channel->status & (kChannelPresent | kHostSubscribed)) == (kChannelPresent | kHostSubscribed);
}

// The part of _IsVideoAllowed that depends on the user alone. When it holds, the host's choice of
// single channels does not matter.
bool CMobileAudioVideoMgr::_IsVideoUnrestricted(const CTBUserEx* aUser) const {
  if (!aUser || !m_owner) return false;
  if (!m_owner->GetHostVideoSubscribeStatus() || m_owner->IsHostUid(aUser->uid) || m_owner->IsPresenterUid(aUser->uid))
    return true;
  return m_owner->IsMeHost();
}

// Offering and withdrawing.

void CMobileAudioVideoMgr::_OnUserVideoEnabled(const CTBUserEx& aUser, int32_t aChannel) {
  // The single gate for new offers. Callers may pass channels that are already offered, or our
  // own, and rely on this test to drop them, so a uid and channel pair stands in m_videos at most
  // once.
  if (FindOfferedVideo(aUser.uid, aChannel) || IsSelf(aUser.uid) || !m_owner) return;
  if (m_owner->GetHostVideoSubscribeStatus() && !_IsVideoAllowed(&aUser, aChannel)) return;
  // While polling runs, a video outside the polled list is refused even if its camera is on. This
  // comes on top of the host's restriction, not in place of it.
  if (m_pollingActive && !Contains(m_polledVideos, aUser.uid, aChannel)) return;
  const ROSTER_VIDEO_STATUS_EX* channel = aUser.FindChannel(aChannel);
  const uint8_t devType = channel ? channel->dev_type : 0;
  if (devType == kVideoScanner && m_handler)
    m_handler->TbConfMobileMediaEv_OnConfVideoScannerEnable(&aUser, aChannel);
  // A new offer starts as main stream without a level, and nothing is subscribed yet. The entry is
  // in the list before the enabled callback, so a handler that calls GetSubscribedVideoInfo from
  // there finds it. The scanner notice has already gone out by then.
  m_videos.push_back({aUser.uid, aChannel, kMainStream, -1});
  if (!m_handler) return;
  const std::string name = channel ? TBNameText::ToUtf8(channel->name) : std::string();
  m_handler->TbConfMobileMediaEv_OnConfUserVideoEnabled(aUser.uid, static_cast<uint32_t>(aChannel), devType,
                                                        name.c_str(), aUser.nPrimaryChannelId,
                                                        aUser.uid == m_gatewayUid);
}

void CMobileAudioVideoMgr::_OnUserVideoDisabled(const CTBUserEx& aUser, int32_t aChannel) {
  // Leaving at the first match is enough because pairs are unique, and needed because
  // WithdrawVideo erases the element and shifts the ones after it.
  for (size_t i = 0; i < m_videos.size(); ++i) {
    if (m_videos[i].uid == aUser.uid && m_videos[i].channel == aChannel) return WithdrawVideo(i, &aUser);
  }
}

// Takes the video off the offered list and tells the handler, without touching m_subscriptions.
// Without aUser the owner is looked up; if that finds nobody, the device type is reported as 0 and
// no scanner notice is sent.
void CMobileAudioVideoMgr::WithdrawVideo(size_t aIndex, const CTBUserEx* aUser) {
  // A copy, because the callback after the erase still needs the uid and channel.
  const OfferedVideo video = m_videos[aIndex];
  const CTBUserEx* user = aUser ? aUser : FindUser(video.uid);
  const ROSTER_VIDEO_STATUS_EX* channel = user ? user->FindChannel(video.channel) : nullptr;
  const uint8_t devType = channel ? channel->dev_type : 0;
  if (devType == kVideoScanner && m_handler)
    m_handler->TbConfMobileMediaEv_OnConfVideoScannerDisable(user, static_cast<uint32_t>(video.channel));
  m_videos.erase(m_videos.begin() + static_cast<std::ptrdiff_t>(aIndex));
  if (m_handler)
    m_handler->TbConfMobileMediaEv_OnConfUserVideoDisabled(video.uid, static_cast<uint32_t>(video.channel), devType,
                                                           video.uid == m_gatewayUid);
}

// Returns -1 when the host's choice has no bearing on this user, and 0 otherwise, even if the
// channel is absent, switched off or refused by _OnUserVideoEnabled. A 0 therefore does not prove
// that the video was offered.
int CMobileAudioVideoMgr::OnUserVideoEnabled(const CTBUserEx* aUser, uint8_t, int32_t aChannel) {
  if (!aUser || _IsVideoUnrestricted(aUser)) return -1;
  const ROSTER_VIDEO_STATUS_EX* channel = aUser->FindChannel(aChannel);
  if (channel && (channel->status & kChannelPresent) && (channel->status & kVideoOn))
    _OnUserVideoEnabled(*aUser, aChannel);
  return 0;
}

// The same users are left out as in OnUserVideoEnabled: their videos do not depend on the host's
// choice, so its withdrawal must not remove them.
int CMobileAudioVideoMgr::OnUserVideoDisabled(const CTBUserEx* aUser, uint8_t, int32_t aChannel) {
  if (!aUser || _IsVideoUnrestricted(aUser)) return -1;
  _OnUserVideoDisabled(*aUser, aChannel);
  return 0;
}

// With the restriction on, videos can only be lost, and with it off, only gained. The owner has to
// report the new state already, since both helpers ask it again through the visibility rules.
void CMobileAudioVideoMgr::RefreshVideoSubscriptions(bool aRestricted) {
  if (aRestricted)
    _DropDisallowedVideos();
  else
    _SubscribeAllowedVideos();
}

void CMobileAudioVideoMgr::_DropDisallowedVideos() {
  // The index moves on only when the entry stays. After entry 1 of three is withdrawn, the former
  // entry 2 stands at 1 and must be tested next.
  for (size_t i = 0; i < m_videos.size();) {
    if (_IsVideoAllowed(FindUser(m_videos[i].uid), m_videos[i].channel))
      ++i;
    else
      WithdrawVideo(i, nullptr);
  }
}

void CMobileAudioVideoMgr::_SubscribeAllowedVideos() {
  if (!m_owner) return;
  for (uint32_t i = 0; i < m_owner->GetUserCount(); ++i) {
    const CTBUserEx* user = m_owner->GetUserByIndex(i);
    // The host and the presenter are exempt from the restriction, so lifting it changes nothing
    // for them.
    if (!user || IsSelf(user->uid) || m_owner->IsPresenterUid(user->uid) || m_owner->IsHostUid(user->uid)) continue;
    // The mask is 0x420: a channel with the video bit but without the present bit is left out.
    // Channels already offered are dropped by _OnUserVideoEnabled.
    for (const ROSTER_VIDEO_STATUS_EX& channel : user->vecVideo)
      if ((channel.status & (kChannelPresent | kVideoOn)) == (kChannelPresent | kVideoOn))
        _OnUserVideoEnabled(*user, channel.channel_id);
  }
}

void CMobileAudioVideoMgr::OfferChannelsWith(const CTBUserEx& aUser, uint32_t aStatusBit) {
  // The offer may call out to the handler: walk a copy of the channel ids.
  std::vector<int32_t> ids;
  // Only the given bit is tested here. Restriction, polling and duplicates are left to
  // _OnUserVideoEnabled, so a channel listed in ids may still be refused.
  for (const ROSTER_VIDEO_STATUS_EX& channel : aUser.vecVideo)
    if (channel.status & aStatusBit) ids.push_back(channel.channel_id);
  for (const int32_t id : ids) _OnUserVideoEnabled(aUser, id);
}

void CMobileAudioVideoMgr::WithdrawChannelsWithout(const CTBUserEx& aUser, uint32_t aStatusBit) {
  // The ids are copied for the same reason as in OfferChannelsWith. A channel that was never
  // offered finds no match in _OnUserVideoDisabled and passes without effect.
  std::vector<int32_t> ids;
  for (const ROSTER_VIDEO_STATUS_EX& channel : aUser.vecVideo)
    if (!(channel.status & aStatusBit)) ids.push_back(channel.channel_id);
  for (const int32_t id : ids) _OnUserVideoDisabled(aUser, id);
}

// Adjusts the offers when a role passes from aOld to aNew, where 0 means nobody. Without the
// restriction everyone's video may be seen and a role makes no difference. m_owner must already
// report the new roles: the offers below pass through _IsVideoAllowed, which would otherwise still
// judge by the old ones.
void CMobileAudioVideoMgr::OnRoleChanged(uint16_t aOld, uint16_t aNew) {
  if (!m_owner || !m_owner->GetHostVideoSubscribeStatus()) return;
  auto others = [&](auto aStep) {
    for (uint32_t i = 0; i < m_owner->GetUserCount(); ++i)
      if (const CTBUserEx* user = m_owner->GetUserByIndex(i); user && !IsSelf(user->uid)) aStep(*user);
  };
  // Having given up the role, we keep just what the host has subscribed: a channel with status
  // 0xC20 stays, one with 0x420 goes. The present host and presenter are spared because they
  // remain visible to everybody.
  if (aOld && IsSelf(aOld)) {
    others([&](const CTBUserEx& aUser) {
      if (!m_owner->IsPresenterUid(aUser.uid) && !m_owner->IsHostUid(aUser.uid))
        WithdrawChannelsWithout(aUser, kHostSubscribed);
    });
  }
  // Having gained the role, we are offered the channels of the others that are switched on,
  // whether or not the host had subscribed them.
  if (aNew && IsSelf(aNew)) {
    others([&](const CTBUserEx& aUser) {
      if (!m_owner->IsPresenterUid(aUser.uid)) OfferChannelsWith(aUser, kVideoOn);
    });
  }
  // Another user's change of role touches only that user's channels. It is skipped while we are
  // host, since we then see everyone anyway, and for a presenter, whose video is exempt in any
  // case.
  if (aOld && !IsSelf(aOld) && !m_owner->IsMeHost() && !m_owner->IsPresenterUid(aOld))
    if (const CTBUserEx* user = FindUser(aOld)) WithdrawChannelsWithout(*user, kHostSubscribed);
  if (aNew && !IsSelf(aNew) && !m_owner->IsMeHost() && !m_owner->IsPresenterUid(aNew))
    if (const CTBUserEx* user = FindUser(aNew)) OfferChannelsWith(*user, kVideoOn);
}

// The host's video polling.

void CMobileAudioVideoMgr::HandleVideoPollingInfo(const uint8_t* aData, uint32_t aLength, uint8_t aAction) {
  if (!m_owner) return;
  if (aAction == kPollingStarted) {
    m_owner->SendModifyMyPermission(0, kSendVideoPermission);
    // Set before ApplyPolling runs, because _OnUserVideoEnabled holds offers to the polled list
    // only while this flag is on.
    m_pollingActive = true;
    if (m_handler) m_handler->TbConfMobileMediaEv_OnHostVideoPollStatus(true);
  }
  if (aAction == kPollingStarted || aAction == kPollingChanged) {
    LoadPollingLists(aData, aLength);
    ApplyPolling();
  } else if (aAction == kPollingEnded) {
    EndPolling();
  }
}

void CMobileAudioVideoMgr::LoadPollingLists(const uint8_t* aData, uint32_t aLength) {
  // Both lists are replaced, not merged. Cleared first, they stay empty when the message has no
  // data, and ApplyPolling then withdraws all offered videos.
  m_polledVideos.clear();
  m_pollingSendVideos.clear();
  if (!aData || aLength == 0) return;
  CTBMemArchive archive(const_cast<unsigned char*>(aData), aLength, false);
  CTBPduVideoPollingInfo pdu;
  pdu.SerializeFromArchive(archive);
  for (int32_t i = 0; i < pdu.GetPollingCount(); ++i) {
    const CTBPduVideoPollingItem* item = pdu.GetPollingItem(i);
    m_polledVideos.emplace_back(item->uid, static_cast<int32_t>(item->channel_id));
  }
  for (int32_t i = 0; i < pdu.GetSecondCount(); ++i) {
    const CTBPduVideoPollingItem* item = pdu.GetSecondItem(i);
    m_pollingSendVideos.emplace_back(item->uid, static_cast<int32_t>(item->channel_id));
  }
}

void CMobileAudioVideoMgr::ApplyPolling() {
  // Withdrawing comes first, so the handler hears of the videos that leave before the ones that
  // arrive. As in _DropDisallowedVideos, the index stays put after an erase.
  for (size_t i = 0; i < m_videos.size();) {
    if (Contains(m_polledVideos, m_videos[i].uid, m_videos[i].channel))
      ++i;
    else
      WithdrawVideo(i, nullptr);
  }
  // The offers call the handler, and a new polling message handled from there would replace
  // m_polledVideos in the middle of the walk; hence the copy.
  const std::vector<VideoKey> polled = m_polledVideos;
  for (const auto& [uid, id] : polled) {
    const CTBUserEx* user = FindUser(uid);
    const ROSTER_VIDEO_STATUS_EX* channel = user ? user->FindChannel(id) : nullptr;
    // A polled video that is switched off is passed over here. Our own entries may be in the list
    // too, and _OnUserVideoEnabled drops them.
    if (channel && (channel->status & kVideoOn)) _OnUserVideoEnabled(*user, id);
  }
  if (!m_handler) return;
  const CTBUserEx* me = m_owner->GetMyUserInfo();
  for (const ROSTER_VIDEO_STATUS_EX& channel : me->vecVideo) {
    // Tells the handler about our own switched-on channels that are not polled, with a flag for
    // those in the second list. With channels 1, 2 and 3 on, 1 polled and 2 in the second list, it
    // hears 2 with true, 3 with false and nothing about 1.
    if (Contains(m_polledVideos, me->uid, channel.channel_id) || !(channel.status & kVideoOn)) continue;
    m_handler->TbConfMobileMediaEv_OnVideoSendUid(me->uid, static_cast<uint32_t>(channel.channel_id),
                                                  Contains(m_pollingSendVideos, me->uid, channel.channel_id));
  }
}

void CMobileAudioVideoMgr::EndPolling() {
  // Must be off before the offers at the end: with the flag still on and the polled list empty,
  // _OnUserVideoEnabled would refuse each of them.
  m_pollingActive = false;
  if (m_handler) m_handler->TbConfMobileMediaEv_OnHostVideoPollStatus(false);
  const uint16_t me = m_owner->GetMyUid();
  auto named = [me](const std::vector<VideoKey>& aList) {
    return std::any_of(aList.begin(), aList.end(), [me](const VideoKey& aKey) { return aKey.first == me; });
  };
  // Has to read the lists before they are cleared. The request is sent only if our uid is in
  // neither list, and its arguments are those of the polling start in reverse.
  if (!named(m_polledVideos) && !named(m_pollingSendVideos)) m_owner->SendModifyMyPermission(kSendVideoPermission, 0);
  m_polledVideos.clear();
  m_pollingSendVideos.clear();
  // Brings back what polling had withdrawn. The host's restriction still applies, and videos that
  // stayed offered throughout are not announced twice.
  for (uint32_t i = 0; i < m_owner->GetUserCount(); ++i)
    if (const CTBUserEx* user = m_owner->GetUserByIndex(i); user && !IsSelf(user->uid))
      OfferChannelsWith(*user, kVideoOn);
}

// Subscriptions.

std::string CMobileAudioVideoMgr::SubscriptionPath(uint16_t aUid, int32_t aChannel, uint32_t aSourceType,
                                                   int32_t aLevel) {
  // The level is used for transcoded video alone. For uid 7 and channel 2 the main stream is
  // /Video/7/2/0, the sub-stream /Video/7/2/1 and transcoding at level 3
  // /GW/VideoTranscoding/7/2/3. OnVideoUpdate and OnTranscodedVideoUpdate read the same layout, so
  // both sides must change together.
  const std::string uid = std::to_string(aUid), channel = std::to_string(aChannel);
  switch (aSourceType) {
    case kMixed: {
      // The key is split as unsigned, because a high half of 0x8000 or more makes aChannel
      // negative and the shift would carry the sign along. 65538 gives /GW/VideoMixing/1/2; the
      // uid plays no part.
      const auto key = static_cast<uint32_t>(aChannel);
      return "/GW/VideoMixing/" + std::to_string(key >> 16) + "/" + std::to_string(key & 0xFFFF);
    }
    case kTranscoded: return "/GW/VideoTranscoding/" + uid + "/" + channel + "/" + std::to_string(aLevel);
    case kSubStream: return "/Video/" + uid + "/" + channel + "/1";
    default: return "/Video/" + uid + "/" + channel + "/0";
  }
}

bool CMobileAudioVideoMgr::PathExists(const std::string& aPath) const {
  return sdemp_conf_check_path(m_handle, aPath.c_str()) == 0;
}

// Always asks for the main stream. The offered entry is looked up after the handler has been
// called, since the handler may change m_videos and leave an earlier pointer dangling. The entry
// goes back to main stream whatever the result was.
int CMobileAudioVideoMgr::SubscribeVideo(uint16_t aUid, int32_t aChannel, uint8_t aDevType) {
  const int result = _SubscribeVideo(aUid, aChannel, kMainStream, aDevType, -1);
  if (m_handler) m_handler->TbConfMobileMediaEv_OnRecvSubVideoResult(aUid, static_cast<uint32_t>(aChannel), aDevType, result);
  if (OfferedVideo* video = FindOfferedVideo(aUid, aChannel)) {
    video->source = kMainStream;
    video->level = -1;
  }
  m_subscriptionsChanged = true;
  return result;
}

int CMobileAudioVideoMgr::_SubscribeVideo(uint16_t aUid, int32_t aChannel, uint32_t aSourceType, uint8_t aDevType,
                                          int32_t aLevel) {
  if (!m_owner) {
    TB_LOG_ERROR("CMobileAudioVideoMgr::_SubscribeVideo() - NULL == m_pITbConfBsl");
    return -1;
  }
  // Uid, channel, source and level together identify a subscription. The device type is not
  // compared, so a repeated call keeps the one given first.
  const bool known = std::any_of(m_subscriptions.begin(), m_subscriptions.end(), [&](const VideoSubscription& aOne) {
    return aOne.uid == aUid && aOne.channel == aChannel && aOne.sourceType == aSourceType && aOne.level == aLevel;
  });
  // Listed before anything is sent, and kept when the path is missing or the call fails:
  // _OnVideoStreamCreated needs this entry to recognise a stream that was asked for.
  if (!known) m_subscriptions.push_back({aUid, aChannel, aDevType, aSourceType, aLevel});
  const std::string path = SubscriptionPath(aUid, aChannel, aSourceType, aLevel);
  // A transcoding or a sub-stream not there yet is subscribed when its creator makes it.
  if (aSourceType == kTranscoded) {
    // The request goes out before the path is checked, as it is what makes the gateway create the
    // stream. A return of 0 here means asked for, not yet subscribed.
    MobileReqTranscodingVideo(true, aUid, aChannel, aLevel);
    if (!PathExists(path)) return 0;
  } else if (aSourceType == kSubStream) {
    _SendVideoCtrl(true, aUid, aChannel);
    if (!PathExists(path)) return 0;
  }
  const int result = SubscribeDataPath(path, true);
  TB_LOG_ERROR("CMobileAudioVideoMgr::_SubscribeVideo() - uid=" << aUid << ",nChannelId," << aChannel
               << "eDataSrcType," << aSourceType << "path=" << path);
  if (result != 0) TB_LOG_ERROR("CMobileAudioVideoMgr::_SubscribeVideo() - failed,ret=" << result << path);
  return result;
}

// All four values must match the listed subscription; otherwise -1 is returned and nothing is
// sent.
int CMobileAudioVideoMgr::_UnsubscribeVideo(uint16_t aUid, int32_t aChannel, uint32_t aSourceType, int32_t aLevel) {
  const auto found = std::find_if(m_subscriptions.begin(), m_subscriptions.end(), [&](const VideoSubscription& aOne) {
    return aOne.uid == aUid && aOne.channel == aChannel && aOne.sourceType == aSourceType && aOne.level == aLevel;
  });
  if (found == m_subscriptions.end()) {
    TB_LOG_ERROR("CMobileAudioVideoMgr::_UnsubscribeVideo() not find this video");
    return -1;
  }
  // Removed before the data tree is told, so the entry is gone even if that call fails and a
  // second attempt ends in the -1 above.
  m_subscriptions.erase(found);
  const std::string path = SubscriptionPath(aUid, aChannel, aSourceType, aLevel);
  const int result = SubscribeDataPath(path, false);
  TB_LOG_ERROR("CMobileAudioVideoMgr::_UnsubscribeVideo() - uid=" << aUid << ",nChannelId," << aChannel
               << "eDataSrcType," << aSourceType << "path=" << path);
  if (result != 0) TB_LOG_ERROR("CMobileAudioVideoMgr::_UnsubscribeVideo() - failed,ret=" << result << path);
  // The sub-stream runs on request, so its owner is told to stop once we have left the path.
  if (aSourceType == kSubStream) _SendVideoCtrl(false, aUid, aChannel);
  return result;
}

void CMobileAudioVideoMgr::_UnsubscribeVideoAllSources(uint16_t aUid, int32_t aChannel) {
  // Matches are gathered first because _UnsubscribeVideo erases from m_subscriptions, which would
  // break a loop running over it.
  std::vector<VideoSubscription> sources;
  for (const VideoSubscription& subscription : m_subscriptions)
    if (subscription.uid == aUid && subscription.channel == aChannel) sources.push_back(subscription);
  for (const VideoSubscription& source : sources) _UnsubscribeVideo(aUid, aChannel, source.sourceType, source.level);
}

// The bitrate check comes first, while the subscription is still listed, and gets the leaving
// video as a key of its own. The video remains offered and can be subscribed again.
void CMobileAudioVideoMgr::UnsubscribeVideo(uint16_t aUid, int32_t aChannel) {
  if (m_autoAdjustBitrate) {
    const VideoKey leaving{aUid, aChannel};
    RaiseCheckDownBitrate(m_videoKbps, SummaryText(&leaving), false);
  }
  _UnsubscribeVideoAllSources(aUid, aChannel);
}

// Moves a video to the gateway's transcoding at the given level. Returns 1 if it is not offered, 2
// for level -1, 3 if that level is already chosen, and 0 otherwise; 0 does not tell whether the
// subscription succeeded, as its result is not passed on.
int CMobileAudioVideoMgr::MobileSubsUserVideoBitrate(uint16_t aUid, int32_t aChannel, uint8_t aDevType,
                                                     int32_t aLevel) {
  OfferedVideo* video = FindOfferedVideo(aUid, aChannel);
  if (!video) {
    TB_LOG_ERROR("CMobileAudioVideoMgr::MobileSubsUserVideoBitrate() not find this video,uid=" << aUid << ",dev_id="
                 << aChannel);
    return 1;
  }
  // The value -1 marks a video without transcoding. Refusing it here also keeps the next test from
  // matching a main stream or sub-stream, whose stored level is -1.
  if (aLevel == -1) {
    TB_LOG_ERROR("CMobileAudioVideoMgr::MobileSubsUserVideoBitrate() invalid param(eBitrate),uid=" << aUid << ","
                 << aChannel << "," << aLevel);
    return 2;
  }
  if (aLevel == video->level) {
    TB_LOG_INFO("CMobileAudioVideoMgr::MobileSubsUserVideoBitrate() the same eBitrate;uid=" << aUid << "," << aChannel
                << "," << aLevel);
    return 3;
  }
  _UnsubscribeVideoAllSources(aUid, aChannel);
  // The unsubscriptions leave the offered list alone: the entry found above still stands.
  video->source = kTranscoded;
  // Source and level are recorded before subscribing, because _OnVideoStreamCreated compares them
  // with the stream the gateway creates later.
  video->level = aLevel;
  _SubscribeVideo(aUid, aChannel, kTranscoded, aDevType, aLevel);
  return 0;
}

// Requests.

int CMobileAudioVideoMgr::_SendVideoCtrl(bool aStart, uint16_t aUid, int32_t aChannel) {
  // Start and stop use the same path and differ only in the value 1 or 0. When the control itself
  // is created, OnVideoUpdate sends the start again for a video watched by sub-stream.
  const std::string path = "/Video/ctrl/" + std::to_string(aUid) + "/" + std::to_string(aChannel) + "/1";
  return Update(media_data::kControl, kControlAction, kRequestAttrib, 0, path, 0, 2, aStart ? 1 : 0, {});
}

int CMobileAudioVideoMgr::MobileReqTranscodingVideo(bool aStart, uint16_t aUid, int32_t aChannel, int32_t aLevel) {
  if (!m_owner) {
    TB_LOG_ERROR("CMobileAudioVideoMgr::MobileReqTranscodingVideo() - NULL == m_pITbConfBsl");
    return -1;
  }
  // The path holds our own uid, so requests of different participants for one video stay apart:
  // uid 5 asking for channel 2 of uid 7 uses /GW/Req/VideoTranscoding/5/7/2. The level is not in
  // it and travels in the block, so a new level changes the existing request.
  const std::string path = "/GW/Req/VideoTranscoding/" + std::to_string(m_owner->GetMyUid()) + "/" +
                           std::to_string(aUid) + "/" + std::to_string(aChannel);
  CTBVideoTranscodingReqPdu pdu(static_cast<uint16_t>(aLevel));
  CTBMemArchive archive;
  pdu.SerializeToArchive(archive);
  // Built with an explicit length, since the serialized bytes may contain zeros at which a plain C
  // string would end.
  const std::string block(reinterpret_cast<const char*>(archive.GetBuffer()), archive.GetLength());
  // A withdrawal needs no look at the path. A start is a modify when our request is already there,
  // as after a change of level or the repeated call from _OnVideoStreamCreated, and a create
  // otherwise.
  const uint8_t action = !aStart ? kWithdrawRequest : (PathExists(path) ? kModifyRequest : kCreateRequest);
  const int result = Update(media_data::kRequest, action, kRequestAttrib, 0, path, 0, 0, 0, block);
  TB_LOG_INFO("CMobileAudioVideoMgr::MobileReqTranscodingVideo() path=" << path << ",return=" << result);
  return result;
}
