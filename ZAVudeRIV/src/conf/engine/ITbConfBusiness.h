#pragma once

#include <cstdint>

#include "ZAVudeRIV/src/conf/engine/CTBUserEx.h"
#include "ZAVudeRIV/src/conf/engine/TBGlobalOption.h"
#include "ZAVudeRIV/src/conf/engine/TBPrimaryVideoInfo.h"
#include "ZAVudeRIV/src/conf/engine/TBSYNCINFO.h"
#include "ZAVudeRIV/src/conf/engine/TBVideoLayout.h"

class ITbConfBusinessSink;
class ITbConfEduEvHandler;
class ITbConfMobileMediaEvHandler;
class ITbConfCfg;
class ITbConfWebService;
class CTBPduSwstpMsgData;
struct VideoStreamHeader;

// Tells the forced stop of a video channel from the plain one of the same argument.
struct TBForcedStop {};

// The conference engine of one meeting as the SDK core drives it, in the order of the interface.
// Results are 0 for success unless an operation says otherwise.
class ITbConfBusiness {
 public:
  virtual ~ITbConfBusiness() = default;

  // Starting, joining and leaving.
  virtual int InitInThread(int bInit, int bHasHost) = 0;
  virtual int RunMainThread() = 0;
  virtual int Terminate() = 0;
  virtual int Init(int bInit, int bMultiVideo, int nClientType, int bHasHost) = 0;
  virtual int UnInit() = 0;
  virtual int GetMultiVideo() = 0;
  virtual void SetSink(ITbConfBusinessSink* aSink) = 0;
  virtual ITbConfBusinessSink* GetSink() = 0;
  virtual void SetMobileMediaEvHandler(ITbConfMobileMediaEvHandler* aHandler) = 0;
  virtual void SetRecordPlaySink(void* aSink) = 0;
  virtual void SetEduEvHandler(ITbConfEduEvHandler* aHandler) = 0;
  virtual void PlaybackHook(const void* aData) = 0;
  virtual int ParseCfgInfo(const char* aJson) = 0;
  virtual ITbConfCfg* GetConfCfg() = 0;
  virtual ITbConfWebService* GetConfWebService() = 0;
  virtual uint32_t JoinMeetingWithName(int bIsUserHost, int aIgnored, const char* aNameUtf8, int aClientType,
                                       uint32_t aStatus, uint32_t aPermission, uint8_t aWeight) = 0;
  virtual uint32_t JoinMeetingWithConfig(int aClientType, const char* aJson) = 0;
  virtual int Register() = 0;
  virtual void HeartBeat() = 0;
  virtual int CheckConfData() = 0;
  virtual int OnReJoinMeeting() = 0;
  virtual int Leave(int bCloseConference) = 0;
  virtual uint32_t GetConfHandle() = 0;
  virtual uint32_t GetSdempConfHandle() = 0;
  virtual uint32_t IsJoined() = 0;

