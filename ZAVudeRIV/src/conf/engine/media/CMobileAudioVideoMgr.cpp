/*
 * Carries the user's own audio and video over the conference's shared resources, and takes in what
 * the gateway and other participants publish there. A stream is one resource path that is created,
 * modified once for each packet or frame, and deleted. These writes go through Update and
 * SubmitUpdate, which need both an owner and the handle that Register stores and Reset clears.
 * Updates from others arrive in static callbacks that receive the manager as user data;
 * ForEachRecord drops records the writer rules refuse and passes the rest to a member handler.
 * Gateway requests are serialized PDUs written to paths of their own.
 */
#include "ZAVudeRIV/src/conf/engine/media/CMobileAudioVideoMgr.h"

#include "ZAVudeRIV/src/conf/engine/CTBConfBusiness.h"
#include "ZAVudeRIV/src/conf/engine/CTBUserEx.h"
#include "ZAVudeRIV/src/conf/engine/TBNameText.h"
#include "ZAVudeRIV/src/conf/engine/media/ITbConfMobileMediaEvHandler.h"
#include "ZAVudeRIV/src/conf/engine/media/MediaDataTypes.h"
#include "ZAVudeRIV/src/conf/engine/media/VideoStreamHeader.h"
#include "ZAVudeRIV/src/conf/engine/TBLog.h"
#include "ZAVudeRIV/src/conf/engine/pdu/CTBGWReqPdu.h"
#include "ZAVudeRIV/src/conf/engine/pdu/CTBMemArchive.h"
#include "ZAVudeRIV/src/conf/engine/pdu/CTBVideoMixingReqPdu.h"
#include "ZAVudeRIV/src/conf/core/ant/SplitResourcePath.h"
#include "platform/sdemp/SdempUid.h"

namespace {

constexpr const char* kGatewayPresencePath = "/GW/GW_GUID";
constexpr const char* kTranscodedVideoPath = "/GW/VideoTranscoding";
constexpr const char* kAudioPath = "/Audio";
constexpr const char* kAudioMixPath = "/GW/A";
constexpr const char* kVideoPath = "/Video";
constexpr const char* kVideoMixingPath = "/GW/VideoMixing";
// The kind of a gateway request, written both into the PDU and into the request's path.
constexpr uint8_t kMobileAudioRequest = 2, kMobileVideoMosaicRequest = 5;
// The actions of a record, with the same numbers in both directions: OnGatewayUpdate tests
// incoming records for 1, 2 and 3.
constexpr uint8_t kCreate = 1, kDelete = 2, kModify = 3;
// Owned by its writer, and by the writer's attrib bit for media.
constexpr uint8_t kOwnedAttrib = 18, kMediaAttrib = 2;
constexpr uint8_t kAudioPriority = 1, kVideoPriority = 5;
constexpr uint32_t kUnset = 0xFFFFFFFF;
// A new video resource starts with a block of this many zero bytes, where later updates carry
// packed frames.
constexpr size_t kVideoCreateBytes = 272;
constexpr uint32_t kVideoBufferBytes = 1024000;

}  // namespace

// Without an owner there is no own resource: the update that follows reports the missing owner.
std::string CMobileAudioVideoMgr::AudioPath() const {
  return m_owner ? std::string("/Audio/") + m_owner->GetMySeqID() : std::string();
}

std::string CMobileAudioVideoMgr::VideoPath() const {
  // Uid 7 gives "/Video/7/1/0". The audio path is built from the sequence id instead, so the two
  // ids cannot be exchanged.
  return m_owner ? "/Video/" + std::to_string(m_owner->GetMyUid()) + "/1/0" : std::string();
}

// Shared by the media writes and the mosaic layout request. Answers -1 without an owner or a
// handle, otherwise the result of sdemp_conf_modify.
int CMobileAudioVideoMgr::Update(uint8_t aDataType, uint8_t aAction, uint8_t aAttrib, uint8_t aPriority,
                                 const std::string& aPath, uint32_t aParamDw, uint32_t aParamDw2, uint32_t aParamDw3,
                                 const std::string& aBlock) {
  if (!m_owner) {
    TB_LOG_ERROR("CMobileAudioVideoMgr::_UpdateSdempData() - NULL == m_pITbConfBsl");
    return -1;
  }
  sdemp_update_record record;
  record.data_type = aDataType;
  record.action = aAction;
  record.attrib = aAttrib;
  record.priority = aPriority;
  // The record only borrows the path and the block. Both belong to the caller and outlive the
  // submission below.
  record.path = aPath.c_str();
  record.param_dw = aParamDw;
  // A value of 0 travels as "unset".
  record.param_dw2 = aParamDw2 ? aParamDw2 : kUnset;
  record.param_dw3 = aParamDw3;
  record.param_bs.len = static_cast<uint32_t>(aBlock.size());
  record.param_bs.data = aBlock.empty() ? nullptr : aBlock.data();
  return SubmitUpdate(record);
}

