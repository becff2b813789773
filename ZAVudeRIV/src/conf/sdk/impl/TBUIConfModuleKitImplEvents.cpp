// The engine's conference events and the feature kits' callbacks, handed on to the kits, the
// bitrate module and the delegates.
#include "ZAVudeRIV/src/conf/core/confcontrol/ConfContext.h"
#include "ZAVudeRIV/src/conf/core/confcontrol/ConfErrorMsgModule.h"
#include "ZAVudeRIV/src/conf/core/confcontrol/ConferenceContext.h"
#include "ZAVudeRIV/src/conf/core/confcontrol/ReportBitrateModule.h"
#include "ZAVudeRIV/src/conf/core/video/view/VideoSupportView.h"
#include "ZAVudeRIV/src/conf/sdk/TBUIConfDelegate.h"
#include "ZAVudeRIV/src/conf/sdk/TBUIConfRoleDelegate.h"
#include "ZAVudeRIV/src/conf/sdk/TBUIConfSYNCDelegate.h"
#include "ZAVudeRIV/src/conf/sdk/TBUIConfTalkModeDelegate.h"
#include "ZAVudeRIV/src/conf/sdk/impl/TBAudioModuleKitImpl.h"
#include "ZAVudeRIV/src/conf/sdk/impl/TBUIAntModuleKitImpl.h"
#include "ZAVudeRIV/src/conf/sdk/impl/TBUIConfModuleKitImpl.h"
#include "ZAVudeRIV/src/conf/sdk/impl/TBUIConfToolbarModuleKitImpl.h"
#include "ZAVudeRIV/src/conf/sdk/impl/TBUIVideoModuleKitImpl.h"
#include "oskit/foundation/Logger.h"
#include "oskit/foundation/NotificationCenter.h"

namespace {

// Both bits are tested against the masks the engine sends, the first against a permission mask and
// the second against a global control mask. They belong to different events, so a value from one
// must not be tested with the other's bit.
constexpr uint64_t kConfEventAnnotationPermission = 0x4;
constexpr uint64_t kConfEventTalkModeControl = 0x10;

}  // namespace

// A result of 0 is the one success value, and it takes the success path even when the join was a
// rejoin. Any other result is reported in the SDEMP category, with the rejoin flag deciding
// whether the meeting is kept for another attempt or given up.
void TBUIConfModuleKitImpl::TbConfSink_OnMeetingJoined_WithRejoin(uint32_t aResult, bool aRejoin) {
  OSKIT_LOG_INFO("%s, result=%u, rejoin=%d", __func__, aResult, aRejoin);
  // The bitrate module hears the join before a failure releases the meeting.
  reportBitrateModule_->TbConfSink_OnMeetingJoined_WithRejoin(aResult, aRejoin);
  if (aResult == 0) {
    p_joinConfSucess();
    return;
  }
  if (aRejoin) {
    OSKIT_LOG_INFO("%s, can rejion conf", __func__);
  } else {
    // Without a rejoin the meeting is left before the failure is reported, because the report
    // below ends in the release of its resources. With a rejoin this step is skipped, and the join
    // context is told of the failed attempt instead.
    p_leaveConf(false);
  }
  p_joinConfFailErrorCode_WithReJoin(ConfErrorMsgModule::errorCode(ConfErrorMsgModule::Category::SDEMP, aResult), aRejoin);
}