  // The local user and the meeting. The reserved getters hold places of the interface and answer
  // an empty text, null or 0.
  virtual void SetRegUserName(const char* aName) = 0;
  virtual void SetMyName(const char16_t* aName) = 0;
  virtual const char* GetServerIp() = 0;
  virtual const char* GetConfKey() = 0;
  virtual uint32_t GetSiteId() = 0;
  virtual const char* GetSiteName() = 0;
  virtual uint32_t GetConfId() = 0;
  virtual const char* GetMeetingTopic() = 0;
  virtual const char* GetMeetingRealStartTime() = 0;
  virtual const char* GetReservedText1() = 0;
  virtual const char* GetReservedText2() = 0;
  virtual const char* GetLogWsdl() = 0;
  virtual const char* GetReservedText3() = 0;
  virtual const char* GetReservedText4() = 0;
  virtual const char* GetRoomListUrl() = 0;
  virtual TBUserID GetMyUid() = 0;
  virtual const char* GetMySeqID() = 0;
  virtual uint32_t GetMyStatus() = 0;
  virtual uint32_t GetMyPermission() = 0;
  virtual const char* GetMyName() = 0;
  virtual CTBUserEx* GetMyUserInfo() = 0;
  virtual uint32_t GetMyUserId() = 0;
  virtual const char* GetMyRegUserName() = 0;
  virtual void* GetReservedPointer() = 0;
  virtual int GetMyRole() = 0;
  virtual bool IsMeHost() = 0;
  virtual bool IsMePresenter() = 0;
  virtual bool IsMyUid(int aUid) = 0;
  virtual bool IsMySeqID(const char* aSeqID) = 0;
  virtual bool IsHostUid(int aUid) = 0;
  virtual bool IsPresenterUid(int aUid) = 0;
  virtual TBUserID GetHostUid() = 0;
  virtual TBUserID GetPresenterUid() = 0;
  virtual TBUserID GetASSponsorUid() = 0;
  virtual TBUserID GetReservedUid() = 0;
  virtual uint32_t IsUserHost() = 0;
  virtual void SetExtValue(uint32_t aValue) = 0;
  virtual uint32_t GetExtValue() = 0;
  virtual int GetSdempOption(int aOption, uint32_t* aOut, uint32_t aLen) = 0;
  virtual void SetVideoReqCheck(int aCheck) = 0;
  virtual int GetVideoReqCheck() = 0;
  virtual int SetHostVideoSubscribeStatus(int aOn) = 0;
  virtual int GetHostVideoSubscribeStatus() = 0;

  // Synchronisation, meeting state and primary video.
  virtual int SendModifyConfSynchro(int bConfSynchr) = 0;
  virtual uint32_t GetConfSynchr() = 0;
  virtual void SetFollowStatus(int bFollow) = 0;
  virtual int GetFollowStatus() = 0;
  virtual bool IsFollowing() = 0;
  virtual int SetSyncInfo(const TBSYNCINFO* aInfo) = 0;
  virtual const TBSYNCINFO* GetSyncInfo() = 0;
  virtual int NotifySyncInfo(const TBSYNCINFO* aInfo) = 0;
  virtual const uint8_t* GetSyncData() = 0;
  virtual int SendVideoSynchr(const TBVideoLayout* aLayout, const TBVideoLayout* aMosaic) = 0;
  virtual int SendModifyConfVideoPrimaryInfo(const TBPrimaryVideoInfo* aInfo) = 0;
  virtual const TBPrimaryVideoInfo* GetPrimaryVideoInfo() = 0;
  virtual const TBGlobalOption* GetGlobalOption() = 0;

  // The roster.
  virtual uint32_t GetUserCount() = 0;
  virtual CTBUserEx* GetUserByIndex(uint32_t aIndex) = 0;
  virtual CTBUserEx* GetUserByUid(int aUid) = 0;
  virtual CTBUserEx* GetPstnUserByUid(int aUid) = 0;
  virtual CTBUserEx* GetUserBySeqID(const char* aSeqID) = 0;
  virtual CTBUserEx* GetUserByName(const char16_t* aName) = 0;
  virtual int HandUp() = 0;
  virtual int HandDown() = 0;
  virtual int SetMyNickName(const char* aName) = 0;
  virtual int SendModifyMyPermission(uint32_t aRemove, uint32_t aAdd) = 0;

