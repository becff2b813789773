/*
 * Puts the roster view under a parent and passes calls on to the objects that hold the state. Role
 * questions go to the conference context, while participant look-ups and roster events go to the
 * roster model inside the user-list module. Events flow inwards through the kit to the model; the
 * view's request to show the local video flows outwards to the app's delegate. For a meeting,
 * initModule prepares the model and unInitModule clears it and drops the view.
 */
#include "ZAVudeRIV/src/conf/sdk/impl/TBUIConfUserlistModuleKitImpl.h"

#include "ZAVudeRIV/src/conf/core/confcontrol/ConfUserListModule.h"
#include "ZAVudeRIV/src/conf/core/confcontrol/ConfUsersContext.h"
#include "ZAVudeRIV/src/conf/core/confcontrol/ConferenceContext.h"
#include "ZAVudeRIV/src/conf/core/confcontrol/TbJoinConfInfo.h"
#include "ZAVudeRIV/src/conf/core/confcontrol/helpers/NSStringUTF32.h"
#include "ZAVudeRIV/src/conf/core/confcontrol/view/ConfUserListTableView.h"
#include "ZAVudeRIV/src/conf/engine/TBUidText.h"
#include "ZAVudeRIV/src/conf/sdk/TBUIConfUserlistDelegate.h"

// Both members are built from the same context, so role answers and roster entries concern the
// same conference.
TBUIConfUserlistModuleKitImpl::TBUIConfUserlistModuleKitImpl(ConferenceContext* aContext)
    : confModule_(aContext), confUserListModule_(ConfUserListModule::initWithConfModule(aContext)) {}

TBUIConfUserlistModuleKitImpl::~TBUIConfUserlistModuleKitImpl() {
  if (!confUserListTableView_) return;
  // A view the app still holds shares the roster model, but must not call back into this kit.
  confUserListTableView_->setUserListTableDelegate(nullptr);
  confUserListTableView_->removeFromSuperview();
}

// Both pointers are dereferenced unchecked: the user-list module and its roster model must exist
// whenever a forwarding method runs.
ConfUsersContext& TBUIConfUserlistModuleKitImpl::confUsersContext() { return *confUserListModule_->confUserContext(); }

// Serves as both attach and detach. A null parent releases the view, so the next non-null parent
// gets a newly built one; between two non-null parents the same view moves and keeps its state.
void TBUIConfUserlistModuleKitImpl::setConfUserlistViewParentView(const std::shared_ptr<oskit::ui::UIView>& aParent) {
  if (!aParent) {
    if (confUserListTableView_) confUserListTableView_->removeFromSuperview();
    confUserListTableView_.reset();
    return;
  }
  // Returning early avoids taking the view out and adding it again, which would change its place
  // among the parent's subviews.
  if (confUserListTableView_ && confUserListTableView_->superview() == aParent.get()) return;
  if (confUserListTableView_) {
    confUserListTableView_->removeFromSuperview();
  } else {
    confUserListTableView_ = ConfUserListTableView::initWithStyle_WithConfModuel_WithConfUserlistModule(
        oskit::ui::UITableViewStyle::plain, confModule_, confUserListModule_);
    // The view is handed a plain pointer to this kit, which is why the destructor has to take it
    // back.
    confUserListTableView_->setUserListTableDelegate(this);
  }
  aParent->addSubview(confUserListTableView_);
}

std::shared_ptr<ConfUserListTableView> TBUIConfUserlistModuleKitImpl::confUserlistView() { return confUserListTableView_; }

// The role is read from the context on each call and not cached here, so an answer follows a host
// or presenter change without any update to this kit.
bool TBUIConfUserlistModuleKitImpl::isSelfHost() { return confModule_->isSelfHost(); }
bool TBUIConfUserlistModuleKitImpl::isSelfPresenter() { return confModule_->isSelfPresenter(); }
bool TBUIConfUserlistModuleKitImpl::isHostByUid(uint16_t aUid) { return confModule_->isHostUid(aUid); }
bool TBUIConfUserlistModuleKitImpl::isPresenterByUid(uint16_t aUid) { return confModule_->isPresenterUid(aUid); }

std::shared_ptr<TBUserInfo> TBUIConfUserlistModuleKitImpl::userInfoByUid(uint16_t aUid) {
  return confUsersContext().confUserInfoByUid(aUid);
}

void TBUIConfUserlistModuleKitImpl::initModule() { confUsersContext().initMoudle(); }

// The model is cleared while the view still exists; the view is released after that. Neither the
// user-list module nor the app's delegate is dropped, so initModule can start another meeting on
// the same kit.
void TBUIConfUserlistModuleKitImpl::unInitModule() {
  confUsersContext().unInitModule();
  setConfUserlistViewParentView(nullptr);
}

