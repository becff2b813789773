// The meeting, its participants and their roles, on their way to the conference kit and the
// roster kit.
#include "ZAVudeRIV/src/conf/core/ant/engine/CTBAntBusiness.h"
#include "ZAVudeRIV/src/conf/core/sink/CTbConfBusinessSink.h"
#include "ZAVudeRIV/src/conf/sdk/TBConfDelegate.h"
#include "ZAVudeRIV/src/conf/sdk/TBUserListDelegate.h"
#include "oskit/foundation/Logger.h"

// Turns the engine's meeting, participant and role events into calls on the conference kit and the
// roster kit, either of which may be absent. User records are converted to TBUserInfo on the way,
// except when a user's audio is switched on or off. The roster hears of joins, departures and new
// roles before the conference kit, but of changes to a present user after it. Changes of host,
// presenter and synchronisation also go to the annotation engine. A successful join opens the gate
// that the audio and video data handlers test.
void CTbConfBusinessSink::TbConfSink_OnMeetingJoined(uint32_t aResult, bool aRejoinPossible) {
  // Only result 0 sets the flag. Any other result leaves it as it was, so a failed rejoin after an
  // earlier success does not close the gate again. The conference kit is told in both cases.
  if (aResult == 0) {
    OSKIT_LOG_INFO("join succeed.");
    m_inConference = true;
  } else {
    OSKIT_LOG_INFO("join failed. %u", aResult);
  }
  if (conf_) conf_->TbConfSink_OnMeetingJoined_WithRejoin(aResult, aRejoinPossible);
}

// The join flag is left alone here, and the engine gets true whether or not a conference kit was
// there to hear of it.
bool CTbConfBusinessSink::TbConfSink_OnMeetingLeft(uint32_t aReason, bool aRejoinPossible) {
  OSKIT_LOG_INFO("%s,left conf %u", __func__, aReason);
  if (conf_) conf_->TbConfSink_OnMeetingLeft_WithRejoin(aReason, aRejoinPossible);
  return true;
}

// The roster goes first, so a conference kit that looks the user up while handling the join does
// so after the roster was given the entry.
void CTbConfBusinessSink::TbConfSink_OnUserJoined(CTBUserEx* aUser) {
  if (!aUser) return;
  const auto user = TBUserInfo::fromUser(*aUser);
  if (userList_) userList_->onRecvUserJoin(user);
  OSKIT_LOG_INFO("%s uid:%d, dn = %s", __func__, user->uid, user->name.c_str());
  if (conf_) conf_->TbConfSink_OnUserJoined(user);
}

void CTbConfBusinessSink::TbConfSink_OnUserLeft(CTBUserEx* aUser, bool aConfClosed) {
  if (!aUser) return;
  // Converted once before either kit is called, so the conference kit still gets the full details
  // after the roster has handled the departure.
  const auto user = TBUserInfo::fromUser(*aUser);
  if (userList_) userList_->onRecvUserLeft(user);
  OSKIT_LOG_INFO("%s uid:%d, dn = %s", __func__, user->uid, user->name.c_str());
  if (conf_) conf_->TbConfSink_OnUserLeft_WithCloseConf(user, aConfClosed);
}

void CTbConfBusinessSink::TbConfSink_OnMyKickoutByHost() {
  if (conf_) conf_->TbConfSink_OnMyKickoutByHost();
}

// The old weight is not passed on. The conference kit gets a general update with the converted
// record, while the roster gets the call specific to weights; the handlers for status, permission
// and name follow the same split.
void CTbConfBusinessSink::TbConfSink_OnUserWeightChanged(CTBUserEx* aUser, uint8_t) {
  if (!aUser) return;
  const auto user = TBUserInfo::fromUser(*aUser);
  if (conf_) conf_->OnUserUpdate(user);
  if (userList_) userList_->onRecvUserWeightChanged(user);
}

