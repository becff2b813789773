// The video events of the engines, on their way to the video kit.
#include "ZAVudeRIV/src/conf/core/sink/CTbConfBusinessSink.h"

#include "ZAVudeRIV/src/conf/core/ant/engine/CTBAntBusiness.h"
#include "ZAVudeRIV/src/conf/core/video/module/VideoMediaDataType.h"
#include "ZAVudeRIV/src/conf/engine/media/VideoStreamHeader.h"
#include "ZAVudeRIV/src/conf/sdk/TBAVDelegate.h"
#include "ZAVudeRIV/src/conf/sdk/TBConfDelegate.h"
#include "oskit/foundation/Logger.h"

namespace {

// Sends received video to the video kit under three labels: camera frames with the sender's uid
// and channel, scanner frames with fixed ids, and shared frames with zeros. A scanner takes a
// round trip: its enabling goes to the annotation engine, whose later request to play makes the
// sink subscribe at the conference engine, and the frames then come in through the primary data
// handler. The remaining events, such as bitrates and polling, pass to the video kit with little
// or no change.
constexpr uint8_t kSinkScannerDevice = 5;
// Equal to the device value above but used differently: this one is the stream argument of the
// subscription, the other is compared with a channel's dev_type. Changing one does not call for
// changing the other.
constexpr uint8_t kSinkScannerStream = 5;

}  // namespace

// The device type is not passed on; the video kit gets the channel and the limit.
void CTbConfBusinessSink::TbConfSink_OnMyVideoReqRejectByHost(uint8_t, int32_t aChannel, uint32_t aMaxVideo) {
  if (m_video) m_video->TbConfSink_OnMyVideoReqRejectByHost_WithChanel_WithMaxChanel(aChannel, aMaxVideo);
}

// The channel's new name goes to the video kit and not to the roster, while the conference kit
// gets a general update of the user.
void CTbConfBusinessSink::TbConfSink_OnUserVideoNameChanged(CTBUserEx* aUser, int32_t aChannel) {
  if (!aUser) return;
  const auto user = TBUserInfo::fromUser(*aUser);
  if (conf_) conf_->OnUserUpdate(user);
  if (m_video) m_video->onUserVideoNameChanged_ChannelID(user, aChannel);
}

void CTbConfBusinessSink::TbConfMobileMediaEv_OnConfPrimaryVideoDataRecv(uint16_t aUid, uint32_t aChannel,
                                                                         const VideoStreamHeader* aHeader,
                                                                         const uint8_t* aPayload, uint32_t aLength) {
  // Frames that come before the first successful join are logged and dropped, as with received
  // audio.
  if (!m_inConference) {
    OSKIT_LOG_ERROR("%s, false == _isInConf", __func__);
    return;
  }
  // The header is dereferenced for the video kit below, so a frame without one cannot be
  // delivered.
  if (!m_video || !aHeader) return;
  const CTBUserEx* user = conference_ ? conference_->GetUserByUid(aUid) : nullptr;
  // The frame does not say what kind of device it comes from, so the sender's record is searched
  // for the channel. For uid 9 and channel 2 with dev_type 5 the video kit gets 1, 1 and the
  // scanner type; with another dev_type it gets 9, 2 and the camera type. A missing engine, user
  // or channel also ends as camera.
  const ROSTER_VIDEO_STATUS_EX* channel = user ? user->FindChannel(static_cast<int32_t>(aChannel)) : nullptr;
  // A scanner plays in the one scanner view, whoever's it is.
  if (channel && channel->dev_type == kSinkScannerDevice)
    m_video->TbConfMobileMediaEv_OnRecvVideoUid_WithChannelID_WithMediaDataType_Data_DataLen_PackInfo(
        1, 1, kVideoMediaScanner, aPayload, aLength, *aHeader);
  else
    m_video->TbConfMobileMediaEv_OnRecvVideoUid_WithChannelID_WithMediaDataType_Data_DataLen_PackInfo(
        aUid, aChannel, kVideoMediaCamera, aPayload, aLength, *aHeader);
}

// The annotation engine lists the scanner as a document and asks for its playing itself.
void CTbConfBusinessSink::TbConfMobileMediaEv_OnConfVideoScannerEnable(const CTBUserEx* aUser, uint32_t aChannel) {
  // A null user is logged as uid 0 and goes no further.
  OSKIT_LOG_INFO("%s, uid = %d,channel = %d", __func__, aUser ? aUser->uid : 0, aChannel);
  if (antBusiness_ && aUser) antBusiness_->VideoScannerEnable(aUser->uid, aChannel);
}

// Mirrors the enabling: the annotation engine is told, and the video kit is not called from here.
void CTbConfBusinessSink::TbConfMobileMediaEv_OnConfVideoScannerDisable(const CTBUserEx* aUser, uint32_t aChannel) {
  OSKIT_LOG_INFO("%s, uid = %d,channel = %d", __func__, aUser ? aUser->uid : 0, aChannel);
  if (antBusiness_ && aUser) antBusiness_->VideoScannerDisable(aUser->uid, aChannel);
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

// A null summary is replaced by an empty one, so the video kit does not have to deal with null.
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
  OSKIT_LOG_INFO("%s", __func__);
  if (m_video) m_video->TbAntSink_OnAsAntStartPlayVideo();
}

void CTbConfBusinessSink::TbAntSink_OnAsAntStopPlayVideo() {
  OSKIT_LOG_INFO("%s", __func__);
  if (m_video) m_video->TbAntSink_OnAsAntStopPlayVideo();
}

// Shared video goes through the same video kit call as camera and scanner frames. It carries uid 0
// and channel 0, so the media type is what tells it apart, and the join flag is not tested.
void CTbConfBusinessSink::TbAntSink_OnAsAntVideoData(const VideoStreamHeader& aHeader, const unsigned char* aData,
                                                     uint32_t aLength) {
  if (m_video)
    m_video->TbConfMobileMediaEv_OnRecvVideoUid_WithChannelID_WithMediaDataType_Data_DataLen_PackInfo(
        0, 0, kVideoMediaShare, aData, aLength, aHeader);
}

// The subscription is asked for before the video kit is told to start. Without a conference engine
// the video kit is still told, but no stream is requested.
void CTbConfBusinessSink::TbAntSink_OnScanerVideoStartPlayVideo(uint16_t aUid, uint32_t aChannel) {
  if (conference_) conference_->SubscribeUserVideo(aUid, static_cast<int32_t>(aChannel), kSinkScannerStream);
  if (m_video) m_video->TbAntSink_OnScanerVideoStartPlayVideo_ChannelID(aUid, aChannel);
}

// Keeps the order of the start: the subscription is ended first and the video kit is told
// afterwards.
void CTbConfBusinessSink::TbAntSink_OnScanerVideoStopPlayVideo(uint16_t aUid, uint32_t aChannel) {
  if (conference_) conference_->UnSubscribeUserVideo(aUid, static_cast<int32_t>(aChannel));
  if (m_video) m_video->TbAntSink_OnScanerVideoStopPlayVideo_ChannelID(aUid, aChannel);
}
