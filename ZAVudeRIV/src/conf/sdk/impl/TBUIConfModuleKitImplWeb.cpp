// The site's results, the engine join step and the reports of a join's outcome.
#include <unordered_set>

#include "ZAVudeRIV/src/conf/core/confcontrol/ConfContext.h"
#include "ZAVudeRIV/src/conf/core/confcontrol/ConfErrorMsgModule.h"
#include "ZAVudeRIV/src/conf/core/confcontrol/ConfJoinContext.h"
#include "ZAVudeRIV/src/conf/core/confcontrol/ConfLogMasking.h"
#include "ZAVudeRIV/src/conf/core/confcontrol/ConferenceContext.h"
#include "ZAVudeRIV/src/conf/core/confcontrol/EDUModule.h"
#include "ZAVudeRIV/src/conf/core/confcontrol/TBUserInfo.h"
#include "ZAVudeRIV/src/conf/sdk/TBUIConfDelegate.h"
#include "ZAVudeRIV/src/conf/sdk/TBUIConfRoleDelegate.h"
#include "ZAVudeRIV/src/conf/sdk/impl/TBAudioModuleKitImpl.h"
#include "ZAVudeRIV/src/conf/sdk/impl/TBUIAntModuleKitImpl.h"
#include "ZAVudeRIV/src/conf/sdk/impl/TBUIConfModuleKitImpl.h"
#include "ZAVudeRIV/src/conf/sdk/impl/TBUIConfUserlistModuleKitImpl.h"
#include "ZAVudeRIV/src/conf/sdk/impl/TBUIVideoModuleKitImpl.h"
#include "oskit/foundation/JsonText.h"
#include "oskit/foundation/Logger.h"

// This takes the site's raw code, before it is mapped to a reported one. The range includes both
// ends: 50301 and 50308 rule a rejoin out, while 50309 and 50005 allow it. An unknown code counts
// as one that may be retried.
bool TBUIConfModuleKitImpl::p_webJoinFailureMayRejoin(int64_t aSiteCode) {
  static const std::unordered_set<int64_t> final = {50004, 50008, 50009, 50010, 50011};
  return final.count(aSiteCode) == 0 && !(aSiteCode >= 50301 && aSiteCode <= 50308);
}

// Both flags are settled before the delegate is called, so a delegate that joins from inside the
// callback finds the create finished. This holds without a delegate too, since the early return
// comes after them.
void TBUIConfModuleKitImpl::WebConf_OnMeetingCreatedSucess(const std::string& aMeetingId) {
  bCreateConf_ = false;
  // Creating holds nothing of the meeting: only the join that follows does.
  bHasReleaseRes_ = true;
  if (confUIDelegate_ == nullptr) return;
  const TbJoinConfInfo& info = confJoinContext_->tbjoinConfInfo();
  Json::Value command(Json::objectValue);
  // The meeting id is always in the command. The other fields come from the join context's stored
  // info and are added only when set, so an absent key means no value and differs from an empty
  // string.
  command["meetingId"] = aMeetingId;
  if (info.meetingPassword) command["meetingPassword"] = *info.meetingPassword;
  if (info.meetingTopic) command["meetingTopic"] = *info.meetingTopic;
  if (info.meetingHostPwd) command["meetingHostPwd"] = *info.meetingHostPwd;
  if (info.meetingCreatConfDN) command["createconf_displayname"] = *info.meetingCreatConfDN;
  const std::string joinCommand = oskit::JsonText::write(command);
  // The command can contain the meeting and host passwords, so the log gets a masked copy while
  // the delegate gets the full text.
  OSKIT_LOG_INFO("%s,json=%s", __func__, ConfLogMasking::maskedCommand(joinCommand).c_str());
  confUIDelegate_->TbConfNotification_OnMeetingCreatedErrorCode_WithErrorMsg_WithJoinCmd(0, "", joinCommand);
}