int CMobileAudioVideoMgr::SubmitUpdate(const sdemp_update_record& aRecord) {
  // Read once, so the value tested is also the value used, even if m_handle changes in between.
  const uint32_t handle = m_handle;
  return handle ? sdemp_conf_modify(handle, 1, &aRecord) : -1;
}

int CMobileAudioVideoMgr::CreateAudioPath() {
  const std::string path = AudioPath();
  const int result = Update(media_data::kAudio, kCreate, kOwnedAttrib, kAudioPriority, path, 0, 0, 0, {});
  TB_LOG_INFO("CMobileAudioVideoMgr::CreateAudioPath(),sdemp_conf_modify() path=" << path << ",return=" << result);
  // A speaker takes the personal mix, which leaves his own voice out.
  SubscribeAudioMixerMode(0);
  // The result is that of the create alone; the mixer mode has been switched whether or not it
  // succeeded.
  return result;
}

int CMobileAudioVideoMgr::DestroyAudioPath() {
  const std::string path = AudioPath();
  const int result = Update(media_data::kAudio, kDelete, kMediaAttrib, kAudioPriority, path, 0, 0, 0, {});
  TB_LOG_INFO("CMobileAudioVideoMgr::DestroyAudioPath(),sdemp_conf_modify() path=" << path << ",return=" << result);
  // With the own audio gone there is no voice to leave out, so the mode goes back to 1, the value
  // Reset also sets.
  SubscribeAudioMixerMode(1);
  return result;
}

int CMobileAudioVideoMgr::SendAudioData(const uint8_t* aData, uint32_t aLength) {
  const std::string path = AudioPath();
  // Copied by length, so zero bytes inside the packet survive; null data gives an empty block
  // whatever length was passed.
  const std::string packet(reinterpret_cast<const char*>(aData), aData ? aLength : 0);
  // The number of packets sent so far travels as the second parameter. A count of 0 leaves Update
  // as 0xFFFFFFFF.
  const int result = Update(media_data::kAudio, kModify, kMediaAttrib, kAudioPriority, path, 0,
                            m_audioPacketsSent, 0, packet);
  if (result == 0) {
    // Counted only on success, so a failed packet leaves no gap and the next one reuses its
    // number.
    ++m_audioPacketsSent;
  } else if (++m_audioSendFailures % 1500 == 0) {
    // Written for every 1500th failure only, so a lost connection does not flood the log at packet
    // rate.
    TB_LOG_ERROR("CMobileAudioVideoMgr::SendAudioData() failed,sdemp_conf_modify() path=" << path << ",return=" << result
                 << ",errccnt=" << m_audioSendFailures);
  }
  return result;
}

int CMobileAudioVideoMgr::CreateVideoPath() {
  const std::string path = VideoPath();
  const int result = Update(media_data::kVideo, kCreate, kOwnedAttrib, kVideoPriority, path, 0, 0, 0,
                            std::string(kVideoCreateBytes, '\0'));
  if (result != 0) {
    TB_LOG_ERROR("CreateVideoPath() failed,sdemp_conf_modify() path=" << path << ",return=" << result);
  } else {
    // Asked for only after the create was accepted, which also proves that the handle was not 0.
    sdemp_conf_set_buffer_size(m_handle, kVideoPriority, path.c_str(), kVideoBufferBytes);
    TB_LOG_INFO("CMobileAudioVideoMgr::CreateVideoPath() succeed");
  }
  // The encoder starts at the top of what the adaptation may ask of it.
  m_ownVideoSending = true;
  if (m_autoAdjustBitrate) RaiseCheckUpBitrate(512, 640, 480);
  return result;
}

