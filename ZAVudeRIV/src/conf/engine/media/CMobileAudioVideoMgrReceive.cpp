// Received video: the participants' streams and their control resources, the gateway's mixed
// and transcoded videos, and the frames handed on to the media handler.

#include "ZAVudeRIV/src/conf/engine/media/CMobileAudioVideoMgr.h"

#include <algorithm>
#include <charconv>
#include <optional>

#include "ZAVudeRIV/src/conf/core/ant/SplitResourcePath.h"
#include "ZAVudeRIV/src/conf/engine/CTBConfBusiness.h"
#include "ZAVudeRIV/src/conf/engine/TBLog.h"
#include "ZAVudeRIV/src/conf/engine/media/ITbConfMobileMediaEvHandler.h"
#include "ZAVudeRIV/src/conf/engine/media/VideoPictureBound.h"
#include "platform/sdemp/SdempDefines.h"
#include "ZAVudeRIV/src/conf/engine/media/VideoStreamHeader.h"

namespace {

// A decimal path name; nullopt for anything else, so that a bad name matches no video.
std::optional<uint32_t> Number(const std::string& aName) {
  // The whole name must be consumed: "12" gives 12, while "12a" stops at the "a" and is refused. A
  // sign, a space or an empty name fails too, and so does 4294967296, which overflows 32 bits.
  uint32_t value = 0;
  const auto [end, error] = std::from_chars(aName.data(), aName.data() + aName.size(), value);
  if (error != std::errc() || end != aName.data() + aName.size() || aName.empty()) return std::nullopt;
  return value;
}

}  // namespace

int32_t CMobileAudioVideoMgr::OnVideoMessage(void* aUserData, uint32_t, int16_t aType, uint32_t, uint32_t aValue2,
                                             void* aData) {
  return ForEachRecord(aUserData, aType, aValue2, aData, &CMobileAudioVideoMgr::OnVideoUpdate);
}

int32_t CMobileAudioVideoMgr::OnVideoMixingMessage(void* aUserData, uint32_t, int16_t aType, uint32_t,
                                                   uint32_t aValue2, void* aData) {
  return ForEachRecord(aUserData, aType, aValue2, aData, &CMobileAudioVideoMgr::OnVideoMixingUpdate);
}

// Sorts paths by their number of parts. /Video/7/2/1 is a stream record for uid 7, channel 2, and
// a nonzero last name means the sub-stream, 0 the main one. /Video/ctrl/7/2/1 is a control record,
// and its last name is not read. Paths of other lengths are ignored.
void CMobileAudioVideoMgr::OnVideoUpdate(const sdemp_update_record& aRecord) {
  std::vector<std::string> parts;
  SplitResourcePath(parts, aRecord.path);
  if (parts.empty() || parts[0] != "Video") return;
  if (parts.size() == 5 && parts[1] == "ctrl") {
    // The owner of a video watched through its sub-stream opened the control: ask again.
    const auto uid = Number(parts[2]), channel = Number(parts[3]);
    // A uid above 0xFFFF is refused before the cast to 16 bits, otherwise 65543 would wrap round
    // and be taken for uid 7.
    if (aRecord.action != SDEMP_ACTION_CREATE || !uid || !channel || *uid > 0xFFFF) return;
    const OfferedVideo* video = FindOfferedVideo(static_cast<uint16_t>(*uid), static_cast<int32_t>(*channel));
    if (video && video->source == kSubStream) _SendVideoCtrl(true, video->uid, video->channel);
    return;
  }
  if (parts.size() != 4) return;
  const auto uid = Number(parts[1]), channel = Number(parts[2]), stream = Number(parts[3]);
  if (!uid || !channel || !stream || *uid > 0xFFFF) return;
  // Main stream and sub-stream have no level. The -1 must equal the level stored with the offered
  // video and the subscription, or the comparisons further on fail.
  OnVideoStreamUpdate(static_cast<uint16_t>(*uid), static_cast<int32_t>(*channel), *stream ? kSubStream : kMainStream,
                      -1, aRecord);
}

