#pragma once
// The roster of the current meeting in display order: merges each roster event, counts ordinary
// and stand-by participants, re-sorts after every change and hands the list to its observer.
// Classroom meetings keep placeholders (uid 0) for invited students who are not present.
// Main thread only.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "ZAVudeRIV/src/conf/core/confcontrol/TBUserInfo.h"
#include "ZAVudeRIV/src/conf/core/confcontrol/TBUserInfoChangeObserverDelegate.h"

class ConferenceContext;

class ConfUsersContext {
 public:
  using UserPtr = std::shared_ptr<TBUserInfo>;
  using UserList = std::vector<UserPtr>;

  // The context answers host, presenter and sort-weight queries; it is not owned.
  explicit ConfUsersContext(ConferenceContext* aContext);

  void initMoudle();
  // Empties the roster and resets the own entry; the observer is not told.
  void unInitModule();
  void modifySelfUserCount();

  const UserPtr& selfUserInfo() const { return selfUser_; }
  const UserList& confUserArr() const { return arrConUsers_; }
  size_t userCount() const { return arrConUsers_.size(); }
  uint64_t normalUserCount() const { return countNormal_; }
  uint64_t standByUserCount() const { return countStandBy_; }
  const UserList& eduInviteStudents() const { return arrInviteStudents_; }
  UserPtr confUserInfoByUid(uint16_t aUid) const;
  bool isConfUser(uint16_t aUid) const { return confUserInfoByUid(aUid) != nullptr; }
  UserPtr confUserInfoByUserName(const std::string& aUserName) const;
  // An entry with a uid matches by uid; a placeholder by its registered user name.
  UserPtr confUserByUidOrUserName_UserName(uint16_t aUid, const std::string& aUserName) const;
  UserPtr confPresenter() const;

  void setUserInfoChangeObserverDelgate(TBUserInfoChangeObserverDelegate* aObserver) { observer_ = aObserver; }
  TBUserInfoChangeObserverDelegate* userInfoChangeObserverDelgate() const { return observer_; }

  // Other participants' events, each with the entry built from the engine's record.
  void onRecvUserJoin(const UserPtr& aUser);
  void onRecvUserLeft(const UserPtr& aUser) { onRecvUserLeft_WithRemove(aUser, true); }
  void onRecvSelfLeft(const UserPtr& aUser) { onRecvUserLeft_WithRemove(aUser, false); }
  void onRecvUserLeft_WithRemove(const UserPtr& aUser, bool aRemove);
  void onRecvUserWeightChanged(const UserPtr& aUser);
  void onRecvUserStatusChanged_WithOldStatus(const UserPtr& aUser, uint64_t aOldStatus);
  void onRecvUserPermissionChanged(const UserPtr& aUser);
  void onRecvUserNickNameChanged(const UserPtr& aUser);
  void onUserVideoStatusChanged_DeviceType_Channel_OldStatus_NewStatus(const UserPtr& aUser, uint8_t aDevType,
                                                                      int64_t aChannel, uint64_t aOldStatus,
                                                                      uint64_t aNewStatus);
  void onUserAudioDeviceInsert(const UserPtr& aUser) { replaceStoredUser(aUser); }
  void onUserAudioDeviceRemove(const UserPtr& aUser) { replaceStoredUser(aUser); }
  void onUserVideoDeviceInsert_DeviceType_Channel(const UserPtr& aUser, uint8_t, int64_t) { replaceStoredUser(aUser); }
  void onUserVideoDeviceRemove_DeviceType_Channel(const UserPtr& aUser, uint8_t, int64_t) { replaceStoredUser(aUser); }

  // Own changes.
  void onRecvMyWeightChanged(uint64_t aWeight);
  void onRecvMyStatusChangedWithOldStatus_WithNewStatus_WithHandUpTimeStamp(uint64_t aOldStatus, uint64_t aNewStatus,
                                                                           uint64_t aHandupTimestamp);
  void onRecvMyPermissionChanged(uint64_t aPermission);
  void onRecvMyNickNameChanged_SortName(const std::string& aName, const std::string& aSortName);
  void onRecvMyVideoStatusChangedDeviceType_Channel_OldStatus_NewStatus(uint8_t aDevType, int64_t aChannel,
                                                                       uint64_t aOldStatus, uint64_t aNewStatus);
  void onMyMicDeviceInsert() { selfUser_->ModifyStatusRemove_Add(0, TBUserInfo::kStatusHasAudio); }
  void onMyMicDeviceRemove() { selfUser_->ModifyStatusRemove_Add(TBUserInfo::kStatusHasAudio, 0); }
  void onMySpeakerDeviceInsert() { selfUser_->ModifyStatusRemove_Add(0, TBUserInfo::kStatusHasSpeaker); }
  void onMySpeakerDeviceRemove() { selfUser_->ModifyStatusRemove_Add(TBUserInfo::kStatusHasSpeaker, 0); }
  void onMyVideoDeviceInsertDeviceType_Channel(uint8_t aDevType, int64_t aChannel);
  void onMyVideoDeviceRemoveDeviceType_Channel(uint8_t aDevType, int64_t aChannel);
  void onRecvModifyHost() { sort(); }
  void onRecvModifyPresenter() { sort(); }

  // False for an absent list.
  bool edu_addInviteStuends(const UserList* aStudents);

  void sort();

 private:
  struct SortEntry {
    UserPtr user;
    uint64_t weight;
    bool host;
    bool presenter;
  };
  SortEntry sortEntry(const UserPtr& aUser) const;
  // True when the first entry belongs before the second.
  static bool sortsBefore(const SortEntry& aFirst, const SortEntry& aSecond);
  UserList::iterator findUid(uint16_t aUid);
  void countUser(const TBUserInfo& aUser, int aStep);
  // Video status and device events carry the whole new record; it takes the stored entry's
  // classroom fields and its place.
  UserList::iterator replaceStoredUser(const UserPtr& aUser);

  UserList arrConUsers_;
  UserPtr selfUser_;
  uint64_t countStandBy_ = 0;
  uint64_t countNormal_ = 0;
  ConferenceContext* context_;
  UserList arrInviteStudents_;
  TBUserInfoChangeObserverDelegate* observer_ = nullptr;
};
