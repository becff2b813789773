#pragma once
// The receiver of the engines' events in the conference SDK core, synchronously on the calling
// thread, turned into messages to six kit-side receivers: the conference kit (meeting, users,
// own devices and roles), the roster kit (every roster change), the video kit, the audio kit,
// the annotation kit, and the classroom module (kept, not messaged). Engine user records are
// converted to TBUserInfo on the way; the annotation engine is kept told of roles, rights,
// the own name and the shown page, and asks the conference engine for the shown page here.
#include <memory>

#include "ZAVudeRIV/src/conf/core/ant/engine/ITbAntSink.h"
#include "ZAVudeRIV/src/conf/core/confcontrol/TBAntDelegate.h"
#include "ZAVudeRIV/src/conf/core/confcontrol/TBUserInfo.h"
#include "ZAVudeRIV/src/conf/engine/ITbConfBusiness.h"
#include "ZAVudeRIV/src/conf/engine/ITbConfBusinessSink.h"
#include "ZAVudeRIV/src/conf/engine/ITbConfEduEvHandler.h"
#include "ZAVudeRIV/src/conf/engine/media/ITbConfMobileMediaEvHandler.h"

class CTBAntBusiness;
class TBAudioDelegate;
class TBAVDelegate;
class TBConfDelegate;
class TBEDUDelegate;
class TBUserListDelegate;