// The conversion takes the record as it stands now, so the old status has to travel beside it for
// the roster to compare.
void CTbConfBusinessSink::TbConfSink_OnUserStatusChanged(CTBUserEx* aUser, uint32_t aOldStatus) {
  if (!aUser) return;
  const auto user = TBUserInfo::fromUser(*aUser);
  if (conf_) conf_->OnUserUpdate(user);
  if (userList_) userList_->onRecvUserStatusChanged_WithOldStatus(user, aOldStatus);
}

void CTbConfBusinessSink::TbConfSink_OnUserPermissionChanged(CTBUserEx* aUser, uint32_t) {
  if (!aUser) return;
  const auto user = TBUserInfo::fromUser(*aUser);
  if (conf_) conf_->OnUserUpdate(user);
  if (userList_) userList_->onRecvUserPermissionChanged(user);
}

void CTbConfBusinessSink::TbConfSink_OnUserNickNameChanged(CTBUserEx* aUser) {
  if (!aUser) return;
  const auto user = TBUserInfo::fromUser(*aUser);
  if (conf_) conf_->OnUserUpdate(user);
  if (userList_) userList_->onRecvUserNickNameChanged(user);
}

void CTbConfBusinessSink::TbConfSink_OnUserVideoStatusChanged(CTBUserEx* aUser, uint8_t aDevType, int32_t aChannel,
                                                              uint32_t aOld, uint32_t aNew) {
  if (!aUser) return;
  const auto user = TBUserInfo::fromUser(*aUser);
  if (conf_) conf_->OnUserUpdate(user);
  if (userList_)
    userList_->onUserVideoStatusChanged_DeviceType_Channel_OldStatus_NewStatus(user, aDevType, aChannel, aOld, aNew);
}

// The conference kit is given the engine's own record here instead of a TBUserInfo, and the roster
// is not told.
void CTbConfBusinessSink::OnUserAudioEnabled(CTBUserEx* aUser) {
  if (conf_) conf_->OnUserAudioEnabled(aUser);
}

void CTbConfBusinessSink::OnUserAudioDisabled(CTBUserEx* aUser, bool aLeft) {
  if (conf_) conf_->OnUserAudioDisabled_WithLeaveConf(aUser, aLeft);
}

// The conversion is made only when there is a conference kit to receive it; the roster takes no
// part in a user's video being switched on or off.
void CTbConfBusinessSink::OnUserVideoEnabled(CTBUserEx* aUser, uint8_t aDevType, int32_t aChannel) {
  if (aUser && conf_) conf_->OnUserVideoEnabled_DevType_WithChannel(TBUserInfo::fromUser(*aUser), aDevType, aChannel);
}

void CTbConfBusinessSink::OnUserVideoDisabled(CTBUserEx* aUser, uint8_t aDevType, int32_t aChannel, bool aLeft) {
  if (aUser && conf_)
    conf_->OnUserVideoDisabled_DevType_WithChannel_Left(TBUserInfo::fromUser(*aUser), aDevType, aChannel, aLeft);
}

// A device change alters the user's record as well, so the conference kit gets a general update
// and the roster the device event. The three device handlers below do the same.
void CTbConfBusinessSink::TbConfSink_OnUserAudioDeviceInsert(CTBUserEx* aUser) {
  if (!aUser) return;
  const auto user = TBUserInfo::fromUser(*aUser);
  if (conf_) conf_->OnUserUpdate(user);
  if (userList_) userList_->onUserAudioDeviceInsert(user);
}

void CTbConfBusinessSink::TbConfSink_OnUserAudioDeviceRemove(CTBUserEx* aUser) {
  if (!aUser) return;
  const auto user = TBUserInfo::fromUser(*aUser);
  if (conf_) conf_->OnUserUpdate(user);
  if (userList_) userList_->onUserAudioDeviceRemove(user);
}

void CTbConfBusinessSink::TbConfSink_OnUserVideoDeviceInsert(CTBUserEx* aUser, uint8_t aDevType, int32_t aChannel) {
  if (!aUser) return;
  const auto user = TBUserInfo::fromUser(*aUser);
  if (conf_) conf_->OnUserUpdate(user);
  if (userList_) userList_->onUserVideoDeviceInsert_DeviceType_Channel(user, aDevType, aChannel);
}

