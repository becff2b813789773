/*
 * Builds the kits' copy of a participant and answers questions about its video channels. fromUser
 * fills the user's own fields first and then feeds each channel of the engine record through the
 * same add step that later changes use. Queries and changes for one channel go through a linear
 * search by channel id, and an unknown id gives false, an empty text or null. The channel list has
 * no lock here, so callers must keep changes and reads of one object apart.
 */
#include "ZAVudeRIV/src/conf/core/confcontrol/TBUserInfo.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "ZAVudeRIV/src/conf/core/confcontrol/helpers/NSStringUTF32.h"
#include "oskit/foundation/TextEncoding.h"

namespace {

constexpr uint8_t kDevTypeDualStream = 2;

// The counting methods share this test. Channels of other device types stay in the list and are
// still found by id or index.
bool TBUserInfoIsCamera(const RosterVideoInfo& aChannel) { return aChannel.IsDevTypeUsb() || aChannel.IsDevTypeHikcard(); }

// The engine's names are UTF-16 units; a name that is no valid text stays empty.
std::string TBUserInfoNameText(const std::u16string& aUnits) {
  // c_str() hands over a plain pointer, so a name ends at its first zero unit even if more units
  // follow.
  return NSStringUTF32::TBstringWithUnicodeString(aUnits.c_str()).value_or(std::string());
}

}  // namespace

// Sets just the values passed in. The sort name stays empty, the primary channel stays -1 and the
// channel list stays empty until a caller fills them.
std::shared_ptr<TBUserInfo> TBUserInfo::initWithUid_WithStatus_WithWeight_WithPermission_WithName_WithClientType_WithSeqID(
    uint16_t aUid, uint64_t aStatus, uint64_t aWeight, uint64_t aPermission, std::string aName, uint16_t aClientType,
    std::string aSeqID) {
  auto user = std::make_shared<TBUserInfo>();
  user->uid = aUid;
  user->status = aStatus;
  user->weight = aWeight;
  user->permission = aPermission;
  user->name = std::move(aName);
  user->wClientType = aClientType;
  user->szSeqID = std::move(aSeqID);
  return user;
}

std::shared_ptr<TBUserInfo> TBUserInfo::fromUser(const CTBUserEx& aUser) {
  auto user = std::make_shared<TBUserInfo>();
  user->uid = aUser.uid;
  user->dwOperated = aUser.dwOperated;
  user->status = aUser.status;
  user->weight = aUser.weight;
  user->permission = aUser.permission;
  user->name = TBUserInfoNameText(aUser.name);
  user->wClientType = aUser.wClientType;
  // The length is bounded by the size of the field, so an id that fills it without a terminating
  // zero is not read past its end.
  const std::string_view seqId(aUser.szSeqID, strnlen(aUser.szSeqID, sizeof(aUser.szSeqID)));
  // An id that does not convert to text becomes empty instead of failing the whole copy.
  user->szSeqID = oskit::TextEncoding::utf8Text(seqId).value_or(std::string());
  user->nRegId = static_cast<int64_t>(aUser.nRegId);
  user->szRegUsername = aUser.szRegUsername;
  user->dwHandupTimestamp = aUser.dwHandupTimestamp;
  user->nPrimaryChannelId = aUser.nPrimaryChannelId;
  // Built from the converted name, so the name must be set before this line. A name that cannot be
  // turned into a key leaves this empty.
  user->szSortName = NSStringUTF32::TBstringWithGBKString(user->name);
  user->headPortrait = aUser.headPortrait;
  // Channels come last because adding one reads the user's uid and status, set above. If the
  // record repeats a channel id, the later entry replaces the status and name of the earlier one.
  for (const ROSTER_VIDEO_STATUS_EX& channel : aUser.vecVideo)
    user->AddVideoDeviceType_Channel_Status_Name(channel.dev_type, channel.channel_id, channel.status,
                                                 TBUserInfoNameText(channel.name));
  return user;
}

// A USB camera with video and a capture card without it give 1. HasVideoTotal rests on this count.
size_t TBUserInfo::VideoHasDevCount() const {
  return std::count_if(arrVideoInfo.begin(), arrVideoInfo.end(),
                       [](const RosterVideoInfo& c) { return TBUserInfoIsCamera(c) && c.HasVideo(); });
}