// Overwrites the model's own entry in place, so holders of that shared entry see the new values.
// Join parameters that are absent become empty text.
void TBUIConfUserlistModuleKitImpl::modifyselfUserInfo(const TbJoinConfInfo& aJoinInfo) {
  // The entry is dereferenced unchecked, so the model must already have one for the local user.
  TBUserInfo& self = *confUsersContext().selfUserInfo();
  // An id the uid form cannot hold is nobody's: cut to 16 bits it would be another attendee's.
  self.uid = TBUidText::Read(aJoinInfo.userSequenceId.value_or("")).value_or(0);
  self.wClientType = TBUserInfo::kClientMobile;
  self.name = aJoinInfo.userDisplayName.value_or("");
  self.szRegUsername = aJoinInfo.userName.value_or("");
  self.headPortrait = aJoinInfo.headPortrait.value_or("");
  // Permission and weight start from zero whatever the entry held before;
  // onRecvMyPermissionChanged and onRecvMyWeightChanged pass later values to the model.
  self.permission = 0;
  self.weight = 0;
  // Derived from the name assigned above, so it has to come after that assignment.
  self.szSortName = NSStringUTF32::TBstringWithGBKString(self.name);
}

void TBUIConfUserlistModuleKitImpl::modifyselfCount() { confUsersContext().modifySelfUserCount(); }

// Gives the same entry as selfUserInfo, which is the event receiver's way to it.
TBUserListDelegate::UserPtr TBUIConfUserlistModuleKitImpl::ownUserInfo() { return confUsersContext().selfUserInfo(); }

// The pointer goes to the model as it is, null included.
bool TBUIConfUserlistModuleKitImpl::edu_addInviteStuends(const std::vector<UserPtr>* aStudents) {
  return confUsersContext().edu_addInviteStuends(aStudents);
}

TBUserListDelegate::UserPtr TBUIConfUserlistModuleKitImpl::selfUserInfo() { return confUsersContext().selfUserInfo(); }

TBUserListDelegate::UserPtr TBUIConfUserlistModuleKitImpl::confUserInfoByUid(uint16_t aUid) {
  return confUsersContext().confUserInfoByUid(aUid);
}

// From here on the roster events are forwarded one to one, with arguments unchanged and on the
// caller's thread. The kit keeps no copy of what they carry, so the model stays the single place
// where roster state lives.
void TBUIConfUserlistModuleKitImpl::onRecvMyWeightChanged(uint64_t aWeight) {
  confUsersContext().onRecvMyWeightChanged(aWeight);
}

// Old and new status travel together, so the model can tell which bits changed without remembering
// the earlier value.
void TBUIConfUserlistModuleKitImpl::onRecvMyStatusChangedWithOldStatus_WithNewStatus_WithHandUpTimeStamp(
    uint64_t aOldStatus, uint64_t aNewStatus, uint64_t aHandupTimestamp) {
  confUsersContext().onRecvMyStatusChangedWithOldStatus_WithNewStatus_WithHandUpTimeStamp(aOldStatus, aNewStatus,
                                                                                         aHandupTimestamp);
}

void TBUIConfUserlistModuleKitImpl::onRecvMyPermissionChanged(uint64_t aPermission) {
  confUsersContext().onRecvMyPermissionChanged(aPermission);
}

void TBUIConfUserlistModuleKitImpl::onRecvMyNickNameChanged_SortName(const std::string& aName,
                                                                     const std::string& aSortName) {
  confUsersContext().onRecvMyNickNameChanged_SortName(aName, aSortName);
}

void TBUIConfUserlistModuleKitImpl::onRecvMyVideoStatusChangedDeviceType_Channel_OldStatus_NewStatus(
    uint8_t aDevType, int64_t aChannel, uint64_t aOldStatus, uint64_t aNewStatus) {
  confUsersContext().onRecvMyVideoStatusChangedDeviceType_Channel_OldStatus_NewStatus(aDevType, aChannel, aOldStatus,
                                                                                     aNewStatus);
}

void TBUIConfUserlistModuleKitImpl::onMyMicDeviceInsert() { confUsersContext().onMyMicDeviceInsert(); }
void TBUIConfUserlistModuleKitImpl::onMyMicDeviceRemove() { confUsersContext().onMyMicDeviceRemove(); }
void TBUIConfUserlistModuleKitImpl::onMySpeakerDeviceInsert() { confUsersContext().onMySpeakerDeviceInsert(); }
void TBUIConfUserlistModuleKitImpl::onMySpeakerDeviceRemove() { confUsersContext().onMySpeakerDeviceRemove(); }