void CTbConfBusinessSink::TbConfSink_OnUserVideoDeviceRemove(CTBUserEx* aUser, uint8_t aDevType, int32_t aChannel) {
  if (!aUser) return;
  const auto user = TBUserInfo::fromUser(*aUser);
  if (conf_) conf_->OnUserUpdate(user);
  if (userList_) userList_->onUserVideoDeviceRemove_DeviceType_Channel(user, aDevType, aChannel);
}

// Runs for a change between any two users, not just for the local one. The annotation engine, the
// roster and the raised hand are dealt with before the conference kit hears of the new host, so it
// reacts to a settled state.
void CTbConfBusinessSink::TbConfSink_OnRecvModifyHost(TBUserID aOld, TBUserID aNew) {
  passSynchrToAnnotation();
  if (userList_) userList_->onRecvModifyHost();
  // A raised hand has no use once the local user leads the meeting.
  if (conference_ && conference_->IsMeHost()) conference_->HandDown();
  if (conf_) conf_->TbConfSink_OnRecvModifyHostWithOldUid_NewUid(aOld, aNew);
}

void CTbConfBusinessSink::TbConfSink_OnRecvModifyPresenter(TBUserID aOld, TBUserID aNew) {
  OSKIT_LOG_INFO("presenter changed:old = %d, new = %d", aOld, aNew);
  // The uid goes straight to the annotation engine without a roster lookup, so it is passed on
  // even when the new presenter is not listed.
  if (antBusiness_) antBusiness_->SetPresenter(aNew);
  if (userList_) userList_->onRecvModifyPresenter();
  // Stays -1 when there is no roster or it has no entry for the new presenter. A change from 3 to
  // an unlisted 12 reaches the conference kit as 3, 12 and -1. The lookup comes after
  // onRecvModifyPresenter so that it reads the roster as updated.
  int64_t channel = -1;
  if (const auto presenter = userList_ ? userList_->confUserInfoByUid(aNew) : nullptr)
    channel = presenter->nPrimaryChannelId;
  else
    OSKIT_LOG_INFO("%s user == null", __func__);
  // The same rule as for the host: the hand goes down only if the local user is the one now
  // presenting.
  if (conference_ && conference_->IsMePresenter()) conference_->HandDown();
  if (conf_) conf_->TbConfSink_OnRecvModifyPresenterWithOldUid_NewUid_PrimaryChannelID(aOld, aNew, channel);
}

void CTbConfBusinessSink::OnRecvModifyGlobalControl(uint32_t aOld, uint32_t aNew) {
  if (conf_) conf_->OnRecvModifyGlobalControlWithOld_WithNew(aOld, aNew);
}

void CTbConfBusinessSink::OnRecvConfSynchrChanged() {
  // The test covers the log line alone; the steps after it run without a conference engine too.
  if (conference_)
    OSKIT_LOG_INFO("%s confsynchr%d, synchr,%d", __func__, conference_->GetConfSynchr(), conference_->IsFollowing());
  passSynchrToAnnotation();
  if (conf_) conf_->OnRecvConfSynchrChanged();
}

// The new value is only logged. What the annotation engine receives is read again from the
// conference engine, and the conference kit is not called.
void CTbConfBusinessSink::OnMyFollowStatusChanged(bool, bool aNew) {
  OSKIT_LOG_INFO("%s follow%d, synchr,%d", __func__, aNew, conference_ && conference_->IsFollowing());
  passSynchrToAnnotation();
}

// The state is read from the conference engine at each call instead of being kept here. With
// either engine missing nothing is sent, and nothing is remembered for later.
void CTbConfBusinessSink::passSynchrToAnnotation() {
  if (conference_ && antBusiness_) antBusiness_->SetSynchrStatus(conference_->IsFollowing());
}