bool TBUIConfModuleKitImpl::TbConfSink_OnMeetingLeft_WithRejoin(uint32_t aReason, bool aRejoin) {
  // A meeting lost while the kit's own leave waits for the engine is not joined again: the leave is
  // over, and the kit is free for the next meeting at once.
  if (bInitiativeExitConf_) aRejoin = false;
  // Three cases meet here. A rejoin keeps the meeting, a loss the kit did not ask for is left now,
  // and a departure the kit itself started has nothing more to leave, so p_leaveConf is not called
  // for it.
  if (aRejoin) {
    OSKIT_LOG_INFO("%s, can rejion conf", __func__);
  } else if (!bInitiativeExitConf_) {
    p_leaveConf(false);
  }
  // The local code is used only when both conditions hold. With bInitiativeExitConf_ set and
  // reason 40024 the report carries APP code 17, while the same reason without the flag, or
  // another reason with it, is passed on in the SDEMP category.
  const int64_t code = bInitiativeExitConf_ && aReason == kEngineLeftByUser
                           ? ConfErrorMsgModule::errorCode(ConfErrorMsgModule::Category::APP, kOwnLeaveConfirmed)
                           : ConfErrorMsgModule::errorCode(ConfErrorMsgModule::Category::SDEMP, aReason);
  p_leaveConfErrorCode_WithReJoin(code, aRejoin);
  // The video kit hears of the departure last, whether or not a rejoin follows. The pointer is
  // tested at this point because the delegate, and without a rejoin the release too, have run
  // since the event arrived.
  if (confUIVideosModule_) confUIVideosModule_->TbConfSink_OnMeetingLeft();
  return true;
}

// The delegate hears first and receives the user as it came, null included. The video kit needs
// the name out of the record, so a null user stops there.
void TBUIConfModuleKitImpl::TbConfSink_OnUserJoined(const std::shared_ptr<TBUserInfo>& aUser) {
  if (confUIDelegate_ != nullptr) confUIDelegate_->TbConfNotification_OnUserJoined(aUser);
  if (confUIVideosModule_ && aUser) confUIVideosModule_->TbConfSink_OnUserJoined_DisplayName(aUser, aUser->name);
}

// The close flag is not used: a departure is reported the same way whether or not the meeting was
// to be closed with it.
void TBUIConfModuleKitImpl::TbConfSink_OnUserLeft_WithCloseConf(const std::shared_ptr<TBUserInfo>& aUser, bool) {
  if (confUIDelegate_ != nullptr) confUIDelegate_->TbConfNotification_OnUserLeft(aUser);
  if (confUIVideosModule_ && aUser) confUIVideosModule_->TbConfSink_OnUserLeft_DisplayName(aUser, aUser->name);
}

void TBUIConfModuleKitImpl::OnUserUpdate(const std::shared_ptr<TBUserInfo>& aUser) {
  if (confUIDelegate_ != nullptr) confUIDelegate_->TbConfNotification_OnUserUpdate(aUser);
}

// Being removed by the host is final, so the rejoin flag is fixed to false. The status goes to
// idle, the delegate hears a departure with APP code 6, and the resources are released, in that
// order.
void TBUIConfModuleKitImpl::TbConfSink_OnMyKickoutByHost() {
  p_leaveConf(false);
  p_leaveConfErrorCode_WithReJoin(ConfErrorMsgModule::errorCode(ConfErrorMsgModule::Category::APP, kKickedOutByHost), false);
}

// In the four events for the own microphone and camera the feature kit is optional, but the
// bitrate module is called without a test. They must therefore arrive only while
// reportBitrateModule_ is set.
void TBUIConfModuleKitImpl::OnMyAudioEnabled() {
  if (confAudioModuleImpl_) confAudioModuleImpl_->OnMyAudioEnabled();
  reportBitrateModule_->OnMyAudioEnabled();
}

void TBUIConfModuleKitImpl::OnMyAudioDisabled() {
  if (confAudioModuleImpl_) confAudioModuleImpl_->OnMyAudioDisabled();
  reportBitrateModule_->OnMyAudioDisabled();
}

void TBUIConfModuleKitImpl::OnMyVideoEnabled_WithChanel(uint8_t aDevType, int64_t aChannel) {
  if (confUIVideosModule_) confUIVideosModule_->OnMyVideoEnabled_WithChanel(aDevType, aChannel);
  reportBitrateModule_->OnMyVideoEnabled_WithChanel(aDevType, aChannel);
}

void TBUIConfModuleKitImpl::OnMyVideoDisabled_WithChanel(uint8_t aDevType, int64_t aChannel) {
  if (confUIVideosModule_) confUIVideosModule_->OnMyVideoDisabled_WithChanel(aDevType, aChannel);
  reportBitrateModule_->OnMyVideoDisabled_WithChanel(aDevType, aChannel);
}

