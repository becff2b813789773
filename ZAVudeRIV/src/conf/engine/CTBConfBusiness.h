#pragma once

#include <atomic>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "ZAVudeRIV/src/conf/engine/CSendToPeerLargeData.h"
#include "ZAVudeRIV/src/conf/engine/ITbConfBusiness.h"
#include "ZAVudeRIV/src/conf/engine/ITbMeetingRoles.h"
#include "ZAVudeRIV/src/conf/engine/TBWriterRules.h"
#include "ZAVudeRIV/src/conf/engine/TBVideoLayout.h"
#include "ZAVudeRIV/src/conf/engine/cfg/CConfCfg.h"
#include "ZAVudeRIV/src/conf/engine/logws/CTbConfWebService.h"
#include "ZAVudeRIV/src/conf/engine/media/CMobileAudioVideoMgr.h"
#include "platform/sdemp/sdemp.h"

class CTBPduRoster;

// The business object of one meeting: joins, rejoins and leaves it through the data exchange, keeps
// the roster and the meeting-wide state under "/MeetingMgr", and reports every change to its sink.
// Everything runs on the thread that drives the heartbeat; only the left notification may arrive on
// the data exchange's worker, and it is finished by the next heartbeat. What it receives is judged
// by the writer rules against the roles it holds before any handler runs.
class CTBConfBusiness : public ITbConfBusiness, public ITbMeetingRoles {
 public:
  CTBConfBusiness();
  ~CTBConfBusiness() override;
  CTBConfBusiness(const CTBConfBusiness&) = delete;
  CTBConfBusiness& operator=(const CTBConfBusiness&) = delete;

  // ITbConfBusiness
  int InitInThread(int bInit, int bHasHost) override;
  int RunMainThread() override;
  int Terminate() override;
  int Init(int bInit, int bMultiVideo, int nClientType, int bHasHost) override;
  int UnInit() override { return 0; }
  int GetMultiVideo() override { return static_cast<int>(m_bMultiVideo); }
  void SetSink(ITbConfBusinessSink* aSink) override { m_pSink = aSink; }
  ITbConfBusinessSink* GetSink() override { return m_pSink; }
  void SetMobileMediaEvHandler(ITbConfMobileMediaEvHandler* aHandler) override;
  void SetRecordPlaySink(void* aSink) override { m_pRecordPlaySink = aSink; }
  void SetEduEvHandler(ITbConfEduEvHandler* aHandler) override { m_pEduEvHandler = aHandler; }
  void PlaybackHook(const void*) override {}
  int ParseCfgInfo(const char* aJson) override { return m_confCfg.ParseCfgInfo(aJson); }
  ITbConfCfg* GetConfCfg() override { return &m_confCfg; }
  ITbConfWebService* GetConfWebService() override { return &m_webService; }
  uint32_t JoinMeetingWithName(int bIsUserHost, int aIgnored, const char* aNameUtf8, int aClientType,
                               uint32_t aStatus, uint32_t aPermission, uint8_t aWeight) override;
  uint32_t JoinMeetingWithConfig(int aClientType, const char* aJson) override;
  int Register() override;
  void HeartBeat() override;
  int CheckConfData() override;
  int OnReJoinMeeting() override;
  int Leave(int bCloseConference) override;
  uint32_t GetConfHandle() override { return m_hConfHandle; }
  uint32_t GetSdempConfHandle() override { return m_hConfHandle; }
  uint32_t IsJoined() override { return m_bJoined; }

