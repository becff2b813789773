// The video events of the engines, on their way to the video kit.
#include "ZAVudeRIV/src/conf/core/sink/CTbConfBusinessSink.h"

#include "ZAVudeRIV/src/conf/core/video/module/VideoMediaDataType.h"
#include "ZAVudeRIV/src/conf/engine/media/VideoStreamHeader.h"
#include "ZAVudeRIV/src/conf/sdk/TBAVDelegate.h"
#include "oskit/foundation/Logger.h"

namespace {

constexpr uint8_t kSinkScannerDevice = 5;

std::shared_ptr<TBUserInfo> SinkUserInfo(const CTBUserEx* aUser) {
  return aUser ? TBUserInfo::fromUser(*aUser) : std::make_shared<TBUserInfo>();
}

}  // namespace

void CTbConfBusinessSink::OnMeetingJoinedForVideo() {
  if (!m_video || !conference_) return;
  const char* name = conference_->GetMyName();
  m_video->TbConfSink_OnMeetingJoined_DisplayName(conference_->GetMyUid(), name ? name : "");
}

void CTbConfBusinessSink::TbConfSink_OnUserJoined(CTBUserEx* aUser) {
  if (m_video && aUser) m_video->TbConfSink_OnUserJoined_DisplayName(SinkUserInfo(aUser), aUser->szNameUtf8);
}

void CTbConfBusinessSink::TbConfSink_OnUserLeft(CTBUserEx* aUser, bool) {
  if (m_video && aUser) m_video->TbConfSink_OnUserLeft_DisplayName(SinkUserInfo(aUser), aUser->szNameUtf8);
}

void CTbConfBusinessSink::TbConfSink_OnMyVideoReqRejectByHost(uint8_t, int32_t aChannel, uint32_t aMaxVideo) {
  if (m_video) m_video->TbConfSink_OnMyVideoReqRejectByHost_WithChanel_WithMaxChanel(aChannel, aMaxVideo);
}

void CTbConfBusinessSink::OnMyVideoEnabled(uint8_t aDevType, int32_t aChannel) {
  if (m_video) m_video->OnMyVideoEnabled_WithChanel(aDevType, aChannel);
}

void CTbConfBusinessSink::OnMyVideoDisabled(uint8_t aDevType, int32_t aChannel) {
  if (m_video) m_video->OnMyVideoDisabled_WithChanel(aDevType, aChannel);
}

void CTbConfBusinessSink::OnMyVideoStatusChanged(uint8_t aDevType, int32_t aChannel, uint32_t aOld, uint32_t aNew) {
  if (m_video) m_video->OnMyVideoStatusChanged_Chanel_OldStatus_NewStatus(aDevType, aChannel, aOld, aNew);
}

void CTbConfBusinessSink::OnUserVideoEnabled(CTBUserEx* aUser, uint8_t aDevType, int32_t aChannel) {
  if (m_video && aUser) m_video->OnUserVideoEnabled_DevType_WithChannel(SinkUserInfo(aUser), aDevType, aChannel);
}

void CTbConfBusinessSink::OnUserVideoDisabled(CTBUserEx* aUser, uint8_t aDevType, int32_t aChannel, bool) {
  if (m_video && aUser) m_video->OnUserVideoDisabled_DevType_WithChannel(SinkUserInfo(aUser), aDevType, aChannel);
}

void CTbConfBusinessSink::TbConfSink_OnUserVideoNameChanged(CTBUserEx* aUser, int32_t aChannel) {
  if (m_video && aUser) m_video->onUserVideoNameChanged_ChannelID(SinkUserInfo(aUser), aChannel);
}

void CTbConfBusinessSink::TbConfSink_OnSyncInfoChanged(const TBSYNCINFO* aInfo) {
  if (!aInfo) return;
  const TBSYNCINFO old = m_lastSyncInfo;
  m_lastSyncInfo = *aInfo;
  if (m_video) m_video->TbConfSink_OnSyncInfoChanged_OldSyncInfo_ASStatus(*aInfo, old, m_asAnnotating);
}

void CTbConfBusinessSink::TbConfMobileMediaEv_OnConfPrimaryVideoDataRecv(uint16_t aUid, uint32_t aChannel,
                                                                         const VideoStreamHeader* aHeader,
                                                                         const uint8_t* aPayload, uint32_t aLength) {
  if (!m_inConference) {
    OSKIT_LOG_INFO("%s, not in conference, uid %u", __func__, static_cast<unsigned>(aUid));
    return;
  }
  if (!m_video || !aHeader) return;
  const CTBUserEx* user = conference_ ? conference_->GetUserByUid(aUid) : nullptr;
  const ROSTER_VIDEO_STATUS_EX* channel = user ? user->FindChannel(static_cast<int32_t>(aChannel)) : nullptr;
  // A scanner plays in the one scanner view, whoever's it is.
  if (channel && channel->dev_type == kSinkScannerDevice)
    m_video->TbConfMobileMediaEv_OnRecvVideoUid_WithChannelID_WithMediaDataType_Data_DataLen_PackInfo(
        1, 1, kVideoMediaScanner, aPayload, aLength, *aHeader);
  else
    m_video->TbConfMobileMediaEv_OnRecvVideoUid_WithChannelID_WithMediaDataType_Data_DataLen_PackInfo(
        aUid, aChannel, kVideoMediaCamera, aPayload, aLength, *aHeader);
}