void TBUIConfModuleKitImpl::WebConf_OnMeetingCreatedFail(int64_t aCode) {
  // The join context is reset before the delegate hears of the failure. The command argument stays
  // empty because there is no meeting to join.
  confJoinContext_->leaveConf();
  if (confUIDelegate_ != nullptr) {
    confUIDelegate_->TbConfNotification_OnMeetingCreatedErrorCode_WithErrorMsg_WithJoinCmd(
        ConfErrorMsgModule::errorCode(ConfErrorMsgModule::Category::WEBS, aCode), "", "");
  }
  bCreateConf_ = false;
  // A refused create joined nothing.
  bHasReleaseRes_ = true;
}

// The site's code is only logged; success is already decided by this callback being chosen. The
// status and the meeting info go out before the engine join starts, so the delegate has the info
// ahead of any join result.
void TBUIConfModuleKitImpl::WebConf_OnMeetingJoinSucess_ConfInfo(int64_t aCode,
                                                                 const std::optional<std::string>& aConfInfo) {
  joinConfStatus_ = kWebJoined;
  if (confUIDelegate_ != nullptr && aConfInfo) confUIDelegate_->TbConfNotification_OnMeetingInfo(*aConfInfo);
  OSKIT_LOG_INFO("%s,join conf sucess, result,%lld", __func__, static_cast<long long>(aCode));
  p_joinConf();
  // The engine join step may have ended the meeting and cleared the delegates.
  if (confRoleDelegate_ != nullptr && confUserlistModule_) {
    if (std::shared_ptr<TBUserInfo> own = confUserlistModule_->ownUserInfo()) {
      confRoleDelegate_->TbConfRole_OnRecvSelf(own->uid);
    }
  }
}

void TBUIConfModuleKitImpl::WebConf_OnMeetingJoinFail(int64_t aCode) {
  // The raw code is used twice: mapped into the WEBS category for the report, and unmapped for the
  // rejoin decision, which knows only site numbers.
  p_joinWebConfFailErrorCode_WithReJoin(ConfErrorMsgModule::errorCode(ConfErrorMsgModule::Category::WEBS, aCode),
                                        p_webJoinFailureMayRejoin(aCode));
}

void TBUIConfModuleKitImpl::p_joinConf() {
  // The own user's record takes the join info before the engine starts. The user list kit is used
  // without a test here, so it must exist whenever a site join succeeds.
  confUserlistModule_->modifyselfUserInfo(confJoinContext_->tbjoinConfInfo());
  // The sinks are set before the join starts, so that its first events already have a receiver.
  // The kit and the user list, video and audio kits are passed as raw pointers, which keep nothing
  // alive: they must outlast the join context's use of them.
  confJoinContext_->setConfSink(this);
  confJoinContext_->setUserListSink(confUserlistModule_.get());
  if (confUIAnnotateModule_) confJoinContext_->setAntSink(confUIAnnotateModule_);
  if (confUIVideosModule_) confJoinContext_->setAVSink(confUIVideosModule_.get());
  if (confAudioModuleImpl_) confJoinContext_->setAudioSink(confAudioModuleImpl_.get());
  if (eduModule_ != nullptr) confJoinContext_->setEDUSink(eduModule_);
  // A value below 1 means that the engine did not start joining. No engine event can be relied on
  // to report that, so the kit leaves, reports APP code 3 without a rejoin and stops here.
  if (confJoinContext_->joinConfByService() < 1) {
    p_leaveConf(false);
    p_joinConfFailErrorCode_WithReJoin(ConfErrorMsgModule::errorCode(ConfErrorMsgModule::Category::APP, kEngineJoinNotStarted), false);
    return;
  }
  confUserlistModule_->modifyselfCount();
  if (eduModule_ != nullptr) {
    // The student list may arrive after the meeting has ended or the kit is gone. The weak pointer
    // does not prolong the kit's life, and the user list kit is tested again on arrival. It needs
    // the kit to be owned by a shared_ptr; otherwise the lock fails and the list is dropped.
    std::weak_ptr<TBUIConfModuleKitImpl> weakSelf = weak_from_this();
    eduModule_->parseInviteStudents_InviteStudentCallback(
        context_->eduGetRoomListUrl(), [weakSelf](const std::vector<std::shared_ptr<TBUserInfo>>* aStudents) {
          std::shared_ptr<TBUIConfModuleKitImpl> self = weakSelf.lock();
          if (self && self->confUserlistModule_) self->confUserlistModule_->edu_addInviteStuends(aStudents);
        });
  }
}