  void SetRegUserName(const char* aName) override;
  void SetMyName(const char16_t* aName) override;
  const char* GetServerIp() override { return m_strServerIp.c_str(); }
  const char* GetConfKey() override { return m_strConfKey.c_str(); }
  uint32_t GetSiteId() override { return m_dwSiteId; }
  const char* GetSiteName() override { return m_strSiteName.c_str(); }
  uint32_t GetConfId() override { return m_dwAllocateConfID; }
  const char* GetMeetingTopic() override { return m_confCfg.GetMeetingTopic(); }
  const char* GetMeetingRealStartTime() override { return m_confCfg.GetMeetingReallyStartTime(); }
  const char* GetReservedText1() override { return ""; }
  const char* GetReservedText2() override { return ""; }
  const char* GetLogWsdl() override { return m_confCfg.GetLogWsdl(); }
  const char* GetReservedText3() override { return ""; }
  const char* GetReservedText4() override { return ""; }
  const char* GetRoomListUrl() override { return m_confCfg.GetRoomListUrl(); }
  TBUserID GetMyUid() override { return m_myUser.uid; }
  const char* GetMySeqID() override { return m_myUser.szSeqID; }
  uint32_t GetMyStatus() override { return m_myUser.status; }
  uint32_t GetMyPermission() override { return m_myUser.permission; }
  const char* GetMyName() override { return m_strMyName.c_str(); }
  CTBUserEx* GetMyUserInfo() override { return &m_myUser; }
  uint32_t GetMyUserId() override { return static_cast<uint32_t>(m_myUser.nRegId); }
  const char* GetMyRegUserName() override { return m_myUser.szRegUsername.c_str(); }
  void* GetReservedPointer() override { return nullptr; }
  int GetMyRole() override;
  bool IsMeHost() override { return IsHostUid(m_myUser.uid); }
  bool IsMePresenter() override { return IsPresenterUid(m_myUser.uid); }
  bool IsMyUid(int aUid) override { return aUid != 0 && aUid == m_myUser.uid; }
  bool IsMySeqID(const char* aSeqID) override;
  bool IsHostUid(int aUid) override { return aUid != 0 && aUid == m_uidHost; }
  bool IsPresenterUid(int aUid) override { return aUid != 0 && aUid == m_uidPresenter; }
  TBUserID GetHostUid() override { return m_uidHost; }
  TBUserID GetPresenterUid() override { return m_uidPresenter; }
  TBUserID GetASSponsorUid() override { return m_uidASSponsor; }
  TBUserID GetReservedUid() override { return 0; }
  uint32_t IsUserHost() override { return m_bIsUserHost; }
  void SetExtValue(uint32_t aValue) override { m_dwExtValue = aValue; }
  uint32_t GetExtValue() override { return m_dwExtValue; }
  int GetSdempOption(int aOption, uint32_t* aOut, uint32_t aLen) override;
  void SetVideoReqCheck(int aCheck) override;
  int GetVideoReqCheck() override { return static_cast<int>(m_bVideoReqCheck); }
  int SetHostVideoSubscribeStatus(int aOn) override;
  int GetHostVideoSubscribeStatus() override { return static_cast<int>(m_bHostVideoSubscribe); }

  int SendModifyConfSynchro(int bConfSynchr) override;
  uint32_t GetConfSynchr() override { return m_bConfSynchr; }
  void SetFollowStatus(int bFollow) override;
  int GetFollowStatus() override { return static_cast<int>(m_bFollowPresenter); }
  bool IsFollowing() override;
  int SetSyncInfo(const TBSYNCINFO* aInfo) override;
  const TBSYNCINFO* GetSyncInfo() override { return &m_syncInfo; }
  int NotifySyncInfo(const TBSYNCINFO* aInfo) override;
  const uint8_t* GetSyncData() override { return reinterpret_cast<const uint8_t*>(&m_videoLayout); }
  int SendVideoSynchr(const TBVideoLayout* aLayout, const TBVideoLayout* aMosaic) override;
  int SendModifyConfVideoPrimaryInfo(const TBPrimaryVideoInfo* aInfo) override;
  const TBPrimaryVideoInfo* GetPrimaryVideoInfo() override { return &m_primaryVideo; }
  const TBGlobalOption* GetGlobalOption() override { return &m_globalOption; }