void CTbConfBusinessSink::TbConfMobileMediaEv_OnConfVideoScannerEnable(const CTBUserEx* aUser, uint32_t aChannel) {
  if (m_video) m_video->TbAntSink_OnScanerVideoStartPlayVideo_ChannelID(aUser ? aUser->uid : 0, aChannel);
}

void CTbConfBusinessSink::TbConfMobileMediaEv_OnConfVideoScannerDisable(const CTBUserEx* aUser, uint32_t aChannel) {
  if (m_video) m_video->TbAntSink_OnScanerVideoStopPlayVideo_ChannelID(aUser ? aUser->uid : 0, aChannel);
}

void CTbConfBusinessSink::TbConfMobileMediaEv_OnRecvSubVideoResult(uint16_t aUid, uint32_t aChannel, uint8_t aDevType,
                                                                   int32_t aResult) {
  if (m_video) m_video->TbConfMobileMediaEv_OnRecvSubVideoResult_ChannelID_DevType_Result(aUid, aChannel, aDevType,
                                                                                         aResult);
}

void CTbConfBusinessSink::TbConfMobileMediaEv_OnVideoSendUid(uint16_t aUid, uint32_t aChannel, bool aMaySend) {
  if (m_video) m_video->TbConfMobileMediaEv_OnVideoSendUid_ChannelID_SendData(aUid, aChannel, aMaySend);
}

void CTbConfBusinessSink::TbConfMobileMediaEv_OnHostVideoPollStatus(bool aPolling) {
  if (m_video) m_video->TbConfMobileMediaEv_OnHostVideoPollStatus(aPolling);
}

void CTbConfBusinessSink::TbConfMobileMediaEv_OnCheckDownBitrate(uint32_t aKbps, const char* aSummary,
                                                                 uint32_t aSplitMode) {
  if (m_video)
    m_video->TbConfMobileMediaEv_OnCheckDownBitrateCurrentBitrate_Change_WithScreenMode(aKbps, aSummary ? aSummary : "",
                                                                                       aSplitMode);
}

void CTbConfBusinessSink::TbConfMobileMediaEv_OnCheckUpBitrate(uint32_t aKbps, uint32_t aWidth, uint32_t aHeight) {
  if (m_video) m_video->TbConfMobileMediaEv_OnCheckUpBitrateChangeBitrate_Width_Height(aKbps, aWidth, aHeight);
}

void CTbConfBusinessSink::TbConfMobileMediaEv_OnDownStreamAlert(uint32_t aKbps, uint32_t aSplitMode) {
  if (m_video) m_video->TbConfMobileMediaEv_OnDownStreamAlertWithStream_WithScreenMode(aKbps, aSplitMode);
}

void CTbConfBusinessSink::TbAntSink_OnAsAntStartPlayVideo() {
  if (m_video) m_video->TbAntSink_OnAsAntStartPlayVideo();
}

void CTbConfBusinessSink::TbAntSink_OnAsAntStopPlayVideo() {
  if (m_video) m_video->TbAntSink_OnAsAntStopPlayVideo();
}

void CTbConfBusinessSink::TbAntSink_OnAsAntVideoData(const VideoStreamHeader& aHeader, const unsigned char* aData,
                                                     uint32_t aLength) {
  if (m_video)
    m_video->TbConfMobileMediaEv_OnRecvVideoUid_WithChannelID_WithMediaDataType_Data_DataLen_PackInfo(
        0, 0, kVideoMediaShare, aData, aLength, aHeader);
}

void CTbConfBusinessSink::TbAntSink_OnScanerVideoStartPlayVideo(uint16_t aUid, uint32_t aChannel) {
  if (m_video) m_video->TbAntSink_OnScanerVideoStartPlayVideo_ChannelID(aUid, aChannel);
}

void CTbConfBusinessSink::TbAntSink_OnScanerVideoStopPlayVideo(uint16_t aUid, uint32_t aChannel) {
  if (m_video) m_video->TbAntSink_OnScanerVideoStopPlayVideo_ChannelID(aUid, aChannel);
}