int CMobileAudioVideoMgr::DestroyVideoPath() {
  m_ownVideoSending = false;
  // Back to the bitrate that CreateVideoPath asks for, so the next start does not inherit a
  // lowered one.
  m_ownUpKbps = 512;
  const std::string path = VideoPath();
  const int result = Update(media_data::kVideo, kDelete, kMediaAttrib, kVideoPriority, path, 0, 0, 0, {});
  if (m_autoAdjustBitrate) RaiseCheckUpBitrate(0xFFFFFFFF, 0, 0);
  if (result != 0)
    TB_LOG_ERROR("DestroyVideoPath() failed,sdemp_conf_modify() path=" << path << ",return=" << result);
  else
    TB_LOG_INFO("CMobileAudioVideoMgr::DestroyVideoPath() succeed");
  return result;
}

int CMobileAudioVideoMgr::SendVideoData(const VideoStreamHeader* aHeader, const uint8_t* aData, uint32_t aLength) {
  // Checked here and not left to Update, because the client type is read through the owner before
  // Update is reached.
  if (!m_owner) return -1;
  if (!aHeader) {
    TB_LOG_ERROR("CMobileAudioVideoMgr::SendVideoData() - NULL == pHeader");
    return -1;
  }
  // The payload is as long as the caller says it is, whatever the header claims.
  VideoStreamHeader header = *aHeader;
  header.payloadLength = aData ? aLength : 0;
  const int clientType = m_owner->GetConfCfg()->GetClientType();
  // The layout depends on the local client type: 3 and 5 use Pack, all others PackLegacy. The
  // payload length must be corrected before either runs.
  const std::string frame = clientType == 3 || clientType == 5 ? header.Pack(aData) : header.PackLegacy(aData);
  const std::string path = VideoPath();
  // The three parameters are the key frame mark (1 or 0), the frame type and the number of frames
  // sent so far. A frame type of 0 travels as 0xFFFFFFFF.
  const int result = Update(media_data::kVideo, kModify, kMediaAttrib, kVideoPriority, path, header.keyFrame ? 1 : 0,
                            static_cast<uint32_t>(header.frameType), m_videoFramesSent, frame);
  if (result == 0) {
    ++m_videoFramesSent;
  } else if (++m_videoSendFailures % 20 == 0) {
    // Logged at the 20th failure, the 40th and so on, with the running total.
    TB_LOG_ERROR("SendVideoData() failed,sdemp_conf_modify() path=" << path << ",return=" << result
                 << ",errccnt=" << m_videoSendFailures);
  }
  return result;
}

void CMobileAudioVideoMgr::Register(uint32_t aHandle) {
  // Stored first, since the three registrations below use it. Their results are not passed on, so
  // a failed one does not stop the others.
  m_handle = aHandle;
  RegisterGatewayPath();
  RegisterAudioPath();
  RegisterVideoPath();
}

bool CMobileAudioVideoMgr::HasOwner(const char* aOperation) const {
  if (!m_owner) TB_LOG_ERROR("CMobileAudioVideoMgr::" << aOperation << "() - NULL == m_pITbConfBsl");
  return m_owner != nullptr;
}

int CMobileAudioVideoMgr::RegisterGatewayPath() {
  if (!HasOwner("RegisterGatewayPath")) return -1;
  // The callback gets this object back as a raw pointer, so the object must stay alive for as long
  // as the path is registered.
  return sdemp_conf_register(m_handle, kGatewayPresencePath, &CMobileAudioVideoMgr::OnGatewayMessage, this);
}

int CMobileAudioVideoMgr::RegisterAudioPath() {
  if (!HasOwner("RegisterAudioPath")) return -1;
  // The result of this registration is not reported; the caller learns only about the one for the
  // audio path.
  sdemp_conf_register(m_handle, kAudioMixPath, &CMobileAudioVideoMgr::OnAudioMixerMessage, this);
  return sdemp_conf_register(m_handle, kAudioPath, &CMobileAudioVideoMgr::OnAudioMessage, this);
}

int CMobileAudioVideoMgr::RegisterVideoPath() {
  if (!HasOwner("RegisterVideoPath")) return -1;
  sdemp_conf_register(m_handle, kVideoPath, &CMobileAudioVideoMgr::OnVideoMessage, this);
  sdemp_conf_register(m_handle, kVideoMixingPath, &CMobileAudioVideoMgr::OnVideoMixingMessage, this);
  // Shares the gateway callback, which tells transcoded videos from the gateway's presence by the
  // second part of the path.
  return sdemp_conf_register(m_handle, kTranscodedVideoPath, &CMobileAudioVideoMgr::OnGatewayMessage, this);
}

