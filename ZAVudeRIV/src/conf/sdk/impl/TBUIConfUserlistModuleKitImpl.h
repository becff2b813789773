/*
 * Declares a kit with three faces: the app's roster interface, the receiver of roster events and
 * the delegate of the roster view. All three work on one user-list module, created with the kit,
 * so queries, events and the view see the same roster. The non-virtual methods in between belong
 * to the conference kit, which brackets a meeting with initModule and unInitModule.
 */
#pragma once
// The roster kit: answers the app's role and participant queries and places the roster view;
// as the engine event receiver's roster receiver it passes every roster event to the roster
// model; the conference kit prepares and clears the roster per meeting through it. Main thread.
#include <cstdint>
#include <memory>
#include <vector>

#include "ZAVudeRIV/src/conf/core/confcontrol/view/UserListTableViewDelegate.h"
#include "ZAVudeRIV/src/conf/sdk/TBUIConfUserlistModuleKit.h"
#include "ZAVudeRIV/src/conf/sdk/TBUserListDelegate.h"

// Pointers, references and return types need no full definitions here; a caller that uses the
// returned view or model must include its header itself.
class ConferenceContext;
class ConfUserListModule;
class ConfUserListTableView;
class ConfUsersContext;
struct TbJoinConfInfo;

class TBUIConfUserlistModuleKitImpl : public TBUIConfUserlistModuleKit,
                                      public TBUserListDelegate,
                                      public UserListTableViewDelegate {
 public:
  // Creates the user-list module, and with it the roster model, for the context (not owned).
  explicit TBUIConfUserlistModuleKitImpl(ConferenceContext* aContext);
  // Detaches the view first, because the app may hold it longer than the kit.
  ~TBUIConfUserlistModuleKitImpl() override;
  // A copy would share the view, whose delegate is a plain pointer to one kit; destroying either
  // copy would clear that delegate and take the view off screen for the other.
  TBUIConfUserlistModuleKitImpl(const TBUIConfUserlistModuleKitImpl&) = delete;
  TBUIConfUserlistModuleKitImpl& operator=(const TBUIConfUserlistModuleKitImpl&) = delete;

  // TBUIConfUserlistModuleKit
  void setConfUserlistViewParentView(const std::shared_ptr<oskit::ui::UIView>& aParent) override;
  // Null until a first parent is set, and again after a null parent or unInitModule.
  std::shared_ptr<ConfUserListTableView> confUserlistView() override;
  bool isSelfHost() override;
  bool isSelfPresenter() override;
  // Ids are 16 bits wide here, so a wider id must be range-checked before the call or it will
  // match another attendee.
  bool isHostByUid(uint16_t aUid) override;
  bool isPresenterByUid(uint16_t aUid) override;
  std::shared_ptr<TBUserInfo> userInfoByUid(uint16_t aUid) override;
  TBUIConfUserlistDelegate* tbUIConfUserlistDelegate() override { return confUserlistDelegate_; }
  // Not owned: the app keeps the delegate alive while it is set, and passes null to stop the
  // calls.
  void setTbUIConfUserlistDelegate(TBUIConfUserlistDelegate* aDelegate) override { confUserlistDelegate_ = aDelegate; }

  // The conference kit's side, per meeting.
  void initModule();
  // Clears the roster and removes the view.
  void unInitModule();
  // The own entry from the join parameters.
  void modifyselfUserInfo(const TbJoinConfInfo& aJoinInfo);
  // Has the roster model update its count for the local user.
  void modifyselfCount();
  UserPtr ownUserInfo();
  bool edu_addInviteStuends(const std::vector<UserPtr>* aStudents);
  // The reference points into the user-list module, so it should not be kept beyond the kit's
  // life.
  ConfUsersContext& confUsersContext();

  // TBUserListDelegate
  UserPtr selfUserInfo() override;
  // Same look-up as userInfoByUid, reached through the event receiver's interface.
  UserPtr confUserInfoByUid(uint16_t aUid) override;
  void onRecvMyWeightChanged(uint64_t aWeight) override;
  void onRecvMyStatusChangedWithOldStatus_WithNewStatus_WithHandUpTimeStamp(uint64_t aOldStatus, uint64_t aNewStatus,
                                                                           uint64_t aHandupTimestamp) override;
  void onRecvMyPermissionChanged(uint64_t aPermission) override;
  void onRecvMyNickNameChanged_SortName(const std::string& aName, const std::string& aSortName) override;
  void onRecvMyVideoStatusChangedDeviceType_Channel_OldStatus_NewStatus(uint8_t aDevType, int64_t aChannel,
                                                                       uint64_t aOldStatus,
                                                                       uint64_t aNewStatus) override;
  void onMyMicDeviceInsert() override;
  void onMyMicDeviceRemove() override;
  void onMySpeakerDeviceInsert() override;
  void onMySpeakerDeviceRemove() override;
  void onMyVideoDeviceInsertDeviceType_Channel(uint8_t aDevType, int64_t aChannel) override;
  void onMyVideoDeviceRemoveDeviceType_Channel(uint8_t aDevType, int64_t aChannel) override;
  void onRecvModifyHost() override;
  void onRecvModifyPresenter() override;
  void onRecvUserJoin(const UserPtr& aUser) override;
  void onRecvUserLeft(const UserPtr& aUser) override;
  void onRecvSelfLeft(const UserPtr& aUser) override;
  void onRecvUserLeft_WithRemove(const UserPtr& aUser, bool aRemove) override;
  void onRecvUserWeightChanged(const UserPtr& aUser) override;
  void onRecvUserStatusChanged_WithOldStatus(const UserPtr& aUser, uint64_t aOldStatus) override;
  void onRecvUserPermissionChanged(const UserPtr& aUser) override;
  void onRecvUserNickNameChanged(const UserPtr& aUser) override;
  void onUserVideoStatusChanged_DeviceType_Channel_OldStatus_NewStatus(const UserPtr& aUser, uint8_t aDevType,
                                                                      int64_t aChannel, uint64_t aOldStatus,
                                                                      uint64_t aNewStatus) override;
  void onUserAudioDeviceInsert(const UserPtr& aUser) override;
  void onUserAudioDeviceRemove(const UserPtr& aUser) override;
  void onUserVideoDeviceInsert_DeviceType_Channel(const UserPtr& aUser, uint8_t aDevType, int64_t aChannel) override;
  void onUserVideoDeviceRemove_DeviceType_Channel(const UserPtr& aUser, uint8_t aDevType, int64_t aChannel) override;

  // UserListTableViewDelegate
  void UserListTableViewDelegate_showLocalVideo(bool aShow) override;

 private:
  // Plain pointer, used unchecked by the role queries, so the context must outlive the kit.
  ConferenceContext* confModule_;
  // Created on demand by setConfUserlistViewParentView and kept while it moves between parents.
  std::shared_ptr<ConfUserListTableView> confUserListTableView_;
  // Set in the constructor and never replaced, so a rebuilt view shows the same roster as the one
  // before.
  std::shared_ptr<ConfUserListModule> confUserListModule_;
  // Null means nobody is listening for the local video request.
  TBUIConfUserlistDelegate* confUserlistDelegate_ = nullptr;
};