  uint32_t GetUserCount() override { return static_cast<uint32_t>(m_vecUsers.size()); }
  CTBUserEx* GetUserByIndex(uint32_t aIndex) override;
  CTBUserEx* GetUserByUid(int aUid) override;
  CTBUserEx* GetPstnUserByUid(int aUid) override;
  CTBUserEx* GetUserBySeqID(const char* aSeqID) override;
  CTBUserEx* GetUserByName(const char16_t* aName) override;
  int HandUp() override;
  int HandDown() override;
  int SetMyNickName(const char* aName) override;
  int SendModifyMyPermission(uint32_t aRemove, uint32_t aAdd) override;

  int SetAudioDevice(int aPresent) override;
  int SetSpeakerDevice(int aPresent) override;
  int SetVideoDevice(int aInsert, int32_t aChannel, uint8_t aDevType) override;
  int SetPrimaryVideoChannel(int32_t aChannel) override;
  int SetVideoResolution(int32_t aChannel, uint16_t aWidth, uint16_t aHeight) override;
  int SetAudioDeviceFault(int aFault) override;
  int SetVideoDeviceFault(int aFault, int32_t aChannel) override;
  int SetAppBackground(int aBackground) override;
  int SetTalkMode(int aMode) override;
  int ReqAudio() override;
  int ReqVideo(int32_t aChannel) override;
  int AutoEnableAudio() override;
  int AutoEnableVideo(int32_t aChannel) override;
  int EnabledAudio() override;
  int EnabledVideo(int32_t aChannel) override;
  int StopAudio() override { return StopAudio(0); }
  int StopVideo(int32_t aChannel) override { return StopVideo(aChannel, 0); }
  int StopAllVideo() override { return StopAllVideo(0); }
  int StopAllVideoByNetworkUnstable() override;
  int AddMcuVideoChannel(int32_t aChannel) override;
  int StopDualStream(int32_t aChannel) override;
  int AcceptRemoteVideo(CTBUserEx* aUser, int32_t aChannel) override;
  int RejectRemoteVideo(CTBUserEx* aUser, int32_t aChannel) override;
  int AcceptRemoteAudio(CTBUserEx* aUser) override;
  int RejectRemoteAudio(CTBUserEx* aUser) override;
  int SetVideoDeviceType(int32_t aChannel, uint8_t aDevType) override;
  int SetVideoScannerChannel(int aOn, int32_t aChannel) override;
  void SetMultiVideoMode(int aOn) override { m_confCfg.SetSwitch2(aOn); }
  int RequestServerRecord() override;
  int SetMobileAudioKind(uint32_t aKind) override;
  int MobileSubsUserVideoBitrate(uint16_t aUid, int32_t aChannel, uint8_t aDevType, int32_t aLevel) override;
  int SubscribeUserVideo(uint16_t aUid, int32_t aChannel, uint8_t aDevType) override;
  int UnSubscribeUserVideo(uint16_t aUid, int32_t aChannel) override;
  int SendAudioData(const uint8_t* aData, uint32_t aLength) override;
  int SendVideoData(const VideoStreamHeader* aHeader, const uint8_t* aData, uint32_t aLength) override;
  int GetSubscribedVideoCount() override { return m_mediaMgr.GetSubscribedVideoCount(); }
  int GetSubscribedVideoInfo(uint32_t aIndex, uint16_t* aUid, int32_t* aChannel, char* aName, uint32_t aSize) override {
    return m_mediaMgr.GetSubscribedVideoInfo(aIndex, aUid, aChannel, aName, aSize);
  }

  int ChangeHost(CTBUserEx* aUser, int bPassPresenter) override;
  int SetPresenter(CTBUserEx* aUser) override { return SetPresenter(aUser, 1); }
  int SetHost(CTBUserEx* aUser) override { return SetHost(aUser, 1); }
  int TakeBackHost() override { return SetHost(&m_myUser); }
  int TakePresenter() override { return SetPresenter(&m_myUser); }
  int SetASSponsor(CTBUserEx* aUser) override;