uint16_t TBUserInfo::TotalVideoEnabledCount() const {
  return std::count_if(arrVideoInfo.begin(), arrVideoInfo.end(),
                       [](const RosterVideoInfo& c) { return TBUserInfoIsCamera(c) && c.IsVideoEnabled(); });
}

uint16_t TBUserInfo::TotalVideoReqCount() const {
  return std::count_if(arrVideoInfo.begin(), arrVideoInfo.end(),
                       [](const RosterVideoInfo& c) { return TBUserInfoIsCamera(c) && c.IsVideoReq(); });
}

// Both conditions must hold: a camera whose data is accepted but which is not enabled is not
// counted.
uint16_t TBUserInfo::TotalVideoAcceptCount() const {
  return std::count_if(arrVideoInfo.begin(), arrVideoInfo.end(), [](const RosterVideoInfo& c) {
    return TBUserInfoIsCamera(c) && c.IsVideoEnabled() && c.IsAcceptVideoData();
  });
}

// The index is the position in the list, in the order channels were added, and not a channel id.
// Past the end the result is -1.
int64_t TBUserInfo::VideoChannelIDByIdx(size_t aIndex) const {
  return aIndex < arrVideoInfo.size() ? arrVideoInfo[aIndex].channel_id : -1;
}

// The pointer leads into the list itself, so adding or removing a channel can make it invalid.
const RosterVideoInfo* TBUserInfo::VideoInfoByIdx(size_t aIndex) const {
  return aIndex < arrVideoInfo.size() ? &arrVideoInfo[aIndex] : nullptr;
}

// The cast picks the other overload, which only searches. Without it this method would call itself
// without end.
const RosterVideoInfo* TBUserInfo::VideoInfoByChannelId(int64_t aChannel) const {
  return const_cast<TBUserInfo*>(this)->VideoInfoByChannelId(aChannel);
}

RosterVideoInfo* TBUserInfo::VideoInfoByChannelId(int64_t aChannel) {
  auto found = std::find_if(arrVideoInfo.begin(), arrVideoInfo.end(),
                            [aChannel](const RosterVideoInfo& c) { return c.channel_id == aChannel; });
  return found == arrVideoInfo.end() ? nullptr : &*found;
}

std::string TBUserInfo::VideoName(int64_t aChannel) const {
  const RosterVideoInfo* channel = VideoInfoByChannelId(aChannel);
  return channel ? channel->name : std::string();
}

bool TBUserInfo::HasVideo(int64_t aChannel) const {
  const RosterVideoInfo* channel = VideoInfoByChannelId(aChannel);
  return channel && channel->HasVideo();
}

// A subscription counts only while the channel also has video.
bool TBUserInfo::HasHostSubscribeVideo(int64_t aChannel) const {
  const RosterVideoInfo* channel = VideoInfoByChannelId(aChannel);
  return channel && channel->HasVideo() && channel->HasHostSubscribeVideo();
}

// Looks at channels of every device type, not just cameras, and tests HasVideo rather than
// IsVideoEnabled.
bool TBUserInfo::HasEnalbedVideoHostSubscribe() const {
  return std::any_of(arrVideoInfo.begin(), arrVideoInfo.end(),
                     [](const RosterVideoInfo& c) { return c.HasVideo() && c.HasHostSubscribeVideo(); });
}

// Reads the bit on the channels, not on the user. A channel takes over the user's bit when it is
// added or replaced, so a later change of the user's status alone does not show here.
bool TBUserInfo::HasVideoSubscibeByMcu() const {
  return std::any_of(arrVideoInfo.begin(), arrVideoInfo.end(),
                     [](const RosterVideoInfo& c) { return c.status & kStatusMcuSubscribed; });
}

// The first USB channel in the list decides; without one the answer is false.
bool TBUserInfo::IsVideoReq_USB() const {
  auto usb = std::find_if(arrVideoInfo.begin(), arrVideoInfo.end(), [](const RosterVideoInfo& c) { return c.IsDevTypeUsb(); });
  return usb != arrVideoInfo.end() && usb->IsVideoReq();
}

