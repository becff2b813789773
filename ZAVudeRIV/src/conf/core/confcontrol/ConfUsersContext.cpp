/*
 * Keeps the meeting's roster as one list of shared user records in display order, with separate
 * counts of normal and stand-by users. The handlers for other users find the stored entry by uid,
 * change or swap it and finish in sort(), which reorders the list and reports it to the observer.
 * The local user is a single record that initMoudle puts into the list, so its handlers write to
 * that record directly. An entry with uid 0 can be an invited student who is not present; a join
 * with the same registered user name takes over its row.
 */
#include "ZAVudeRIV/src/conf/core/confcontrol/ConfUsersContext.h"

#include <algorithm>

#include "ZAVudeRIV/src/conf/core/confcontrol/ConferenceContext.h"

namespace {

std::shared_ptr<TBUserInfo> ConfUsersContextNewSelfUser() {
  auto self = std::make_shared<TBUserInfo>();
  self->wClientType = TBUserInfo::kClientMobile;
  return self;
}

// A newcomer or a fresh record of a stored entry keeps what only the roster knows of a classroom
// student.
void ConfUsersContextTakeClassroomFields(TBUserInfo& aTo, const TBUserInfo& aFrom) {
  aTo.nLevel = aFrom.nLevel;
  aTo.byteInviteFlag = aFrom.byteInviteFlag;
  aTo.szSortName = aFrom.szSortName;
}

}  // namespace

// The context must not be null: sort() and confPresenter() call it directly.
ConfUsersContext::ConfUsersContext(ConferenceContext* aContext)
    : selfUser_(ConfUsersContextNewSelfUser()), context_(aContext) {}

// Lists the local user without counting it; modifySelfUserCount does that separately. Nothing
// checks for an earlier entry, so a second call without unInitModule between them would list the
// user twice.
void ConfUsersContext::initMoudle() { arrConUsers_.push_back(selfUser_); }

void ConfUsersContext::unInitModule() {
  arrConUsers_.clear();
  arrInviteStudents_.clear();
  // The self record is reset in place, not replaced, so whoever holds the pointer keeps seeing the
  // roster's own record.
  selfUser_->uid = 0;
  selfUser_->wClientType = TBUserInfo::kClientMobile;
  selfUser_->name.clear();
  selfUser_->szRegUsername.clear();
  selfUser_->headPortrait.clear();
  selfUser_->szSortName.clear();
  selfUser_->permission = 0;
  selfUser_->weight = 0;
  countStandBy_ = 0;
  countNormal_ = 0;
}

// Counts the local user under the role it has now, so the role must be known before the call. Each
// call adds one more.
void ConfUsersContext::modifySelfUserCount() { countUser(*selfUser_, +1); }

void ConfUsersContext::countUser(const TBUserInfo& aUser, int aStep) {
  uint64_t& count = aUser.IsBystander() ? countStandBy_ : countNormal_;
  // A participant whose stand-by bit changed while in the meeting leaves from the other count;
  // that count stays at zero instead of wrapping round.
  if (aStep < 0 && count == 0) return;
  // A step of -1 becomes the largest unsigned value and the addition wraps, so 5 turns into 4.
  count += aStep;
}

// Meant for a real uid: 0 would return the first entry that has none.
ConfUsersContext::UserPtr ConfUsersContext::confUserInfoByUid(uint16_t aUid) const {
  auto found = std::find_if(arrConUsers_.begin(), arrConUsers_.end(), [aUid](const UserPtr& u) { return u->uid == aUid; });
  return found == arrConUsers_.end() ? nullptr : *found;
}

ConfUsersContext::UserList::iterator ConfUsersContext::findUid(uint16_t aUid) {
  return std::find_if(arrConUsers_.begin(), arrConUsers_.end(), [aUid](const UserPtr& u) { return u->uid == aUid; });
}

ConfUsersContext::UserPtr ConfUsersContext::confUserInfoByUserName(const std::string& aUserName) const {
  // Entries without a registered name are skipped, since an empty search text would otherwise
  // match the first of them.
  auto found = std::find_if(arrConUsers_.begin(), arrConUsers_.end(), [&aUserName](const UserPtr& u) {
    return !u->szRegUsername.empty() && u->szRegUsername == aUserName;
  });
  return found == arrConUsers_.end() ? nullptr : *found;
}

ConfUsersContext::UserPtr ConfUsersContext::confUserByUidOrUserName_UserName(uint16_t aUid,
                                                                             const std::string& aUserName) const {
  // An entry that has a uid is judged by the uid alone; the name counts only for entries without
  // one. Looking for uid 7 with name "anna" passes over an entry with uid 5 and that name, but
  // finds one with uid 0 and that name.
  auto found = std::find_if(arrConUsers_.begin(), arrConUsers_.end(), [&](const UserPtr& u) {
    if (u->uid != 0) return u->uid == aUid;
    return !aUserName.empty() && u->szRegUsername == aUserName;
  });
  return found == arrConUsers_.end() ? nullptr : *found;
}