  int CountMyOnVideos() override;
  int CountVideoChannels() override;
  int CountActiveVideos(int aLimitKey) override;
  int CountActiveAudios(int aLimitKey) override;
  uint32_t GetPstnUserCount() override { return static_cast<uint32_t>(m_vecPstnUsers.size()); }
  int GetMobileUserCount() override;
  int GetInteractiveUserCount() override;
  int HasAVPermission(uint32_t aPermission) override { return (aPermission & 0x3) ? 1 : 0; }
  int HasAnyPermission(uint32_t aPermission) override { return (aPermission & 0x7F7) ? 1 : 0; }
  int GetUserSortWeight(const CTBUserEx* aUser) override;
  int GetUserClassWeight(const CTBUserEx* aUser) override;
  int CompareUsers(const CTBUserEx* aFirst, const CTBUserEx* aSecond) override;
  int CompareUsersByName(const CTBUserEx* aFirst, const CTBUserEx* aSecond) override;
  int CompareUsersByAudio(const CTBUserEx* aFirst, const CTBUserEx* aSecond) override;
  int CompareUsersByLevel(const CTBUserEx* aFirst, const CTBUserEx* aSecond) override;
  int CompareUsersClass(const CTBUserEx* aFirst, const CTBUserEx* aSecond) override;
  // The steps both roster orders share after the weights: host, presenter, raised hands.
  int CompareRolesAndHands(const CTBUserEx* aFirst, const CTBUserEx* aSecond);

  int SendMsgToPeer(int32_t aMsg, CTBUserEx* aTarget, int32_t aParam1, int32_t aParam2, int32_t aParam3,
                    const char* aText) override;
  int SendMsgToPeer(CTBPduSwstpMsgData* aPdu) override;
  int CheckBitrate(uint32_t aUpWindow, uint32_t aUpLoss, uint32_t aUpQuiet, uint32_t aDownWindow, uint32_t aDownLoss,
                   uint32_t aDownQuiet, uint32_t aUpStep) override;
  int SetVideoSplitMode(uint32_t aSplit) override;

  bool HasHardwareClient() override { return m_nHardwareClientCount != 0; }
  bool HasHardwareTerminal() override;
  int SendModifyGlobalPermission(uint32_t aRemove, uint32_t aAdd, int bApplyToAll) override;
  int SendModifyGlobalPresenterPermission(uint32_t aRemove, uint32_t aAdd) override;
  int SendModifyGlobalControl(uint32_t aRemove, uint32_t aAdd) override;
  const char* GetReservedText5() override { return ""; }
  CTBUserEx* GetBindUserBySeqID(const char* aSeqID) override;
  int StartUseVoipAudioMode(int aKickBoundPstn) override;
  int StopUseVoipAudioMode() override;
  int SendModifyMtgStatus(int aState) override;
  int SendModifyReqIntrctStatus(uint32_t aStatus) override;
  uint32_t GetMtgStatus() override { return m_eCs; }
  uint32_t GetReqIntrctStatus() override { return m_dwReqIntrctStatus; }
  uint64_t GetMtgStatusTimestamp() override { return m_qwMtgStatusTimestamp; }
  int UpgradeToInteractive() override;
  int DowngradeToBystander() override;
  int SendStartCallRoll(uint32_t aValue) override;
  int SendCallRoll(uint32_t aValue) override;
  int SendStopCallRoll() override;
  int SendCallRollResponse() override;
  void SetSynchrSuspended(int aSuspended) override;
  int CallCDNGateway() override;
  int CallCDNGatewayClose() override;
  void ParseJsonUserInfo(const char* aJson) override;
  int UnRegister() override;
  int StopVideo(int32_t aChannel, TBForcedStop) override { return StopMyVideo(aChannel, 0, true); }
  int StopAudio(int bKeepRequest) override;
  int StopVideo(int32_t aChannel, int bKeepRequest) override;
  int StopAllVideo(int bKeepRequest) override;
  TBUserID GetGatewayUid() override { return m_mediaMgr.GetGatewayUid(); }