class CTbConfBusinessSink : public ITbConfBusinessSink,
                            public ITbAntSink,
                            public ITbConfMobileMediaEvHandler,
                            public ITbConfEduEvHandler {
 public:
  // The conference engine is not owned and must outlive the sink; without one the shown page
  // is neither kept nor published.
  explicit CTbConfBusinessSink(ITbConfBusiness* conference = nullptr) : conference_(conference) {}

  void setConfBusiness(ITbConfBusiness* conference) { conference_ = conference; }
  // Present only between the annotation engine's creation and destruction.
  void setAntBusiness(CTBAntBusiness* antBusiness) { antBusiness_ = antBusiness; }

  // The receivers are not owned; null stops the forwarding.
  void setConfSink(TBConfDelegate* receiver) { conf_ = receiver; }
  void setAntSink(std::weak_ptr<TBAntDelegate> receiver) { antSink_ = std::move(receiver); }
  void setAVSink(TBAVDelegate* receiver) { m_video = receiver; }
  void setEDUSink(TBEDUDelegate* receiver) { edu_ = receiver; }
  void setAudioSink(TBAudioDelegate* receiver) { m_audio = receiver; }
  void setUserListSink(TBUserListDelegate* receiver) { userList_ = receiver; }
  TBEDUDelegate* eduSink() const { return edu_; }
  // Set by the first successful join and kept across leaving and rejoining.
  bool isInConference() const { return m_inConference; }

  // Meeting, users and roles: to the conference kit and the roster kit.
  void TbConfSink_OnMeetingJoined(uint32_t aResult, bool aRejoinPossible) override;
  bool TbConfSink_OnMeetingLeft(uint32_t aReason, bool aRejoinPossible) override;
  void TbConfSink_OnUserJoined(CTBUserEx* aUser) override;
  void TbConfSink_OnUserLeft(CTBUserEx* aUser, bool aConfClosed) override;
  void TbConfSink_OnMyKickoutByHost() override;
  void TbConfSink_OnMyAudioReqRejectByHost(uint32_t aMaxAudio) override;
  void TbConfSink_OnMyVideoReqRejectByHost(uint8_t aDevType, int32_t aChannel, uint32_t aMaxVideo) override;
  void OnMyAudioEnabled() override;
  void OnMyAudioDisabled() override;
  void OnMyVideoEnabled(uint8_t aDevType, int32_t aChannel) override;
  void OnMyVideoDisabled(uint8_t aDevType, int32_t aChannel) override;
  void OnMyMicDeviceInsert() override;
  void OnMyMicDeviceRemove() override;
  void OnMySpeakerDeviceInsert() override;
  void OnMySpeakerDeviceRemove() override;
  void OnMyVideoDeviceInsert(uint8_t aDevType, int32_t aChannel) override;
  void OnMyVideoDeviceRemove(uint8_t aDevType, int32_t aChannel) override;
  void OnMyWeightChanged(uint8_t aWeight) override;
  void TbConfSink_OnMyStatusChanged(uint32_t aOld, uint32_t aNew) override;
  void TbConfSink_OnMyPermissionChanged(uint32_t aOld, uint32_t aNew) override;
  void OnMyVideoStatusChanged(uint8_t aDevType, int32_t aChannel, uint32_t aOld, uint32_t aNew) override;
  void TbConfSink_OnMyNickNameChanged(const char* aName) override;
  void TbConfSink_OnUserWeightChanged(CTBUserEx* aUser, uint8_t aOldWeight) override;
  void TbConfSink_OnUserStatusChanged(CTBUserEx* aUser, uint32_t aOldStatus) override;
  void TbConfSink_OnUserPermissionChanged(CTBUserEx* aUser, uint32_t aOldPermission) override;
  void TbConfSink_OnUserNickNameChanged(CTBUserEx* aUser) override;
  void TbConfSink_OnUserVideoNameChanged(CTBUserEx* aUser, int32_t aChannel) override;
  void TbConfSink_OnUserVideoStatusChanged(CTBUserEx* aUser, uint8_t aDevType, int32_t aChannel, uint32_t aOld,
                                           uint32_t aNew) override;
  void OnUserAudioEnabled(CTBUserEx* aUser) override;
  void OnUserAudioDisabled(CTBUserEx* aUser, bool aLeft) override;
  void OnUserVideoEnabled(CTBUserEx* aUser, uint8_t aDevType, int32_t aChannel) override;
  void OnUserVideoDisabled(CTBUserEx* aUser, uint8_t aDevType, int32_t aChannel, bool aLeft) override;
  void TbConfSink_OnUserAudioDeviceInsert(CTBUserEx* aUser) override;
  void TbConfSink_OnUserAudioDeviceRemove(CTBUserEx* aUser) override;
  void TbConfSink_OnUserVideoDeviceInsert(CTBUserEx* aUser, uint8_t aDevType, int32_t aChannel) override;
  void TbConfSink_OnUserVideoDeviceRemove(CTBUserEx* aUser, uint8_t aDevType, int32_t aChannel) override;
  void TbConfSink_OnRecvModifyHost(TBUserID aOld, TBUserID aNew) override;
  void TbConfSink_OnRecvModifyPresenter(TBUserID aOld, TBUserID aNew) override;
  void OnRecvModifyGlobalControl(uint32_t aOld, uint32_t aNew) override;
  void OnRecvConfSynchrChanged() override;
  void OnMyFollowStatusChanged(bool aOld, bool aNew) override;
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

  // Classroom: the lesson's state and roll calls (known by the caller's uid, with the caller's
  // value as the duration) to the classroom module.
  void OnMtgStatusChanged(uint32_t aOld, uint32_t aNew, uint64_t aTimestamp) override;
  void OnRecvCallRoll(uint16_t aCallerUid, uint32_t aValue) override;
  void OnStopCallRoll(uint16_t aCallerUid) override;

 private:
  // The own roster entry, after an own change, as a participant update of the conference kit.
  void selfUpdate();
  // The annotation engine follows the meeting's synchronisation when both engines are there.
  void passSynchrToAnnotation();

  ITbConfBusiness* conference_;
  CTBAntBusiness* antBusiness_ = nullptr;
  bool m_inConference = false;
  TBConfDelegate* conf_ = nullptr;
  std::weak_ptr<TBAntDelegate> antSink_;
  TBAVDelegate* m_video = nullptr;
  TBEDUDelegate* edu_ = nullptr;
  TBAudioDelegate* m_audio = nullptr;
  TBUserListDelegate* userList_ = nullptr;
};