  // Devices, audio and video.
  virtual int SetAudioDevice(int aPresent) = 0;
  virtual int SetSpeakerDevice(int aPresent) = 0;
  virtual int SetVideoDevice(int aInsert, int32_t aChannel, uint8_t aDevType) = 0;
  virtual int SetPrimaryVideoChannel(int32_t aChannel) = 0;
  // 0 stored, 1 no such channel, 2 unchanged.
  virtual int SetVideoResolution(int32_t aChannel, uint16_t aWidth, uint16_t aHeight) = 0;
  virtual int SetAudioDeviceFault(int aFault) = 0;
  virtual int SetVideoDeviceFault(int aFault, int32_t aChannel) = 0;
  virtual int SetAppBackground(int aBackground) = 0;
  virtual int SetTalkMode(int aMode) = 0;
  virtual int ReqAudio() = 0;
  virtual int ReqVideo(int32_t aChannel) = 0;
  virtual int AutoEnableAudio() = 0;
  virtual int AutoEnableVideo(int32_t aChannel) = 0;
  virtual int EnabledAudio() = 0;
  virtual int EnabledVideo(int32_t aChannel) = 0;
  virtual int StopAudio() = 0;
  virtual int StopVideo(int32_t aChannel) = 0;
  virtual int StopAllVideo() = 0;
  virtual int StopAllVideoByNetworkUnstable() = 0;
  virtual int AddMcuVideoChannel(int32_t aChannel) = 0;
  virtual int StopDualStream(int32_t aChannel) = 0;
  // 1 for no user (and, for the acceptance, the local user), else 0.
  virtual int AcceptRemoteVideo(CTBUserEx* aUser, int32_t aChannel) = 0;
  virtual int RejectRemoteVideo(CTBUserEx* aUser, int32_t aChannel) = 0;
  virtual int AcceptRemoteAudio(CTBUserEx* aUser) = 0;
  virtual int RejectRemoteAudio(CTBUserEx* aUser) = 0;
  virtual int SetVideoDeviceType(int32_t aChannel, uint8_t aDevType) = 0;
  virtual int SetVideoScannerChannel(int aOn, int32_t aChannel) = 0;
  virtual void SetMultiVideoMode(int aOn) = 0;
  virtual int RequestServerRecord() = 0;
  virtual int SetMobileAudioKind(uint32_t aKind) = 0;
  // Watching other participants' videos, refused (−1) for a Windows client: by the gateway's
  // transcoding at a bitrate level, by the main stream, or no more.
  virtual int MobileSubsUserVideoBitrate(uint16_t aUid, int32_t aChannel, uint8_t aDevType, int32_t aLevel) = 0;
  virtual int SubscribeUserVideo(uint16_t aUid, int32_t aChannel, uint8_t aDevType) = 0;
  virtual int UnSubscribeUserVideo(uint16_t aUid, int32_t aChannel) = 0;
  // Own media as the modules encode it: sent only while the own audio, respectively the first
  // own camera, is on (0 otherwise); else the media manager's result.
  virtual int SendAudioData(const uint8_t* aData, uint32_t aLength) = 0;
  virtual int SendVideoData(const VideoStreamHeader* aHeader, const uint8_t* aData, uint32_t aLength) = 0;
  // The videos offered to the application; the info is −1 for an index outside them.
  virtual int GetSubscribedVideoCount() = 0;
  virtual int GetSubscribedVideoInfo(uint32_t aIndex, uint16_t* aUid, int32_t* aChannel, char* aName,
                                     uint32_t aSize) = 0;

  // Roles.
  virtual int ChangeHost(CTBUserEx* aUser, int bPassPresenter) = 0;
  virtual int SetPresenter(CTBUserEx* aUser) = 0;
  virtual int SetHost(CTBUserEx* aUser) = 0;
  virtual int TakeBackHost() = 0;
  virtual int TakePresenter() = 0;
  virtual int SetASSponsor(CTBUserEx* aUser) = 0;