  // ITbMeetingRoles: the roles as the roster and "/MeetingMgr" tell them.
  bool IsHost(TBUserID aUid) override { return IsHostUid(aUid); }
  bool HasReachableHost() override { return m_uidHost != 0 && GetUserByUid(m_uidHost) != nullptr; }
  bool IsRunWithoutHost() override { return m_bHasHost == 0; }
  bool HandedOverTheHostRole(TBUserID aUid) override { return aUid != 0 && aUid == m_uidHostGrantor; }
  bool IsPresenter(TBUserID aUid) override { return IsPresenterUid(aUid); }
  bool IsAssistant(TBUserID aUid) override;
  bool MayAnnotate(TBUserID aUid) override;
  bool IsParticipant(TBUserID aUid) override { return GetUserByUid(aUid) || GetPstnUserByUid(aUid); }
  TBUserID GatewayUid() override { return m_mediaMgr.GetGatewayUid(); }
  // The rules every received record passes, here and in the media manager.
  TBWriterRules& GetWriterRules() { return m_writerRules; }

  // The data exchange's callbacks; the user data is the business object.
  static int32_t OnConfMessage(void* aUserData, uint32_t aHandle, int16_t aType, uint32_t aValue1, uint32_t aValue2,
                               void* aData);
  static int32_t OnRegisteredPathMessage(void* aUserData, uint32_t aHandle, int16_t aType, uint32_t aValue1,
                                         uint32_t aValue2, void* aData);
  static int OnLargeMessage(void* aUserData, const unsigned char* aData, uint32_t aLength, TBUserID aSender);

  int SetHost(CTBUserEx* aUser, int bMyAction);
  int SetPresenter(CTBUserEx* aUser, int bMyAction);
  CMobileAudioVideoMgr& GetMediaMgr() { return m_mediaMgr; }

 protected:
  // The meeting tree as the engine writes and asks it: one update, and whether a path exists.
  virtual int _SendResourceUpdate(uint8_t aDataType, uint8_t aAction, uint8_t aAttrib, const std::string& aPath,
                                  const std::string& aUid, uint32_t aParamDw, uint32_t aParamDw2, uint32_t aParamDw3,
                                  const void* aBlock, uint32_t aBlockLength);
  virtual bool PathExists(const std::string& aPath);
  // One control message onto the network: to the target, or to everybody without one.
  virtual int SendPdu(CTBPduSwstpMsgData& aPdu, const CTBUserEx* aTarget);

 private:
  // Joining and leaving.
  void _InitMoudle();
  void _Init();
  void _UnInit();
  void FreeRoster();
  int SdempInit(int bInit);
  void LoadConfiguration();
  void ApplyRoleWeights(const std::string& aText);
  uint32_t JoinMeeting();
  void OnMeetingJoined(uint32_t aResult, uint32_t aCount, const sdemp_update_record* aItems);
  int OnMeetingLeft(uint32_t aReason, int bFromServer);
  void OnMeetingFirstReady();
  uint32_t FirstReadyControlBits();
  // Action 3 when the path exists, else 1.
  uint8_t ModifyOrCreate(const std::string& aPath);
  void RecheckVideoRequests();