void TBUIConfUserlistModuleKitImpl::onMyVideoDeviceInsertDeviceType_Channel(uint8_t aDevType, int64_t aChannel) {
  confUsersContext().onMyVideoDeviceInsertDeviceType_Channel(aDevType, aChannel);
}

void TBUIConfUserlistModuleKitImpl::onMyVideoDeviceRemoveDeviceType_Channel(uint8_t aDevType, int64_t aChannel) {
  confUsersContext().onMyVideoDeviceRemoveDeviceType_Channel(aDevType, aChannel);
}

// No ids are passed: the event says just that the role moved.
void TBUIConfUserlistModuleKitImpl::onRecvModifyHost() { confUsersContext().onRecvModifyHost(); }
void TBUIConfUserlistModuleKitImpl::onRecvModifyPresenter() { confUsersContext().onRecvModifyPresenter(); }
void TBUIConfUserlistModuleKitImpl::onRecvUserJoin(const UserPtr& aUser) { confUsersContext().onRecvUserJoin(aUser); }
void TBUIConfUserlistModuleKitImpl::onRecvUserLeft(const UserPtr& aUser) { confUsersContext().onRecvUserLeft(aUser); }
// The local user's leaving has its own path in the model, separate from another participant's.
void TBUIConfUserlistModuleKitImpl::onRecvSelfLeft(const UserPtr& aUser) { confUsersContext().onRecvSelfLeft(aUser); }

void TBUIConfUserlistModuleKitImpl::onRecvUserLeft_WithRemove(const UserPtr& aUser, bool aRemove) {
  confUsersContext().onRecvUserLeft_WithRemove(aUser, aRemove);
}

void TBUIConfUserlistModuleKitImpl::onRecvUserWeightChanged(const UserPtr& aUser) {
  confUsersContext().onRecvUserWeightChanged(aUser);
}

// The user carries the new status, so just the old one is passed beside it.
void TBUIConfUserlistModuleKitImpl::onRecvUserStatusChanged_WithOldStatus(const UserPtr& aUser, uint64_t aOldStatus) {
  confUsersContext().onRecvUserStatusChanged_WithOldStatus(aUser, aOldStatus);
}

void TBUIConfUserlistModuleKitImpl::onRecvUserPermissionChanged(const UserPtr& aUser) {
  confUsersContext().onRecvUserPermissionChanged(aUser);
}

void TBUIConfUserlistModuleKitImpl::onRecvUserNickNameChanged(const UserPtr& aUser) {
  confUsersContext().onRecvUserNickNameChanged(aUser);
}

// Devices are told apart by type and channel together, so both are handed on with the two
// statuses.
void TBUIConfUserlistModuleKitImpl::onUserVideoStatusChanged_DeviceType_Channel_OldStatus_NewStatus(
    const UserPtr& aUser, uint8_t aDevType, int64_t aChannel, uint64_t aOldStatus, uint64_t aNewStatus) {
  confUsersContext().onUserVideoStatusChanged_DeviceType_Channel_OldStatus_NewStatus(aUser, aDevType, aChannel,
                                                                                     aOldStatus, aNewStatus);
}

void TBUIConfUserlistModuleKitImpl::onUserAudioDeviceInsert(const UserPtr& aUser) {
  confUsersContext().onUserAudioDeviceInsert(aUser);
}

void TBUIConfUserlistModuleKitImpl::onUserAudioDeviceRemove(const UserPtr& aUser) {
  confUsersContext().onUserAudioDeviceRemove(aUser);
}

void TBUIConfUserlistModuleKitImpl::onUserVideoDeviceInsert_DeviceType_Channel(const UserPtr& aUser, uint8_t aDevType,
                                                                              int64_t aChannel) {
  confUsersContext().onUserVideoDeviceInsert_DeviceType_Channel(aUser, aDevType, aChannel);
}

void TBUIConfUserlistModuleKitImpl::onUserVideoDeviceRemove_DeviceType_Channel(const UserPtr& aUser, uint8_t aDevType,
                                                                              int64_t aChannel) {
  confUsersContext().onUserVideoDeviceRemove_DeviceType_Channel(aUser, aDevType, aChannel);
}

// The one call that goes from the view to the app. The delegate is a plain pointer, so the app
// must set it to null before destroying the object; while it is null the request is dropped.
void TBUIConfUserlistModuleKitImpl::UserListTableViewDelegate_showLocalVideo(bool aShow) {
  if (confUserlistDelegate_) confUserlistDelegate_->TBUIConfUserlistDelegate_showLocalVideo(aShow);
}
