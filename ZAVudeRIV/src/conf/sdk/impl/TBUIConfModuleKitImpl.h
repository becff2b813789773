#pragma once
// The conference module kit: initialises the conference module for a site, creates, joins,
// rejoins and leaves meetings, and turns the site's results and the engine's events into
// reports to its delegates and work for the feature kits it owns. A meeting's resources are
// released exactly once, whichever way it ends. Main thread only.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "ZAVudeRIV/src/conf/engine/TBSYNCINFO.h"
#include "ZAVudeRIV/src/conf/sdk/TBConfDelegate.h"
#include "ZAVudeRIV/src/conf/sdk/TBConfSetVideoQualityDelegate.h"
#include "ZAVudeRIV/src/conf/sdk/TBUIConfModuleKit.h"
#include "ZAVudeRIV/src/conf/sdk/UIVideoBitrateDelegate.h"
#include "ZAVudeRIV/src/conf/sdk/UIVideoViewOutPutDelegate.h"
#include "ZAVudeRIV/src/conf/sdk/WebConfDelegate.h"
#include "ZAVudeRIV/src/conf/sdk/impl/TBUIAntModuleKitDelegate.h"

class ConfConfigContext;
class ConfContext;
class ConferenceContext;
class ConfJoinContext;
class ConfParseJsonDataModule;
class EDUModule;
class ReportBitrateModule;
class TBAudioModuleKitImpl;
class TBUIAntModuleKitImpl;
class TBUIConfSetModuleKitImpl;
class TBUIConfToolbarModuleKitImpl;
class TBUIConfUserlistModuleKitImpl;
class TBUIVideoModuleKitImpl;
struct TBUserInfo;