  // Dispatch.
  // The records of an update whose writers may make their changes, in order; standing ones stood
  // on the tree when this client joined.
  std::vector<sdemp_update_record> AllowedRecords(uint32_t aCount, const sdemp_update_record* aItems, bool aStanding);
  // A host record named a new host: who wrote it, and the meeting's first host.
  void RememberHostChange(TBUserID aNewHost, TBUserID aWriter);
  void OnRosterUpdate(uint32_t aCount, const sdemp_update_record* aItems);
  void OnRecvResourceUpdate_MeetingMgr(uint32_t aCount, const sdemp_update_record* aItems);
  void OnRecvCallRollItem(const sdemp_update_record& aItem);
  // The CDN request changed: who wrote what stands now.
  void OnRecvCdnRequest(const sdemp_update_record& aItem);
  void OnHostVideoSubscribe(uint8_t aAction);
  int OnClientData(const unsigned char* aData, uint32_t aLength);
  void OnMeetingMsgFromPeer(const unsigned char* aData, uint32_t aLength, TBUserID aSender);
  // Whether the roster says the sender holds a role that may send this control message.
  bool SenderMaySend(int32_t aMsg, TBUserID aSender, int32_t aParam1);
  void SetMyChannelStatusBit(int32_t aChannel, uint32_t aBit, bool aSet);
  void SetMyStatusBit(uint32_t aBit, bool aSet);

  // Roster.
  void BuildMyRosterPdu(CTBPduRoster& aPdu, bool aWithResolution);
  int SendCreateMyRosterData();
  int SendModifyMyRosterData();
  // What the capture threads may send, taken from the own record on the main thread.
  void RefreshMediaSendGates();
  void ApplyRolePermissions();
  bool ReadRoster(const unsigned char* aData, uint32_t aLength, CTBUserEx& aUser);
  static int AddUserVideo(CTBUserEx& aUser, const ROSTER_VIDEO_STATUS_EX& aChannel);
  void _OnRosterCreate(const unsigned char* aData, uint32_t aLength);
  void _OnUserJoin(CTBUserEx* aNew, const CTBUserEx& aReceived);
  void _OnPstnUserJoin(CTBUserEx* aNew, const CTBUserEx& aReceived);
  void _OnRosterReplace(const unsigned char* aData, uint32_t aLength);
  void _OnUserReplace(const CTBUserEx& aReceived);
  void _OnPstnUserReplace(const CTBUserEx& aReceived);
  // aRestoreBound: a bound telephone participant comes back into the roster as its own
  // participant; not when the whole meeting is left.
  int _OnRosterDestroy(TBUserID aUid, bool bCloseConference, bool aRestoreBound = true);
  // After the meeting is left: the telephone participants still held (bound ones) go as well.
  void DropPstnUsers();
  void _OnPstnUserDestroy(CTBUserEx* aPstn, bool bLocal);
  CTBUserEx* FindUnboundComputerUser(const std::string& aBindKey);
  CTBUserEx* FindUnboundPstnUser(const std::string& aBindKey);
  CTBUserEx* FindBinderOf(const CTBUserEx* aPstn);
  void AddToUsers(CTBUserEx* aUser);
  void AddToPstnUsers(CTBUserEx* aUser);
  void RemoveFromUsers(const CTBUserEx* aUser);
  void RemoveFromPstnUsers(const CTBUserEx* aUser);
  bool IsOwned(const CTBUserEx* aUser) const { return aUser && aUser != &m_myUser; }

  // Status and permissions.
  void OnMyStatusChanged(uint32_t aOld, uint32_t aNew);
  void SetMyPermissionExactly(uint32_t aTarget);
  void OnUserPermissionChanged(CTBUserEx* aUser, uint32_t aNew);
  void OnUserStatusChanged(CTBUserEx* aUser, uint32_t aNew);
  void OnUserChannelsChanged(CTBUserEx* aUser, const CTBUserEx& aReceived);
  void OnUserVideoOn(CTBUserEx* aUser, uint8_t aDevType, int32_t aChannel);
  void OnUserVideoOff(CTBUserEx* aUser, uint8_t aDevType, int32_t aChannel, bool aLeft);