void TBUIConfModuleKitImpl::p_joinConfSucess() {
  // The status is set first, so the options and the delegate's callback already see a running
  // meeting.
  joinConfStatus_ = kInConf;
  p_setOptionParms();
  if (confUIDelegate_ != nullptr) {
    // The rejoin argument says whether another attempt is possible, not whether this join was one,
    // so it is false on success.
    confUIDelegate_->TbConfNotification_OnMeetingJoinedErrorCode_WithErrorMsg_WithReJoin(0, "", false);
  }
  if (confUIVideosModule_) {
    std::shared_ptr<TBUserInfo> own = confUserlistModule_->ownUserInfo();
    // Without an own user record the video kit still hears of the join, with uid 0 and an empty
    // name.
    confUIVideosModule_->TbConfSink_OnMeetingJoined_DisplayName(own ? own->uid : 0, own ? own->name : std::string());
  }
}

void TBUIConfModuleKitImpl::p_joinWebConfFailErrorCode_WithReJoin(int64_t aCode, bool aReJoin) {
  // A refusal that may be retried keeps the meeting's resources and leaves joinConfStatus_ as it
  // was. Code 50005 goes this way, while 50009 resets the context, sets idle and releases at the
  // end.
  if (aReJoin) {
    confJoinContext_->joinWebConfFail();
  } else {
    confJoinContext_->leaveConf();
    joinConfStatus_ = kIdle;
  }
  // Told before the release clears the delegate.
  if (confUIDelegate_ != nullptr) {
    confUIDelegate_->TbConfNotification_OnMeetingJoinedErrorCode_WithErrorMsg_WithReJoin(aCode, "", aReJoin);
  }
  if (!aReJoin) p_releaseResWithReason(aCode);
}

// Shared by a failed engine join and a lost meeting. A rejoin puts the status back to
// kEngineJoining, so the meeting still counts as not ended; otherwise it becomes idle. Callers run
// this before the delegate, which therefore sees the new status.
void TBUIConfModuleKitImpl::p_engineFailure_WithReJoin(bool aReJoin) {
  if (aReJoin) {
    confJoinContext_->joinServerConfFail();
    joinConfStatus_ = kEngineJoining;
  } else {
    confJoinContext_->leaveConf();
    joinConfStatus_ = kIdle;
  }
}

// The code is already mapped to its category by the caller. The release comes last and only
// without a rejoin, because a retry still needs the resources.
void TBUIConfModuleKitImpl::p_joinConfFailErrorCode_WithReJoin(int64_t aCode, bool aReJoin) {
  p_engineFailure_WithReJoin(aReJoin);
  if (confUIDelegate_ != nullptr) {
    confUIDelegate_->TbConfNotification_OnMeetingJoinedErrorCode_WithErrorMsg_WithReJoin(aCode, "", aReJoin);
  }
  if (!aReJoin) p_releaseResWithReason(aCode);
}

// The steps match those of a failed join, but the delegate gets the departure callback, so it can
// tell a meeting that was lost from one that was never entered.
void TBUIConfModuleKitImpl::p_leaveConfErrorCode_WithReJoin(int64_t aCode, bool aReJoin) {
  p_engineFailure_WithReJoin(aReJoin);
  if (confUIDelegate_ != nullptr) {
    confUIDelegate_->TbConfNotification_OnMeetingLeftErrorCode_WithErrorMsg_WithReJoin(aCode, "", aReJoin);
  }
  if (!aReJoin) p_releaseResWithReason(aCode);
}