  // Statistics and order of the roster.
  virtual int CountMyOnVideos() = 0;
  virtual int CountVideoChannels() = 0;
  virtual int CountActiveVideos(int aLimitKey) = 0;
  virtual int CountActiveAudios(int aLimitKey) = 0;
  virtual uint32_t GetPstnUserCount() = 0;
  virtual int GetMobileUserCount() = 0;
  virtual int GetInteractiveUserCount() = 0;
  virtual int HasAVPermission(uint32_t aPermission) = 0;
  virtual int HasAnyPermission(uint32_t aPermission) = 0;
  virtual int GetUserSortWeight(const CTBUserEx* aUser) = 0;
  virtual int GetUserClassWeight(const CTBUserEx* aUser) = 0;
  virtual int CompareUsers(const CTBUserEx* aFirst, const CTBUserEx* aSecond) = 0;
  virtual int CompareUsersByName(const CTBUserEx* aFirst, const CTBUserEx* aSecond) = 0;
  virtual int CompareUsersByAudio(const CTBUserEx* aFirst, const CTBUserEx* aSecond) = 0;
  virtual int CompareUsersByLevel(const CTBUserEx* aFirst, const CTBUserEx* aSecond) = 0;
  virtual int CompareUsersClass(const CTBUserEx* aFirst, const CTBUserEx* aSecond) = 0;

  // Messages to peers.
  virtual int SendMsgToPeer(int32_t aMsg, CTBUserEx* aTarget, int32_t aParam1, int32_t aParam2, int32_t aParam3,
                            const char* aText) = 0;
  virtual int SendMsgToPeer(CTBPduSwstpMsgData* aPdu) = 0;

  // Bitrate adaptation, once a second: up-stream window, loss and quiet periods, down-stream
  // window, loss and quiet periods, the up-stream step in kbit/s.
  virtual int CheckBitrate(uint32_t aUpWindow, uint32_t aUpLoss, uint32_t aUpQuiet, uint32_t aDownWindow,
                           uint32_t aDownLoss, uint32_t aDownQuiet, uint32_t aUpStep) = 0;
  // The number of video panes the application shows.
  virtual int SetVideoSplitMode(uint32_t aSplit) = 0;

  virtual bool HasHardwareClient() = 0;
  virtual bool HasHardwareTerminal() = 0;
  virtual int SendModifyGlobalPermission(uint32_t aRemove, uint32_t aAdd, int bApplyToAll) = 0;
  virtual int SendModifyGlobalPresenterPermission(uint32_t aRemove, uint32_t aAdd) = 0;
  virtual int SendModifyGlobalControl(uint32_t aRemove, uint32_t aAdd) = 0;
  virtual const char* GetReservedText5() = 0;
  virtual CTBUserEx* GetBindUserBySeqID(const char* aSeqID) = 0;
  virtual int StartUseVoipAudioMode(int aKickBoundPstn) = 0;
  virtual int StopUseVoipAudioMode() = 0;
  virtual int SendModifyMtgStatus(int aState) = 0;
  virtual int SendModifyReqIntrctStatus(uint32_t aStatus) = 0;
  virtual uint32_t GetMtgStatus() = 0;
  virtual uint32_t GetReqIntrctStatus() = 0;
  virtual uint64_t GetMtgStatusTimestamp() = 0;
  virtual int UpgradeToInteractive() = 0;
  virtual int DowngradeToBystander() = 0;
  virtual int SendStartCallRoll(uint32_t aValue) = 0;
  virtual int SendCallRoll(uint32_t aValue) = 0;
  virtual int SendStopCallRoll() = 0;
  virtual int SendCallRollResponse() = 0;
  virtual void SetSynchrSuspended(int aSuspended) = 0;
  virtual int CallCDNGateway() = 0;
  virtual int CallCDNGatewayClose() = 0;
  virtual void ParseJsonUserInfo(const char* aJson) = 0;
  virtual int UnRegister() = 0;
  // The forced stop: the channel is marked stopped by the network and keeps no request.
  virtual int StopVideo(int32_t aChannel, TBForcedStop) = 0;
  virtual int StopAudio(int bKeepRequest) = 0;
  virtual int StopVideo(int32_t aChannel, int bKeepRequest) = 0;
  virtual int StopAllVideo(int bKeepRequest) = 0;
  // The media gateway the meeting announced; 0 while none is connected.
  virtual TBUserID GetGatewayUid() = 0;
};

// The engine's factory.
ITbConfBusiness* CreateTbConfBusiness();
int ReleaseTbConfBusiness(ITbConfBusiness* aBusiness);