// Packs the two path numbers into the one channel value by which a mixed video is known, with uid
// 0. /GW/VideoMixing/1/2 becomes 1 << 16 | 2 = 65538 with level 2, and SubscriptionPath takes the
// same key apart again.
void CMobileAudioVideoMgr::OnVideoMixingUpdate(const sdemp_update_record& aRecord) {
  std::vector<std::string> parts;
  SplitResourcePath(parts, aRecord.path);
  if (parts.size() < 4 || parts[0] != "GW" || parts[1] != "VideoMixing") return;
  uint32_t key = 0, low = 0;
  if (parts.size() == 4) {
    const auto high = Number(parts[2]), lowName = Number(parts[3]);
    // Each half has to fit 16 bits, or a large low number would spill into the high half and give
    // the key of another mix.
    if (!high || !lowName || *high > 0xFFFF || *lowName > 0xFFFF) return;
    key = *high << 16 | *lowName;
    low = *lowName;
  }
  OnVideoStreamUpdate(0, static_cast<int32_t>(key), kMixed, static_cast<int32_t>(low), aRecord);
}

// Reads uid, channel and level from the third to fifth names, where SubscriptionPath puts them:
// /GW/VideoTranscoding/7/2/3 is uid 7, channel 2, level 3. The first two names are not checked
// here.
void CMobileAudioVideoMgr::OnTranscodedVideoUpdate(const std::vector<std::string>& aParts,
                                                   const sdemp_update_record& aRecord) {
  if (aParts.size() < 5) return;
  const auto uid = Number(aParts[2]), channel = Number(aParts[3]), level = Number(aParts[4]);
  if (!uid || !channel || !level || *uid > 0xFFFF) return;
  OnVideoStreamUpdate(static_cast<uint16_t>(*uid), static_cast<int32_t>(*channel), kTranscoded,
                      static_cast<int32_t>(*level), aRecord);
}

// The common end of the three path readers. Only a modify carries a frame, in param_bs; create and
// destroy are judged by the key alone, and destroy does not look at the level.
void CMobileAudioVideoMgr::OnVideoStreamUpdate(uint16_t aUid, int32_t aChannel, uint32_t aSource, int32_t aLevel,
                                               const sdemp_update_record& aRecord) {
  switch (aRecord.action) {
    case SDEMP_ACTION_CREATE: return _OnVideoStreamCreated(aUid, aChannel, aSource, aLevel);
    case SDEMP_ACTION_DESTROY: return _OnVideoStreamDeleted(aUid, aChannel, aSource);
    case SDEMP_ACTION_MODIFY:
      return _HandleVideoDataModify(aUid, aChannel, aSource, aLevel,
                                    reinterpret_cast<const uint8_t*>(aRecord.param_bs.data), aRecord.param_bs.len);
    default: return;
  }
}

// Finishes what _SubscribeVideo left open when the path did not exist yet. The offered entry must
// still name this source and level, so a stream created after the user has moved to another one is
// not subscribed. The second call finds its subscription already listed and adds no duplicate.
void CMobileAudioVideoMgr::_OnVideoStreamCreated(uint16_t aUid, int32_t aChannel, uint32_t aSource, int32_t aLevel) {
  const OfferedVideo* video = FindOfferedVideo(aUid, aChannel);
  if (!HasVideoStream(aUid, aChannel) || !video || video->source != aSource || video->level != aLevel) return;
  // The stream asked for earlier is there now.
  const int result = _SubscribeVideo(aUid, aChannel, aSource, 0, aLevel);
  if (!m_handler) return;
  m_handler->TbConfMobileMediaEv_OnRecvSubVideoResult(aUid, static_cast<uint32_t>(aChannel), 0, result);
  m_handler->TbConfMobileMediaEv_OnConfVideoStreamStatus(1, aUid, aChannel, "");
}

// The subscription stays listed after the status report, which lets _OnVideoStreamCreated
// subscribe again if the stream comes back.
void CMobileAudioVideoMgr::_OnVideoStreamDeleted(uint16_t aUid, int32_t aChannel, uint32_t aSource) {
  const bool watched = std::any_of(m_subscriptions.begin(), m_subscriptions.end(), [&](const VideoSubscription& aOne) {
    return aOne.uid == aUid && aOne.channel == aChannel && aOne.sourceType == aSource;
  });
  if (watched && m_handler) m_handler->TbConfMobileMediaEv_OnConfVideoStreamStatus(0, aUid, aChannel, "");
}