void CMobileAudioVideoMgr::Reset() {
  // Updates of these paths stop reaching this object until the next registration; transcoded
  // videos keep their callback, which finds no subscription to serve.
  if (m_handle) {
    for (const char* path : {kAudioMixPath, kAudioPath, kVideoPath, kVideoMixingPath, kGatewayPresencePath})
      sdemp_conf_register(m_handle, path, nullptr, nullptr);
  }
  // Cleared only after the callbacks are removed, which needs the handle. From here on
  // SubmitUpdate answers -1.
  m_handle = 0;
  m_gatewayUid = 0;
  m_videos.clear();
  m_polledVideos.clear();
  m_pollingSendVideos.clear();
  m_subscriptions.clear();
  m_pollingActive = false;
  m_audioOn.clear();
  m_mixerAllMode = 1;
  m_personalMixPresent = false;
  m_allMixPresent = false;
  m_bAudioEnabled = false;
  m_autoAdjustBitrate = 0;
  ResetAdaptation();
}

// An audio request from uid 7 is written to "/GW/Req/2/7/1". A missing owner gives 1 and a missing
// handle -1; both public callers turn any nonzero result into 1.
int CMobileAudioVideoMgr::WriteGatewayRequest(uint8_t aKind, uint8_t aLastFlag, const char* aOperation) {
  if (!m_owner) {
    TB_LOG_ERROR("CGatewayBusiness::" << aOperation << " - NULL == m_pITbConfBsl");
    return 1;
  }
  CTBGWReqPdu pdu(aKind, m_owner->GetMyUid(), 1);
  pdu.SetLastFlag(aLastFlag);
  CTBMemArchive archive;
  pdu.SerializeToArchive(archive);
  const std::string block(reinterpret_cast<const char*>(archive.GetBuffer()), archive.GetLength());
  const std::string path = "/GW/Req/" + std::to_string(aKind) + "/" + std::to_string(m_owner->GetMyUid()) + "/1";
  // Written as it stands: the request is created once a join and never changed.
  sdemp_update_record record;
  record.data_type = media_data::kRequest;
  record.action = kCreate;
  record.attrib = kMediaAttrib;
  // Path and block are locals that the record points into, so they must live until SubmitUpdate
  // has returned.
  record.path = path.c_str();
  record.param_bs.len = static_cast<uint32_t>(block.size());
  record.param_bs.data = block.data();
  return SubmitUpdate(record);
}

int CMobileAudioVideoMgr::ReqMobileAudio(uint32_t aCodec) {
  // Remembered before the request is sent, so it is kept even if the request fails.
  m_audioCodec = aCodec;
  // The codec travels in the PDU's last flag, which is one byte, so only values up to 255 arrive
  // whole.
  const int result = WriteGatewayRequest(kMobileAudioRequest, static_cast<uint8_t>(aCodec), "ReqMobileAudio");
  if (result != 0) {
    TB_LOG_ERROR("CGatewayBusiness::ReqMobileAudio - sdemp_conf_modify ret =" << result);
    return 1;
  }
  TB_LOG_INFO("CGatewayBusiness::ReqMobileAudio - type" << aCodec);
  return 0;
}

int CMobileAudioVideoMgr::ReqMobileVideoMosaic() {
  const int result = WriteGatewayRequest(kMobileVideoMosaicRequest, 0, "ReqMobileVideoMosaic");
  if (result != 0) {
    TB_LOG_ERROR("CGatewayBusiness::ReqMobileVideoMosaic - sdemp_conf_modify ret =" << result);
    return 1;
  }
  return 0;
}

int CMobileAudioVideoMgr::MobileReqMosaicVideo(uint16_t aLayout, uint16_t aMode) {
  if (!HasOwner("MobileReqMosaicVideo")) return -1;
  const std::string path = std::string("/GW/Req/VideoMixing/") + m_owner->GetMySeqID();
  CTBVideoMixingReqPdu pdu(aLayout, aMode);
  CTBMemArchive archive;
  pdu.SerializeToArchive(archive);
  const std::string block(reinterpret_cast<const char*>(archive.GetBuffer()), archive.GetLength());
  // The first request creates the resource. Later ones find the path present and modify it, so a
  // new layout replaces the old one.
  const int result =
      Update(media_data::kRequest, PathExists(path) ? kModify : kCreate, kOwnedAttrib, 0, path, 0, 0, 0, block);
  TB_LOG_INFO("CMobileAudioVideoMgr::MobileReqMosaicVideo() path=" << path << ",return=" << result);
  return result;
}

