#pragma once
// The receiver of the engines' events in the conference SDK core, synchronously on the calling
// thread. Of the conference engine and its media manager it follows whether the meeting is
// joined, hands the own audio's grant and rejection and the received audio to the audio kit, and
// the users, the own and others' video, the received frames and the bitrate checks to the video
// kit.
// Of the annotation engine: the meeting's shown page goes to and comes from the conference
// engine, and the document, page, stroke and picture events go on unchanged to the annotation
// receiver (the annotation module kit).
#include <memory>

#include "ZAVudeRIV/src/conf/core/ant/engine/ITbAntSink.h"
#include "ZAVudeRIV/src/conf/core/confcontrol/TBAntDelegate.h"
#include "ZAVudeRIV/src/conf/engine/ITbConfBusiness.h"
#include "ZAVudeRIV/src/conf/engine/ITbConfBusinessSink.h"
#include "ZAVudeRIV/src/conf/engine/media/ITbConfMobileMediaEvHandler.h"

class TBAudioDelegate;
class TBAVDelegate;

class CTbConfBusinessSink : public ITbConfBusinessSink, public ITbConfMobileMediaEvHandler, public ITbAntSink {
 public:
  // The conference engine is not owned and must outlive the sink; without one the shown page
  // is neither kept nor published.
  explicit CTbConfBusinessSink(ITbConfBusiness* conference = nullptr) : conference_(conference) {}

  void setAntSink(std::weak_ptr<TBAntDelegate> receiver) { antSink_ = std::move(receiver); }
  // Not owned; null stops the forwarding.
  void setAudioDelegate(TBAudioDelegate* aDelegate) { m_audio = aDelegate; }
  // Not owned; null stops the forwarding.
  void setVideoDelegate(TBAVDelegate* aDelegate) { m_video = aDelegate; }
  bool isInConference() const { return m_inConference; }

  void TbConfSink_OnMeetingJoined(uint32_t aResult, bool aRejoinPossible) override;
  bool TbConfSink_OnMeetingLeft(uint32_t aReason, bool aRejoinPossible) override;
  void TbConfSink_OnMyAudioReqRejectByHost(uint32_t aMaxAudio) override;
  void OnMyAudioEnabled() override;
  void OnMyAudioDisabled() override;

  void TbConfSink_OnUserJoined(CTBUserEx* aUser) override;
  void TbConfSink_OnUserLeft(CTBUserEx* aUser, bool aConfClosed) override;
  void TbConfSink_OnMyVideoReqRejectByHost(uint8_t aDevType, int32_t aChannel, uint32_t aMaxVideo) override;
  void OnMyVideoEnabled(uint8_t aDevType, int32_t aChannel) override;
  void OnMyVideoDisabled(uint8_t aDevType, int32_t aChannel) override;
  void OnMyVideoStatusChanged(uint8_t aDevType, int32_t aChannel, uint32_t aOld, uint32_t aNew) override;
  void OnUserVideoEnabled(CTBUserEx* aUser, uint8_t aDevType, int32_t aChannel) override;
  void OnUserVideoDisabled(CTBUserEx* aUser, uint8_t aDevType, int32_t aChannel, bool aLeft) override;
  void TbConfSink_OnUserVideoNameChanged(CTBUserEx* aUser, int32_t aChannel) override;
  void TbConfSink_OnSyncInfoChanged(const TBSYNCINFO* aInfo) override;

  void TbConfMobileMediaEv_OnConfPrimaryVideoDataRecv(uint16_t aUid, uint32_t aChannel, const VideoStreamHeader* aHeader,
                                                      const uint8_t* aPayload, uint32_t aLength) override;
  void TbConfMobileMediaEv_OnConfVideoScannerEnable(const CTBUserEx* aUser, uint32_t aChannel) override;
  void TbConfMobileMediaEv_OnConfVideoScannerDisable(const CTBUserEx* aUser, uint32_t aChannel) override;
  void TbConfMobileMediaEv_OnRecvSubVideoResult(uint16_t aUid, uint32_t aChannel, uint8_t aDevType,
                                                int32_t aResult) override;
  void TbConfMobileMediaEv_OnVideoSendUid(uint16_t aUid, uint32_t aChannel, bool aMaySend) override;
  void TbConfMobileMediaEv_OnHostVideoPollStatus(bool aPolling) override;
  void TbConfMobileMediaEv_OnCheckDownBitrate(uint32_t aKbps, const char* aSummary, uint32_t aSplitMode) override;
  void TbConfMobileMediaEv_OnCheckUpBitrate(uint32_t aKbps, uint32_t aWidth, uint32_t aHeight) override;
  void TbConfMobileMediaEv_OnDownStreamAlert(uint32_t aKbps, uint32_t aSplitMode) override;