bool TBUserInfo::IsVideoEnabled_USB() const {
  auto usb = std::find_if(arrVideoInfo.begin(), arrVideoInfo.end(), [](const RosterVideoInfo& c) { return c.IsDevTypeUsb(); });
  return usb != arrVideoInfo.end() && usb->IsVideoEnabled();
}

bool TBUserInfo::IsVideoReq(int64_t aChannel) const {
  const RosterVideoInfo* channel = VideoInfoByChannelId(aChannel);
  return channel && channel->IsVideoReq();
}

bool TBUserInfo::IsVideoEnabled(int64_t aChannel) const {
  const RosterVideoInfo* channel = VideoInfoByChannelId(aChannel);
  return channel && channel->IsVideoEnabled();
}

bool TBUserInfo::IsAcceptVideoData(int64_t aChannel) const {
  const RosterVideoInfo* channel = VideoInfoByChannelId(aChannel);
  return channel && channel->IsAcceptVideoData();
}

// Client types 6 and 7 get false before any channel is looked up, whatever the device type is.
bool TBUserInfo::IsVideoOnlyForMcu(int64_t aChannel) const {
  if (wClientType == 6 || wClientType == 7) return false;
  const RosterVideoInfo* channel = VideoInfoByChannelId(aChannel);
  return channel && channel->dev_type == kDevTypeDualStream;
}

size_t TBUserInfo::AddVideoDeviceType_Channel_Status_Name(uint8_t aDevType, int64_t aChannel, uint64_t aStatus,
                                                          const std::string& aName) {
  // With a user status of 0x40010 and a channel status of 0x220, the channel gets 0x40220: only
  // the MCU subscription bit is taken from the user.
  const uint64_t channelStatus = aStatus | (status & kStatusMcuSubscribed);
  // For a known id the device type, uid and operated bits stay as they were.
  if (RosterVideoInfo* existing = VideoInfoByChannelId(aChannel)) {
    existing->status = channelStatus;
    existing->name = aName;
  } else {
    arrVideoInfo.push_back(RosterVideoInfo::initWithUid_WithDeviceType_WithChannel_WithStatus_WithName(
        uid, aDevType, aChannel, channelStatus, aName));
  }
  return arrVideoInfo.size();
}

// Removing 0x200 and adding 0x400 turns 0x220 into 0x420 and returns true. False means either an
// unknown channel or a status that already had this value.
bool TBUserInfo::ModifyVideoStatus_Remove_Add(int64_t aChannel, uint64_t aRemove, uint64_t aAdd) {
  RosterVideoInfo* channel = VideoInfoByChannelId(aChannel);
  if (!channel) return false;
  const uint64_t before = channel->status;
  // Bits are removed before others are added, so a bit in both masks ends up set.
  channel->status = aAdd | (before & ~aRemove);
  return channel->status != before;
}

void TBUserInfo::ModifyVideoStatusRemove_Add(uint64_t aRemove, uint64_t aAdd) {
  for (RosterVideoInfo& channel : arrVideoInfo) channel.status = aAdd | (channel.status & ~aRemove);
}

// Unlike the status change above, this returns true even when the bits stay the same.
bool TBUserInfo::ModifyVideoOperated_Remove_Add(int64_t aChannel, uint64_t aRemove, uint64_t aAdd) {
  RosterVideoInfo* channel = VideoInfoByChannelId(aChannel);
  if (!channel) return false;
  channel->dwOperated = aAdd | (channel->dwOperated & ~aRemove);
  return true;
}

// An unknown id leaves the list as it is. Otherwise later channels move down by one: after the
// second of three is removed, the former index 2 is index 1.
size_t TBUserInfo::RemoveVideo(int64_t aChannel) {
  auto found = std::find_if(arrVideoInfo.begin(), arrVideoInfo.end(),
                            [aChannel](const RosterVideoInfo& c) { return c.channel_id == aChannel; });
  if (found != arrVideoInfo.end()) arrVideoInfo.erase(found);
  return arrVideoInfo.size();
}