void TBUIConfModuleKitImpl::TbConfSink_OnMyStatusChangedWithOldStatus_NewStatus(uint64_t aOld, uint64_t aNew) {
  if (confToolbarModule_) {
    // The toolbar kit takes 32-bit masks, so just the low 32 bits of the engine's 64-bit values
    // reach it. A flag above bit 31 would be lost here.
    confToolbarModule_->TbConfSink_OnMyStatusChangedWithOldStatus_NewStatus(static_cast<uint32_t>(aOld),
                                                                             static_cast<uint32_t>(aNew));
  }
}

void TBUIConfModuleKitImpl::TbConfSink_OnMyPermissionChangedOldPermission_NewPermission(uint64_t aOld,
                                                                                        uint64_t aNew) {
  // The exclusive or leaves the bits that differ, so the annotation kit is called only when its
  // own bit flips. Going from 0x10 to 0x14 differs in 0x4 and grants the permission; going from
  // 0x4 to 0x14 differs in 0x10 and leaves the kit alone.
  if (((aOld ^ aNew) & kConfEventAnnotationPermission) != 0 && confUIAnnotateModule_) {
    confUIAnnotateModule_->setAntPermisson((aNew & kConfEventAnnotationPermission) != 0);
  }
  // The toolbar kit gets both full masks on every change, not just on a change of the annotation
  // bit, and it hears after the annotation kit has taken its new permission.
  if (confToolbarModule_) {
    confToolbarModule_->TbConfSink_OnMyPermissionChangedOldPermission_NewPermission(static_cast<uint32_t>(aOld),
                                                                                     static_cast<uint32_t>(aNew));
  }
}

// The video kit receives the channel and the status values at full width, while the toolbar kit
// gets them cut to 32 bits. The video kit comes first, so its state is already updated when the
// toolbar reacts.
void TBUIConfModuleKitImpl::OnMyVideoStatusChanged_Chanel_OldStatus_NewStatus(uint8_t aDevType, int64_t aChannel,
                                                                               uint64_t aOld, uint64_t aNew) {
  if (confUIVideosModule_) {
    confUIVideosModule_->OnMyVideoStatusChanged_Chanel_OldStatus_NewStatus(aDevType, aChannel, aOld, aNew);
  }
  if (confToolbarModule_) {
    confToolbarModule_->TbConfSink_OnMyVideoStatusChanged_Chanel_OldStatus_NewStatus(
        aDevType, static_cast<int32_t>(aChannel), static_cast<uint32_t>(aOld), static_cast<uint32_t>(aNew));
  }
}

void TBUIConfModuleKitImpl::OnUserVideoEnabled_DevType_WithChannel(const std::shared_ptr<TBUserInfo>& aUser,
                                                                   uint8_t aDevType, int64_t aChannel) {
  if (confUIVideosModule_) confUIVideosModule_->OnUserVideoEnabled_DevType_WithChannel(aUser, aDevType, aChannel);
}

// The last parameter, whether the user has left, is dropped: the video kit handles a camera
// switched off and a camera gone with its user alike.
void TBUIConfModuleKitImpl::OnUserVideoDisabled_DevType_WithChannel_Left(const std::shared_ptr<TBUserInfo>& aUser,
                                                                         uint8_t aDevType, int64_t aChannel, bool) {
  if (confUIVideosModule_) confUIVideosModule_->OnUserVideoDisabled_DevType_WithChannel(aUser, aDevType, aChannel);
}

// Observers of the notification run first, then the toolbar kit, then the role delegate. The
// notification carries no ids here, so a receiver that needs the old and new host has to use the
// delegate.
void TBUIConfModuleKitImpl::TbConfSink_OnRecvModifyHostWithOldUid_NewUid(uint16_t aOld, uint16_t aNew) {
  oskit::NotificationCenter::defaultCenter().post("notification_hostchanged");
  if (confToolbarModule_) confToolbarModule_->TbConfSink_OnRecvModifyHostWithOldUid_NewUid(aOld, aNew);
  if (confRoleDelegate_ != nullptr) confRoleDelegate_->TbConfRole_OnRecvModifyHost_NewHost(aOld, aNew);
}