  // Host, presenter and options.
  int ModifyGlobalPermission(uint32_t aRemove, uint32_t aAdd);
  int _ModifyGlobalOptionResNode(int nAction, int nChangeKind);
  int WriteRoleNode(const char* aPath, const CTBUserEx& aUser);
  void OnRecvModifyHost(TBUserID aUid);
  void OnRecvModifyPresenter(TBUserID aUid);
  void OnRecvModifyASSponsor(TBUserID aUid);
  void OnRecvModifyGlobalOption(const uint8_t* aData, uint32_t aLength, uint8_t aAction, uint32_t nChangeKind);
  void OnRecvModifyGlobalPermission(uint32_t aOld, uint32_t aNew, uint32_t aChanged);
  void OnRecvModifyGlobalControl(uint32_t aOld, uint32_t aNew);
  void OnRecvModifyGlobalPresenterPermission(uint32_t aNew);
  void OnRecvModifyGlobalRoleWeight();
  void SendChangeHostQuery();
  void PublishMyStatusChange(uint32_t aOld);
  void SetMyPrimaryVideoFlag(bool aPrimary);

  // Synchronisation and meeting state.
  int SendCreateConfSynchro(int bConfSynchr);
  int SendCreateConfVideoPrimaryInfo(const TBPrimaryVideoInfo* aInfo);
  int WritePrimaryVideo(const TBPrimaryVideoInfo& aInfo, uint8_t aAction);
  void OnRecvConfSynchrModify(const uint8_t* aData, uint32_t aLength, uint8_t aAction, int bRemote);
  void OnRecvModifyActiveModule(const uint8_t* aData, uint32_t aLength);
  void OnRecvVideoSynchr(const uint8_t* aData, uint32_t aLength);
  void OnRecvModifyPrimaryVideo(const uint8_t* aData, uint32_t aLength);
  void OnRecvModifyMtgStatus(const uint8_t* aData, uint32_t aLength);
  void OnRecvModifyReqIntrctStatus(const uint8_t* aData, uint32_t aLength);
  void OnRecvConfLockScreenModify(const uint8_t* aData, uint32_t aLength, uint8_t aAction);
  void ReplaySynchronisation();

  // Audio and video.
  bool IsWindowsClient() const { return m_myUser.wClientType == 1; }
  void CheckAudioReqQueue(CTBUserEx* aUser);
  void CheckVideoReqQueue(CTBUserEx* aUser, int32_t aChannel);
  void RecheckAudioRequests();
  void AudioStart();
  void EnableVideoChannel(int32_t aChannel);
  void OnMyAudioReqForbidden(uint32_t aLimit);
  void OnMyVideoReqForbidden(int32_t aChannel, uint32_t aLimit);
  void StartUsePstnAudioMode();
  void MyVideoOn(const ROSTER_VIDEO_STATUS_EX& aChannel);
  void MyVideoOff(const ROSTER_VIDEO_STATUS_EX& aChannel);
  int StopMyVideo(int32_t aChannel, int bKeepRequest, bool bForced);
  // Whether the participant's channel is taken (operated 0x4 clear), telling the sink of a change.
  void SetRemoteVideoTaken(CTBUserEx& aUser, int32_t aChannel, bool aTaken);
  // Stop what is on or requested, marked to be opened again once that is possible.
  void StopMyAudioToReopen();
  void StopMyVideoToReopen();
  void PublishMyChannelChange(const ROSTER_VIDEO_STATUS_EX& aChannel, uint32_t aOld);
  void MicrophoneStep();
  void CameraStep(int32_t aChannel);
  int32_t PermissionParam1(uint64_t aModuleBit);
  void ActionLog(const char* aType, const char* aAction, const std::string& aInfo);

  // Roll call.
  void OnRecvCallRoll(TBUserID aCaller, const uint8_t* aData, uint32_t aLength, uint8_t aAction);