ConfUsersContext::UserPtr ConfUsersContext::confPresenter() const {
  auto found = std::find_if(arrConUsers_.begin(), arrConUsers_.end(),
                            [this](const UserPtr& u) { return context_->isPresenterUid(u->uid); });
  return found == arrConUsers_.end() ? nullptr : *found;
}

void ConfUsersContext::onRecvUserJoin(const UserPtr& aUser) {
  const UserPtr known = confUserByUidOrUserName_UserName(aUser->uid, aUser->szRegUsername);
  // A repeated join of a listed uid ends here, so the user is neither listed nor counted twice.
  if (known && known->uid != 0) return;
  if (known) {
    // The newcomer takes over the placeholder's slot, so the student has one row and not two.
    ConfUsersContextTakeClassroomFields(*aUser, *known);
    *std::find(arrConUsers_.begin(), arrConUsers_.end(), known) = aUser;
  } else {
    arrConUsers_.push_back(aUser);
  }
  // Placeholders are not included in the counts, so a student who fills one is counted like any
  // other newcomer.
  countUser(*aUser, +1);
  sort();
}

void ConfUsersContext::onRecvUserLeft_WithRemove(const UserPtr& aUser, bool aRemove) {
  if (!aRemove) return;
  const auto found = findUid(aUser->uid);
  if (found == arrConUsers_.end()) return;
  // The slot may hold the last reference to this record, so everything needed from it is copied
  // before the slot is overwritten.
  const TBUserInfo& left = **found;
  if (left.byteInviteFlag != 0) {
    // The invited student's row stays, as a placeholder, until the meeting ends.
    auto placeholder = std::make_shared<TBUserInfo>();
    // The uid is not carried over: a later join is matched by registered user name only against
    // entries without a uid, and the returning student will come with a new record.
    placeholder->nRegId = left.nRegId;
    placeholder->szRegUsername = left.szRegUsername;
    placeholder->nLevel = left.nLevel;
    placeholder->name = left.name;
    placeholder->byteInviteFlag = left.byteInviteFlag;
    placeholder->szSortName = left.szSortName;
    *found = placeholder;
  } else {
    arrConUsers_.erase(found);
  }
  // Reached only when the uid was listed, so a leave reported twice lowers the count once.
  countUser(*aUser, -1);
  sort();
}

// Like the status, permission and nickname handlers, this copies just the changed fields into the
// stored record, so the roster's own classroom fields survive. An unknown uid is ignored.
void ConfUsersContext::onRecvUserWeightChanged(const UserPtr& aUser) {
  const auto found = findUid(aUser->uid);
  if (found == arrConUsers_.end()) return;
  (*found)->weight = aUser->weight;
  sort();
}

void ConfUsersContext::onRecvUserStatusChanged_WithOldStatus(const UserPtr& aUser, uint64_t aOldStatus) {
  const auto found = findUid(aUser->uid);
  if (found == arrConUsers_.end()) return;
  (*found)->status = aUser->status;
  // The XOR leaves the bits that differ, so the time is taken only when the hand went up or down.
  // Another status change cannot move a raised hand within the queue.
  if ((aUser->status ^ aOldStatus) & TBUserInfo::kStatusHandup) (*found)->dwHandupTimestamp = aUser->dwHandupTimestamp;
  sort();
}

void ConfUsersContext::onRecvUserPermissionChanged(const UserPtr& aUser) {
  const auto found = findUid(aUser->uid);
  if (found == arrConUsers_.end()) return;
  (*found)->permission = aUser->permission;
  sort();
}

void ConfUsersContext::onRecvUserNickNameChanged(const UserPtr& aUser) {
  const auto found = findUid(aUser->uid);
  if (found == arrConUsers_.end()) return;
  (*found)->name = aUser->name;
  (*found)->szSortName = aUser->szSortName;
  sort();
}

// Swaps in the whole new record and returns the end iterator when the uid is not listed. After the
// sort the returned iterator is still valid, because the list keeps its size, but it may point at
// another user; use it only to tell whether the uid was found.
ConfUsersContext::UserList::iterator ConfUsersContext::replaceStoredUser(const UserPtr& aUser) {
  const auto found = findUid(aUser->uid);
  if (found == arrConUsers_.end()) return found;
  ConfUsersContextTakeClassroomFields(*aUser, **found);
  *found = aUser;
  sort();
  return found;
}

void ConfUsersContext::onUserVideoStatusChanged_DeviceType_Channel_OldStatus_NewStatus(const UserPtr& aUser,
                                                                                      uint8_t aDevType,
                                                                                      int64_t aChannel,
                                                                                      uint64_t aOldStatus,
                                                                                      uint64_t aNewStatus) {
  // The replacement sorts first, so the observer receives the updated list before the video change
  // itself.
  if (replaceStoredUser(aUser) == arrConUsers_.end() || !observer_) return;
  observer_->TBUserInfoChangeObserverDelegate_userVideoStatusChanged_DeviceType_Channel_OldStatus_NewStatus(
      aUser, aDevType, aChannel, aOldStatus, aNewStatus);
}

// No lookup is needed here or in the handlers below, since the list holds this same record.
void ConfUsersContext::onRecvMyWeightChanged(uint64_t aWeight) {
  selfUser_->weight = aWeight;
  sort();
}