// Turns one modify record into a frame for the handler. The video has to be both offered and
// subscribed; a frame that fails either test is dropped without a log line.
void CMobileAudioVideoMgr::_HandleVideoDataModify(uint16_t aUid, int32_t aChannel, uint32_t aSource, int32_t aLevel,
                                                  const uint8_t* aData, uint32_t aLength) {
  if (!aData || !aLength || !m_owner) return;
  const OfferedVideo* video = FindOfferedVideo(aUid, aChannel);
  if (!video) return;
  // A frame of a source being left while another is watched is dropped.
  const bool stale = std::any_of(m_subscriptions.begin(), m_subscriptions.end(), [&](const VideoSubscription& aOne) {
    if (aOne.uid != aUid || aOne.channel != aChannel) return false;
    const bool current = aOne.sourceType == video->source && aOne.level == video->level;
    const bool ofFrame = aOne.sourceType == aSource && aOne.level == aLevel;
    return !current && !ofFrame;
  });
  if (stale) return;
  // The first entry for this video will do, whatever its source: it proves that the video is
  // watched and supplies the device type for a switch to the sub-stream.
  const auto subscription = std::find_if(m_subscriptions.begin(), m_subscriptions.end(),
                                         [&](const VideoSubscription& aOne) {
                                           return aOne.uid == aUid && aOne.channel == aChannel;
                                         });
  if (subscription == m_subscriptions.end() || !m_handler) return;
  VideoStreamHeader header;
  const uint8_t* payload = nullptr;
  const int clientType = m_owner->GetConfCfg()->GetClientType();
  // The client type of this conference decides which of the two header layouts is expected. Trying
  // the wrong one would misread the packet, so there is no fallback from one to the other.
  if (clientType == 3 || clientType == 5) {
    if (!header.Unpack(aData, aLength, payload)) {
      TB_LOG_ERROR("CMobileAudioVideoMgr::_HandleVideoDataModify() - Decode Video Stream Failed");
      return;
    }
  } else if (!header.UnpackLegacy(aData, aLength, payload)) {
    // The length only chooses the log text, telling a header that would not decode from a packet
    // too short to hold one. Both ways the frame is lost and the subscription goes on.
    if (aLength >= VideoStreamHeader::kLegacyHeaderLength) {
      TB_LOG_ERROR("CMobileAudioVideoMgr::_HandleVideoDataModify() - Decode Video Stream Failed");
      return;
    }
    TB_LOG_ERROR("CMobileAudioVideoMgr::_HandleVideoDataModify() - the data lenth of net pack is not correct!(lenth, "
                 "headsize)" << aLength << "," << VideoStreamHeader::kLegacyHeaderLength);
    return;
  }
  // A picture that fails the size check is not delivered. The watch moves to the sub-stream
  // instead, and the device type is passed by value because the switch may erase the entry the
  // iterator points to.
  if (!VideoPictureFitsTheScreen(header.width, header.height)) {
    TB_LOG_ERROR("CMobileAudioVideoMgr::_HandleVideoDataModify() - super max width and width," << header.width << ","
                 << header.height);
    return _SwitchToSubStream(aUid, aChannel, subscription->devType);
  }
  m_handler->TbConfMobileMediaEv_OnConfPrimaryVideoDataRecv(aUid, static_cast<uint32_t>(aChannel), &header, payload,
                                                            header.payloadLength);
}

// The offered entry is changed along with the subscription. OnVideoUpdate repeats the control
// request, and _OnVideoStreamCreated completes the subscription, only for the source recorded
// there; with kMainStream left in it, a sub-stream that appears later would go unsubscribed.
void CMobileAudioVideoMgr::_SwitchToSubStream(uint16_t aUid, int32_t aChannel, uint8_t aDevType) {
  _UnsubscribeVideo(aUid, aChannel, kMainStream, -1);
  if (OfferedVideo* video = FindOfferedVideo(aUid, aChannel)) {
    video->source = kSubStream;
    video->level = -1;
  }
  _SubscribeVideo(aUid, aChannel, kSubStream, aDevType, -1);
}