  // Messages.
  int SendControlMessage(int32_t aMsg, CTBUserEx* aTarget, int32_t aParam1, int32_t aParam2, int32_t aParam3,
                         const std::string& aText, const char* aLogPrefix);
  bool NeedsGatewayCopy(int32_t aMsg, const CTBUserEx* aTarget);
  void CopyToGateway(CTBPduSwstpMsgData& aPdu, const CTBUserEx* aTarget);

  std::vector<CTBUserEx*> m_vecUsers;
  CTBUserEx m_myUser;
  std::string m_strMyName;
  uint32_t m_nVideoPrimaryChannelId = 1;
  int32_t m_bHasHost = 1;
  std::vector<CTBUserEx*> m_vecPstnUsers;
  // The records of both lists by uid, the local one left out: a meeting of any size finds a
  // participant, and its duplicates, at once.
  std::unordered_map<TBUserID, CTBUserEx*> m_usersByUid;
  std::unordered_map<TBUserID, CTBUserEx*> m_pstnUsersByUid;
  TBUserID m_uidHost = 0;
  TBUserID m_uidPresenter = 0;
  TBUserID m_uidASSponsor = 0;
  // The host before the present one, who handed it the role, until its roster record shows it no
  // longer holds it; 0 for none.
  TBUserID m_uidHostGrantor = 0;
  // The first participant the meeting named its host while this client was in it: the one that may
  // take the role back.
  TBUserID m_uidMeetingHost = 0;
  // The writer of the CDN request that stands, as this client last heard it; 0 for none or unknown.
  TBUserID m_uidCdnWriter = 0;
  TBWriterRules m_writerRules;
  TBGlobalOption m_globalOption;
  uint32_t m_dwAppliedGlobalPermission = 0;
  uint8_t m_roleWeightCfg[16] = {};
  std::string m_strServerIp;
  std::string m_strConfKey;
  uint32_t m_dwAllocateConfID = 0;
  uint32_t m_dwSiteId = 0;
  std::string m_strHeadPortrait;
  std::string m_strSiteName;
  uint32_t m_hConfHandle = 0;
  uint32_t m_bMeetingFirstReady = 0;
  // Written also by the left and disconnected notifications, which may come on the data exchange's worker.
  std::atomic<uint32_t> m_bJoined{0};
  std::atomic<uint32_t> m_dwLeftReason{0};
  std::atomic<uint32_t> m_bLeftPending{0};
  // Read by the voice and video capture threads, which must not read the own record itself while the
  // main thread changes it.
  std::atomic<bool> m_bMyAudioSendable{false};
  std::atomic<bool> m_bMyCameraSendable{false};
  uint32_t m_bIsUserHost = 0;
  TBSYNCINFO m_syncInfo;
  TBVideoLayout m_videoLayout;
  int32_t m_nHardwareClientCount = 0;
  uint32_t m_bHostVideoSubscribe = 0;
  uint32_t m_bFollowPresenter = 0;
  uint32_t m_bVideoReqCheck = 0;
  uint32_t m_bConfSynchr = 0;
  uint32_t m_bLockScreen = 0;
  uint32_t m_bSynchrSuspended = 0;
  uint32_t m_eCs = 0;
  uint64_t m_qwMtgStatusTimestamp = 0;
  uint32_t m_dwReqIntrctStatus = 0;
  TBPrimaryVideoInfo m_primaryVideo;
  uint32_t m_bMultiVideo = 0;
  uint32_t m_dwExtValue = 0;
  int32_t m_nCallRollIndex = 0;
  int32_t m_nPathIndex = 0;
  ITbConfBusinessSink* m_pSink = nullptr;
  ITbConfMobileMediaEvHandler* m_pMediaEvHandler = nullptr;
  void* m_pRecordPlaySink = nullptr;
  ITbConfEduEvHandler* m_pEduEvHandler = nullptr;
  CConfCfg m_confCfg;
  CTbConfWebService m_webService;
  CMobileAudioVideoMgr m_mediaMgr;
  CSendToPeerLargeData m_largeData;
  uint32_t m_nMobileAudioKind = 103;
};