void ConfUsersContext::onRecvMyStatusChangedWithOldStatus_WithNewStatus_WithHandUpTimeStamp(uint64_t aOldStatus,
                                                                                            uint64_t aNewStatus,
                                                                                            uint64_t aHandupTimestamp) {
  selfUser_->status = aNewStatus;
  if ((aOldStatus ^ aNewStatus) & TBUserInfo::kStatusHandup) selfUser_->dwHandupTimestamp = aHandupTimestamp;
  sort();
}

void ConfUsersContext::onRecvMyPermissionChanged(uint64_t aPermission) {
  selfUser_->permission = aPermission;
  sort();
}

void ConfUsersContext::onRecvMyNickNameChanged_SortName(const std::string& aName, const std::string& aSortName) {
  selfUser_->name = aName;
  selfUser_->szSortName = aSortName;
  sort();
}

void ConfUsersContext::onRecvMyVideoStatusChangedDeviceType_Channel_OldStatus_NewStatus(uint8_t, int64_t aChannel,
                                                                                        uint64_t aOldStatus,
                                                                                        uint64_t aNewStatus) {
  // Only the differing bits are passed on. With old 0110 and new 0011, 0100 is removed and 0001 is
  // added, while the shared 0010 is left alone.
  selfUser_->ModifyVideoStatus_Remove_Add(aChannel, aOldStatus & ~aNewStatus, aNewStatus & ~aOldStatus);
  sort();
}

// Neither this nor the removal below calls sort(), so the observer gets no list update from them.
void ConfUsersContext::onMyVideoDeviceInsertDeviceType_Channel(uint8_t aDevType, int64_t aChannel) {
  selfUser_->AddVideoDeviceType_Channel_Status_Name(aDevType, aChannel, RosterVideoInfo::kStatusHasVideo,
                                                    selfUser_->name);
}

void ConfUsersContext::onMyVideoDeviceRemoveDeviceType_Channel(uint8_t, int64_t aChannel) {
  selfUser_->RemoveVideo(aChannel);
}

bool ConfUsersContext::edu_addInviteStuends(const UserList* aStudents) {
  if (!aStudents) return false;
  arrInviteStudents_.insert(arrInviteStudents_.end(), aStudents->begin(), aStudents->end());
  // Goes through all students invited so far, not just the new ones. Those already listed are
  // found by name and only updated, so repeated calls add no second row. A student without a
  // registered name gets no row, as a later join could not be matched to it.
  for (const UserPtr& student : arrInviteStudents_) {
    if (student->szRegUsername.empty()) continue;
    if (const UserPtr present = confUserInfoByUserName(student->szRegUsername)) {
      present->nLevel = student->nLevel;
      present->byteInviteFlag = student->byteInviteFlag;
    } else {
      arrConUsers_.push_back(student);
    }
  }
  sort();
  return true;
}

ConfUsersContext::SortEntry ConfUsersContext::sortEntry(const UserPtr& aUser) const {
  return SortEntry{aUser, context_->userSortWeight(aUser->uid), context_->isHostUid(aUser->uid),
                   context_->isPresenterUid(aUser->uid)};
}

// True only when the first entry must stand strictly before the second; a full tie gives false, as
// the sort requires. Higher weight wins, then host, then presenter, then a raised hand, then the
// sort name.
bool ConfUsersContext::sortsBefore(const SortEntry& aFirst, const SortEntry& aSecond) {
  if (aFirst.weight != aSecond.weight) return aFirst.weight > aSecond.weight;
  if (aFirst.host != aSecond.host) return aFirst.host;
  if (aFirst.presenter != aSecond.presenter) return aFirst.presenter;
  const TBUserInfo& first = *aFirst.user;
  const TBUserInfo& second = *aSecond.user;
  // Among raised hands the earlier one leads: 100 stands before 200. Equal times are a tie, and
  // names are not consulted.
  if (first.IsHandup() && second.IsHandup()) return first.dwHandupTimestamp < second.dwHandupTimestamp;
  if (first.IsHandup() != second.IsHandup()) return first.IsHandup();
  if (first.szSortName.empty() || second.szSortName.empty()) return false;
  return first.szSortName < second.szSortName;
}

void ConfUsersContext::sort() {
  // The roles and weights are asked once per entry, not once per comparison.
  std::vector<SortEntry> entries;
  entries.reserve(arrConUsers_.size());
  for (const UserPtr& user : arrConUsers_) entries.push_back(sortEntry(user));
  // A stable sort: entries that compare equal keep their order, and a name without a sort key
  // (equal to every other) cannot upset the sort.
  std::stable_sort(entries.begin(), entries.end(), sortsBefore);
  // Writing back by index keeps the list's size, so iterators held by the callers stay valid.
  for (size_t i = 0; i < entries.size(); ++i) arrConUsers_[i] = std::move(entries[i].user);
  // Sent even when the order did not change, because a field may have. The counts go out with the
  // list, so they must be adjusted before sort() is called.
  if (observer_) observer_->confUserArrUpdate_NormalUserCount_StandByCount(arrConUsers_, countNormal_, countStandBy_);
}