// The primary channel goes to the toolbar kit alone, narrowed to 32 bits; the role delegate is
// told just the two ids.
void TBUIConfModuleKitImpl::TbConfSink_OnRecvModifyPresenterWithOldUid_NewUid_PrimaryChannelID(uint16_t aOld,
                                                                                               uint16_t aNew,
                                                                                               int64_t aChannel) {
  oskit::NotificationCenter::defaultCenter().post("notification_presenterchanged");
  if (confToolbarModule_) {
    confToolbarModule_->TbConfSink_OnRecvModifyPresenterWithOldUid_NewUid_PrimaryChannelID(
        aOld, aNew, static_cast<int32_t>(aChannel));
  }
  if (confRoleDelegate_ != nullptr) confRoleDelegate_->TbConfRole_OnRecvModifyPresenter_NewUid(aOld, aNew);
}

void TBUIConfModuleKitImpl::OnRecvModifyGlobalControlWithOld_WithNew(uint64_t, uint64_t aNew) {
  // The test looks at the new mask only and does not compare it with the old one. A change from
  // 0x10 to 0x14 therefore reports talk mode 1 again, although the bit was already set.
  if ((aNew & kConfEventTalkModeControl) != 0 && confTalkModeDelegate_ != nullptr) {
    confTalkModeDelegate_->TbConfTalkMode_OnRecvTalkMode(1);
  }
}

void TBUIConfModuleKitImpl::OnRecvConfSynchrChanged() {
  oskit::NotificationCenter::defaultCenter().post("notification_confsyncchanged");
  ITbConfBusiness* engine = context_ != nullptr ? context_->getConfBsl() : nullptr;
  // Without an engine, or with synchronisation off, the notification is all that happens. The
  // stored sync info keeps its last value, which becomes the old info of the next change that is
  // taken over.
  if (engine == nullptr || engine->GetConfSynchr() == 0) return;
  const TBSYNCINFO* presenter = engine->GetSyncInfo();
  // When the engine has no sync info, a value-initialised record stands in, so the receivers
  // always get a valid object. The data is copied, which keeps it independent of the engine's own
  // record during the calls below.
  const TBSYNCINFO newInfo = presenter != nullptr ? *presenter : TBSYNCINFO{};
  // The old info has to be copied before setMySyncInfo replaces it; in the other order both
  // arguments of the call below would hold the new state.
  const TBSYNCINFO oldInfo = context_->mySyncInfo();
  context_->setMySyncInfo(newInfo);
  TbConfSink_OnSyncInfoChanged_OldSyncInfo(newInfo, oldInfo);
}

void TBUIConfModuleKitImpl::TbConfSink_OnSyncInfoChanged_OldSyncInfo(const TBSYNCINFO& aNew, const TBSYNCINFO& aOld) {
  if (confUIVideosModule_) {
    // The annotation status is read before the annotation kit processes this change, so the video
    // kit learns the status that held until now. Without an annotation kit it counts as not
    // annotating.
    const bool annotating = confUIAnnotateModule_ && confUIAnnotateModule_->isAsAntStatus();
    confUIVideosModule_->TbConfSink_OnSyncInfoChanged_OldSyncInfo_ASStatus(aNew, aOld, annotating);
  }
  if (confUIAnnotateModule_) confUIAnnotateModule_->TbAntSink_OnSyncInfoChanged_OldSyncInfo(aNew, aOld);
  if (confSYNCDelegate_ != nullptr && context_ != nullptr) {
    ITbConfBusiness* engine = context_->getConfBsl();
    // Synchronisation is asked of the engine again instead of being assumed, because this method
    // can also be called directly as an event. A missing engine is reported as not synchronised.
    const bool synchr = engine != nullptr && engine->GetConfSynchr() != 0;
    // The last argument tells the delegate that no document is open: it is true for a document
    // count of 0.
    confSYNCDelegate_->TbConfNotification_showModule_hasSynchr_closeAllDocs(aNew.nModuleType, synchr,
                                                                            context_->docCount() == 0);
  }
}