void CMobileAudioVideoMgr::OnPeerMessage50(int16_t aUid, int32_t aParam2, int32_t aParam3) {
  if (m_handler) m_handler->TbConfMobileMediaEv_OnPeerMessage(aUid, aParam2, aParam3);
}

// A channel the user does not have is announced as off, with an empty name.
void CMobileAudioVideoMgr::AnnounceVideoStream(const CTBUserEx& aUser, int32_t aChannel) {
  if (!m_handler) return;
  const ROSTER_VIDEO_STATUS_EX* channel = aUser.FindChannel(aChannel);
  // Bit 0x400 of the status alone decides: 0x401 counts as on, 0x001 as off.
  const bool on = channel && (channel->status & 0x400);
  const std::string name = channel ? TBNameText::ToUtf8(channel->name) : std::string();
  m_handler->TbConfMobileMediaEv_OnConfVideoStreamStatus(on ? 1 : 0, aUser.uid, aChannel, name.c_str());
}

// Common body for the static callbacks. It answers 0 for messages that are not resource updates
// and after handling the records, and 1 for an update that carries none.
int32_t CMobileAudioVideoMgr::ForEachRecord(void* aUserData, int16_t aType, uint32_t aValue2, void* aData,
                                            void (CMobileAudioVideoMgr::*aHandler)(const sdemp_update_record&)) {
  auto* self = static_cast<CMobileAudioVideoMgr*>(aUserData);
  if (!self || aType != SDEMP_MSG_TYPE_RESOURCE_UPDATE) return 0;
  // Only the low 16 bits hold the number of records: 0x00030002 means two.
  const uint32_t count = aValue2 & 0xFFFF;
  if (!aData || count == 0) return 1;
  const auto* records = static_cast<const sdemp_update_record*>(aData);
  // Without its owner the manager knows no roles to judge a writer by.
  if (!self->m_owner) return 0;
  // A refused record is passed over on its own; the ones after it in the same message are still
  // judged and handled.
  for (uint32_t i = 0; i < count; ++i)
    if (self->m_writerRules.Allows(records[i], *self)) (self->*aHandler)(records[i]);
  return 0;
}

// Without an owner nobody counts as a participant.
bool CMobileAudioVideoMgr::IsParticipant(TBUserID aUid) { return m_owner && m_owner->IsParticipant(aUid); }

int32_t CMobileAudioVideoMgr::OnGatewayMessage(void* aUserData, uint32_t, int16_t aType, uint32_t,
                                               uint32_t aValue2, void* aData) {
  return ForEachRecord(aUserData, aType, aValue2, aData, &CMobileAudioVideoMgr::OnGatewayUpdate);
}

void CMobileAudioVideoMgr::OnGatewayUpdate(const sdemp_update_record& aRecord) {
  std::vector<std::string> parts;
  // The size test must precede the look at parts[0] and the later use of parts[1], since a shorter
  // path has no second part.
  if (SplitResourcePath(parts, aRecord.path) != 0 || parts.size() < 2 || parts[0] != "GW") return;
  // Handled before the exact length test below, so that transcoding paths with more than two parts
  // get through.
  if (parts[1] == "VideoTranscoding") return OnTranscodedVideoUpdate(parts, aRecord);
  if (parts.size() != 2 || parts[1] != "GW_GUID") return;
  // Create and modify are treated alike, so either is enough to learn the gateway's uid.
  if (aRecord.action == 1 || aRecord.action == 3) {
    // The path names no user, so the uid is taken from the record's writer.
    m_gatewayUid = TBWriterRules::WriterOf(aRecord);
    TB_LOG_INFO("gateway connected,gw uid=" << m_gatewayUid);
  } else if (aRecord.action == 2) {
    // 0 stands for no gateway, the same value that Reset leaves.
    m_gatewayUid = 0;
    // Its mixes go with it; their deletes, should they come later, are no longer its.
    m_personalMixPresent = false;
    m_allMixPresent = false;
    TB_LOG_INFO("gateway disconnected");
  }
}