class TBUIConfModuleKitImpl : public TBUIConfModuleKit,
                              public WebConfDelegate,
                              public TBConfDelegate,
                              public TBConfSetVideoQualityDelegate,
                              public UIVideoBitrateDelegate,
                              public UIVideoViewOutPutDelegate,
                              public TBUIAntModuleKitDelegate,
                              public std::enable_shared_from_this<TBUIConfModuleKitImpl> {
 public:
  // Kit states.
  enum JoinConfStatus : uint64_t { kIdle = 0, kWebJoining = 1, kWebJoined = 2, kEngineJoining = 3, kInConf = 4, kLeaving = 5 };
  // Causes the kit reports itself, in the local category.
  static constexpr int64_t kEngineJoinNotStarted = 3;
  static constexpr int64_t kKickedOutByHost = 6;
  static constexpr int64_t kOwnLeaveConfirmed = 17;
  static constexpr int64_t kUserLeftWithoutClosing = 23;
  // The engine's reason for a departure the user asked for.
  static constexpr uint32_t kEngineLeftByUser = 40024;
  // The site used when the init command names none.
  static constexpr const char* kDefaultSiteHostSetting = "ZAVudeRIVDefaultSiteHost";
  static constexpr const char* kDefaultSiteHost = "127.0.0.1";
  static std::string defaultSiteHost();
  // Entries of the temporary folder that belong to a meeting and go with the module.
  static bool isConferenceTemporaryEntry(const std::string& aName);

  TBUIConfModuleKitImpl();
  ~TBUIConfModuleKitImpl() override;
  TBUIConfModuleKitImpl(const TBUIConfModuleKitImpl&) = delete;
  TBUIConfModuleKitImpl& operator=(const TBUIConfModuleKitImpl&) = delete;

  int64_t initModule(const std::string& aJson) override;
  int64_t unInitModule() override;
  int64_t createConf(const std::string& aJson) override;
  int64_t joinConf(const std::string& aContent) override;
  int64_t reJoinConf() override;
  int64_t leaveConf(bool aCloseConf) override;
  int64_t setOption(const std::string& aJson) override;

  TBUIConfDelegate* confUIDelegate() const override { return confUIDelegate_; }
  void setConfUIDelegate(TBUIConfDelegate* aDelegate) override { confUIDelegate_ = aDelegate; }
  TBUIConfSYNCDelegate* confUISYNCDelegate() const override { return confSYNCDelegate_; }
  void setConfUISYNCDelegate(TBUIConfSYNCDelegate* aDelegate) override { confSYNCDelegate_ = aDelegate; }
  TBUIConfRoleDelegate* confRoleDelegate() const override { return confRoleDelegate_; }
  void setConfRoleDelegate(TBUIConfRoleDelegate* aDelegate) override { confRoleDelegate_ = aDelegate; }
  TBUIConfTalkModeDelegate* confTalkModeDelegate() const override { return confTalkModeDelegate_; }
  void setConfTalkModeDelegate(TBUIConfTalkModeDelegate* aDelegate) override { confTalkModeDelegate_ = aDelegate; }

  TBUIVideoModuleKit* videoUIModuleKit() const override;
  TBAudioModuleKit* audioModuleKit() const override;
  TBUIAntModuleKitImpl* antUIModuleKit() const { return confUIAnnotateModule_.get(); }
  TBUIConfUserlistModuleKitImpl* confUserlistModuleKit() const { return confUserlistModule_.get(); }
  TBUIConfSetModuleKitImpl* confSetModuleKit() const { return confSetModule_.get(); }
  TBUIConfToolbarModuleKitImpl* confToolBarModuleKit() const { return confToolbarModule_.get(); }

  // The facade's credentials; safe mode holds at the next initModule when either is empty.
  void setAppKey(const std::optional<std::string>& aKey) { appKey_ = aKey; }
  void setAppPwd(const std::optional<std::string>& aPwd) { appPwd_ = aPwd; }
  uint64_t joinConfStatus() const { return joinConfStatus_; }
  bool isSafeMode() const { return bSafeMode_; }
  bool isInitModule() const { return bInitModule_; }
  // The registry of the current initialisation; null outside it.
  ConfContext* confContext() const { return confContext_.get(); }

  // WebConfDelegate
  void WebConf_OnMeetingCreatedSucess(const std::string& aMeetingId) override;
  void WebConf_OnMeetingCreatedFail(int64_t aCode) override;
  void WebConf_OnMeetingJoinSucess_ConfInfo(int64_t aCode, const std::optional<std::string>& aConfInfo) override;
  void WebConf_OnMeetingJoinFail(int64_t aCode) override;

  // TBConfDelegate: engine events, from the sink on the main thread.
  void TbConfSink_OnMeetingJoined_WithRejoin(uint32_t aResult, bool aRejoin) override;
  bool TbConfSink_OnMeetingLeft_WithRejoin(uint32_t aReason, bool aRejoin) override;
  void TbConfSink_OnUserJoined(const std::shared_ptr<TBUserInfo>& aUser) override;
  void TbConfSink_OnUserLeft_WithCloseConf(const std::shared_ptr<TBUserInfo>& aUser, bool aCloseConf) override;
  void OnUserUpdate(const std::shared_ptr<TBUserInfo>& aUser) override;
  void TbConfSink_OnMyKickoutByHost() override;
  void OnMyAudioEnabled() override;
  void OnMyAudioDisabled() override;
  void OnMyVideoEnabled_WithChanel(uint8_t aDevType, int64_t aChannel) override;
  void OnMyVideoDisabled_WithChanel(uint8_t aDevType, int64_t aChannel) override;
  void TbConfSink_OnMyStatusChangedWithOldStatus_NewStatus(uint64_t aOld, uint64_t aNew) override;
  void TbConfSink_OnMyPermissionChangedOldPermission_NewPermission(uint64_t aOld, uint64_t aNew) override;
  void OnMyVideoStatusChanged_Chanel_OldStatus_NewStatus(uint8_t aDevType, int64_t aChannel, uint64_t aOld,
                                                         uint64_t aNew) override;
  void OnUserVideoEnabled_DevType_WithChannel(const std::shared_ptr<TBUserInfo>& aUser, uint8_t aDevType,
                                              int64_t aChannel) override;
  void OnUserVideoDisabled_DevType_WithChannel_Left(const std::shared_ptr<TBUserInfo>& aUser, uint8_t aDevType,
                                                    int64_t aChannel, bool aLeft) override;
  void TbConfSink_OnRecvModifyHostWithOldUid_NewUid(uint16_t aOld, uint16_t aNew) override;
  void TbConfSink_OnRecvModifyPresenterWithOldUid_NewUid_PrimaryChannelID(uint16_t aOld, uint16_t aNew,
                                                                          int64_t aChannel) override;
  void OnRecvModifyGlobalControlWithOld_WithNew(uint64_t aOld, uint64_t aNew) override;
  void OnRecvConfSynchrChanged() override;
  void TbConfSink_OnSyncInfoChanged_OldSyncInfo(const TBSYNCINFO& aNew, const TBSYNCINFO& aOld) override;

  // Feature-kit callbacks.
  void UIVideoBitrate_OnCheckDownBitrateCurrentBitrate_Change_WithScreenMode(uint64_t aKbps, const std::string& aChange,
                                                                            uint64_t aScreenMode) override;
  void UIVideoBitrate_OnCheckUpBitrateChangeBitrate_Width_Height(uint64_t aKbps, uint64_t aWidth,
                                                                 uint64_t aHeight) override;
  void UIVideoViewOutPut_addVideoView(const std::shared_ptr<VideoSupportView>& aView) override;
  void UIVideoViewOutPut_removeVideoView(const std::shared_ptr<VideoSupportView>& aView) override;
  void TBUIAntModuleKitDelegate_DocChanges() override;
  bool TBConfSetVideoQuality_isCaptureRunning() override;
  void TBConfSetVideoQuality_setVideoQuality(unsigned aQuality) override;

  void applicationDidEnterBackground();
  void applicationWillEnterForeground();

  // Whether neither camera nor microphone access is restricted or denied.
  static bool p_mediaAuthorityEstimate();
  // Rejoin is possible after a site refusal unless the code says it cannot help.
  static bool p_webJoinFailureMayRejoin(int64_t aSiteCode);

 private:
  void p_createFeatureKits();
  // A create under way or a meeting not yet ended refuses a new create or join; logged for the caller.
  bool p_meetingUnderWay(const char* aCaller) const;
  void p_preJoinConf();
  void p_joinConf();
  void p_joinConfSucess();
  void p_joinWebConfFailErrorCode_WithReJoin(int64_t aCode, bool aReJoin);
  // The join context's and the kit's state after the engine failed to join or lost the meeting.
  void p_engineFailure_WithReJoin(bool aReJoin);
  void p_joinConfFailErrorCode_WithReJoin(int64_t aCode, bool aReJoin);
  void p_leaveConfErrorCode_WithReJoin(int64_t aCode, bool aReJoin);
  void p_leaveConf(bool aCloseConf);
  void p_releaseResWithReason(int64_t aCode);
  void p_anferExitConf();
  bool p_setOptionParms();
  void p_clearTemporaryFolder();
  void p_releaseFeatureKits();

  std::unique_ptr<ConfContext> confContext_;
  ConfJoinContext* confJoinContext_ = nullptr;
  ConfConfigContext* confConfigContext_ = nullptr;
  ReportBitrateModule* reportBitrateModule_ = nullptr;
  ConferenceContext* context_ = nullptr;
  std::shared_ptr<TBUIAntModuleKitImpl> confUIAnnotateModule_;
  std::shared_ptr<TBUIVideoModuleKitImpl> confUIVideosModule_;
  std::shared_ptr<TBAudioModuleKitImpl> confAudioModuleImpl_;
  std::shared_ptr<TBUIConfSetModuleKitImpl> confSetModule_;
  std::shared_ptr<TBUIConfUserlistModuleKitImpl> confUserlistModule_;
  std::shared_ptr<TBUIConfToolbarModuleKitImpl> confToolbarModule_;
  EDUModule* eduModule_ = nullptr;
  ConfParseJsonDataModule* confParseJsonModule_ = nullptr;
  bool bInitiativeExitConf_ = false;
  bool bHasReleaseRes_ = false;
  bool bInitModule_ = false;
  bool bCreateConf_ = false;
  uint64_t joinConfStatus_ = kIdle;
  bool bSafeMode_ = false;
  TBUIConfDelegate* confUIDelegate_ = nullptr;
  TBUIConfSYNCDelegate* confSYNCDelegate_ = nullptr;
  TBUIConfRoleDelegate* confRoleDelegate_ = nullptr;
  TBUIConfTalkModeDelegate* confTalkModeDelegate_ = nullptr;
  std::optional<std::string> appKey_;
  std::optional<std::string> appPwd_;
};