void TBUIConfModuleKitImpl::UIVideoBitrate_OnCheckDownBitrateCurrentBitrate_Change_WithScreenMode(
    uint64_t aKbps, const std::string& aChange, uint64_t aScreenMode) {
  // A bitrate check comes from the video side and not from an engine event, so it may arrive when
  // no bitrate module is set. It is then dropped.
  if (reportBitrateModule_ != nullptr) {
    reportBitrateModule_->TbConfMobileMediaEv_OnCheckDownBitrateCurrentBitrate_Change_WithScreenMode(aKbps, aChange,
                                                                                                     aScreenMode);
  }
}

void TBUIConfModuleKitImpl::UIVideoBitrate_OnCheckUpBitrateChangeBitrate_Width_Height(uint64_t aKbps, uint64_t aWidth,
                                                                                      uint64_t aHeight) {
  if (reportBitrateModule_ != nullptr) {
    reportBitrateModule_->TbConfMobileMediaEv_OnCheckUpBitrateChangeBitrate_Width_Height(aKbps, aWidth, aHeight);
  }
}

// Video views are forwarded to the annotation kit as they are added and removed. Without that kit
// the calls do nothing, and a view added in the meantime is not remembered here.
void TBUIConfModuleKitImpl::UIVideoViewOutPut_addVideoView(const std::shared_ptr<VideoSupportView>& aView) {
  if (confUIAnnotateModule_) confUIAnnotateModule_->addVideoView(aView);
}

void TBUIConfModuleKitImpl::UIVideoViewOutPut_removeVideoView(const std::shared_ptr<VideoSupportView>& aView) {
  if (confUIAnnotateModule_) confUIAnnotateModule_->removeVideoView(aView);
}

void TBUIConfModuleKitImpl::TBUIAntModuleKitDelegate_DocChanges() {
  if (confToolbarModule_) confToolbarModule_->TBUIAntModuleKitDelegate_DocChanges();
}

// With no video kit the answer is false, the same as for a camera that is not capturing.
bool TBUIConfModuleKitImpl::TBConfSetVideoQuality_isCaptureRunning() {
  return confUIVideosModule_ && confUIVideosModule_->isCaptureRunning();
}

// Quality 0 becomes class 3, 1 becomes 4 and 2 becomes 5. A larger value is ignored and leaves the
// current setting in place.
void TBUIConfModuleKitImpl::TBConfSetVideoQuality_setVideoQuality(unsigned aQuality) {
  // Low, medium and high are bitrate classes 3 to 5 of the own camera.
  if (aQuality > 2 || !confUIVideosModule_) return;
  confUIVideosModule_->setVideoCaputreConfig_BitrateType(1, 3 + aQuality);
}

void TBUIConfModuleKitImpl::applicationDidEnterBackground() {
  // Only a running meeting is forwarded. During a rejoin the status is kEngineJoining, so the kits
  // are not called then either.
  if (joinConfStatus_ != kInConf) {
    OSKIT_LOG_INFO("%s, not join conf", __func__);
    return;
  }
  if (confUIAnnotateModule_) confUIAnnotateModule_->applicationDidEnterBackground();
  if (confUIVideosModule_) confUIVideosModule_->applicationDidEnterBackground();
}

void TBUIConfModuleKitImpl::applicationWillEnterForeground() {
  // The status is tested afresh and not remembered from the move to the background, so a meeting
  // that ended in between does not wake the kits.
  if (joinConfStatus_ != kInConf) {
    OSKIT_LOG_INFO("%s, not join conf", __func__);
    return;
  }
  if (confUIAnnotateModule_) confUIAnnotateModule_->applicationWillEnterForeground();
  if (confUIVideosModule_) confUIVideosModule_->applicationWillEnterForeground();
}