  void TbConfMobileMediaEv_OnConfAudioDataRecv(uint16_t aUid, const uint8_t* aData, uint32_t aLength) override;
  void TbConfMobileMediaEv_OnConfAudioStatusChanged(uint16_t aUid, bool aEnabled) override;

  int TbAntSink_SetSyncInfo(const TBSYNCINFO& info) override;
  const TBSYNCINFO* TbAntSink_GetSyncInfo() override;
  void TbAntSink_OnAntDocAdd(int32_t module, int32_t docId) override;
  void TbAntSink_OnAntDocDel(int32_t module, int32_t docId) override;
  void TbAntSink_OnAntPageAdd(int32_t module, int32_t docId, int32_t pageId) override;
  void TbAntSink_OnAntPageDel(int32_t module, int32_t docId, int32_t pageId) override;
  void TbAntSink_OnAntPageClearscreen(int32_t module, int32_t docId, int32_t pageId) override;
  void TbAntSink_OnAntStrokeAdd(int32_t module, int32_t docId, int32_t pageId, const CAntObjPdu& stroke) override;
  void TbAntSink_OnAntStrokeModify(int32_t module, int32_t docId, int32_t pageId, const CAntObjPdu& stroke) override;
  void TbAntSink_OnAntStrokeDel(int32_t module, int32_t docId, int32_t pageId, const CAntObjPdu& stroke) override;
  void TbAntSink_OnAntBgPicAdd(const TBANTLIB_BGPICINFO& picture, const char* data, uint32_t length,
                               const char* path) override;
  void TbAntSink_OnAntBgPicDel(const TBANTLIB_BGPICINFO& picture) override;
  void TbAntSink_OnAntWbBgPicAdd(const TBANTLIB_WBBGPICINFO& picture) override;
  void TbAntSink_OnAntWbBgPosModify(const TBANTLIB_WBBGPICINFO& picture) override;
  void TbAntSink_OnAntWbBgPicDel(const TBANTLIB_WBBGPICINFO& picture) override;
  void TbAntSink_OnAsAntStatusChanged(bool annotating) override;
  void TbAntSink_OnAsAntASContentPartialHiding(uint8_t shareType) override;
  void TbAntSink_OnAsAntStartPlayVideo() override;
  void TbAntSink_OnAsAntStopPlayVideo() override;
  void TbAntSink_OnAsAntVideoData(const VideoStreamHeader& aHeader, const unsigned char* aData,
                                  uint32_t aLength) override;
  void TbAntSink_OnScanerVideoStartPlayVideo(uint16_t aUid, uint32_t aChannel) override;
  void TbAntSink_OnScanerVideoStopPlayVideo(uint16_t aUid, uint32_t aChannel) override;
  // The shown page reaches the kits through the synchronisation change instead.
  void TbAntSink_OnAntCurPageChanged(int32_t, int32_t, int32_t, int32_t) override {}
  void TbAntSink_OnServerConvertProgress(int32_t, int32_t, int32_t, int32_t) override {}

 private:
  ITbConfBusiness* conference_;
  std::weak_ptr<TBAntDelegate> antSink_;
  void OnMeetingJoinedForVideo();

  TBAudioDelegate* m_audio = nullptr;
  TBAVDelegate* m_video = nullptr;
  bool m_inConference = false;
  // What the video kit needs with a synchronisation change: the shown module before it, and
  // whether the application share is being annotated.
  TBSYNCINFO m_lastSyncInfo;
  bool m_asAnnotating = false;
};
