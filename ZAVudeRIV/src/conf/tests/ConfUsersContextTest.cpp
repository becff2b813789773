// The roster model: display order, counts, and the merge of every roster event.
#include <gtest/gtest.h>

#include "ZAVudeRIV/src/conf/core/confcontrol/ConfUsersContext.h"
#include "ZAVudeRIV/src/conf/core/confcontrol/helpers/NSStringUTF32.h"
#include "ZAVudeRIV/src/conf/engine/TBGlobalOption.h"
#include "ZAVudeRIV/src/conf/tests/RosterMeeting.h"

namespace conf_users_context_test {

using roster_meeting::kMe;
using roster_meeting::Participant;
using UserPtr = std::shared_ptr<TBUserInfo>;

// Builds a participant as the meeting would report it, with weight and permission 0. A status can
// be given; everything else a test needs is set on the returned entry.
UserPtr Entry(uint16_t aUid, const std::string& aName, uint64_t aStatus = 0) {
  auto user = TBUserInfo::initWithUid_WithStatus_WithWeight_WithPermission_WithName_WithClientType_WithSeqID(
      aUid, aStatus, 0, 0, aName, 1, "");
  // The sort key is filled in here because the roster orders names by it and not by the displayed
  // name. Tests clear it where the roster has to supply it.
  user->szSortName = NSStringUTF32::TBstringWithGBKString(aName);
  return user;
}

// An invited student: a placeholder (uid 0) until the student is in the meeting.
UserPtr Student(const std::string& aUserName, const std::string& aName, uint8_t aLevel) {
  auto student = Entry(0, aName);
  student->szRegUsername = aUserName;
  student->nLevel = aLevel;
  student->byteInviteFlag = 1;
  return student;
}

// Keeps what the latest roster update said, plus a running log of both kinds of callback, so that
// a test can check their order as well as their content.
struct RosterObserver : TBUserInfoChangeObserverDelegate {
  void confUserArrUpdate_NormalUserCount_StandByCount(const std::vector<UserPtr>& aUsers, uint64_t aNormal,
                                                      uint64_t aStandBy) override {
    // Each update brings the whole list, so the names of the one before are dropped: after several
    // joins only the final order remains.
    names.clear();
    for (const UserPtr& user : aUsers) names.push_back(user->name);
    normal = aNormal;
    standBy = aStandBy;
    ++updates;
    events.push_back("update");
  }
  void TBUserInfoChangeObserverDelegate_userVideoStatusChanged_DeviceType_Channel_OldStatus_NewStatus(
      const UserPtr& aUser, uint8_t aDevType, int64_t aChannel, uint64_t aOld, uint64_t aNew) override {
    // Both statuses are logged in decimal, so a change from 0x20 to 0x420 reads "32->1056".
    events.push_back("video " + std::to_string(aUser->uid) + ":" + std::to_string(aChannel) + " " +
                     std::to_string(aOld) + "->" + std::to_string(aNew));
  }
  std::vector<std::string> names;
  std::vector<std::string> events;
  uint64_t normal = 0, standBy = 0;
  int updates = 0;
};

// The meeting is a base class, so it is built before the roster member that takes the address of
// its context.
class ConfUsersContextTest : public ::testing::Test, public roster_meeting::RosterMeeting {
 protected:
  ConfUsersContextTest() {
    roster.setUserInfoChangeObserverDelgate(&observer);
    // The own entry gets its uid, name and sort key before the roster starts. It is listed from
    // then on without a join event, which is why "me" turns up in the expected names.
    roster.selfUserInfo()->uid = kMe;
    roster.selfUserInfo()->name = "me";
    roster.selfUserInfo()->szSortName = "ME";
    roster.initMoudle();
  }

  ConfUsersContext roster{&context};
  RosterObserver observer;
};

TEST_F(ConfUsersContextTest, RolesComeFirstThenRaisedHandsByTimeThenNamesByTheirChineseSortKey) {
  // Roles belong to the meeting and not to the roster entries: the uids are published and given
  // their roles here, and the entries that join below carry none.
  for (uint16_t uid : {21, 22}) Publish(Participant{uid});
  Role("Host", 21);
  Role("Presenter", 22);
  // The later hand joins before the earlier one, so only the timestamps, 3 before 5, can put
  // "early hand" first.
  auto late = Entry(31, "late hand", TBUserInfo::kStatusHandup);
  late->dwHandupTimestamp = 5;
  auto early = Entry(32, "early hand", TBUserInfo::kStatusHandup);
  early->dwHandupTimestamp = 3;
  // Li, Wang, Zhang: their GBK order is their alphabetical order; ASCII names (upper-cased in
  // the key) sort before them.
  for (const UserPtr& user : {Entry(41, "张三"), Entry(42, "bob"), Entry(43, "王五"), Entry(44, "李四"), late,
                              Entry(22, "presenter"), early, Entry(21, "host")})
    roster.onRecvUserJoin(user);

  EXPECT_EQ(observer.names, (std::vector<std::string>{"host", "presenter", "early hand", "late hand", "bob", "me",
                                                      "李四", "王五", "张三"}));
}

TEST_F(ConfUsersContextTest, TheMeetingsSortWeightDecidesBeforeTheRoles) {
  Publish(Participant{21});
  // The audio state that earns the weight is published with the meeting's participant. The entry
  // that joins as "speaking" has status 0.
  Publish(Participant{22, roster_meeting::kWindows, 0x100});  // audio on
  Role("Host", 21);
  TBGlobalOption option;
  // Only audio gets a weight here. With 9 for it, uid 22 goes ahead of uid 21, although 21 is the
  // host.
  option.weights[TBGlobalOption::kAudioOn] = 9;
  uint8_t wire[TBGlobalOption::kWireSize];
  option.ToWire(wire);
  // The length is passed explicitly because the wire form is binary: a zero byte in it would
  // otherwise end the string early.
  DeliverConfResource(engine, 3, "/MeetingMgr/GlobalOption", std::string(reinterpret_cast<char*>(wire), sizeof wire));
  roster.onRecvUserJoin(Entry(21, "host"));
  roster.onRecvUserJoin(Entry(22, "speaking"));

  EXPECT_EQ(observer.names.front(), "speaking");
  EXPECT_EQ(observer.names.at(1), "host");
}

TEST_F(ConfUsersContextTest, JoinsAndLeavesKeepTheCountsOfOrdinaryAndStandByParticipants) {
  // Counts the own participant, who is listed but not counted until this call. With "a" that makes
  // 2 ordinary participants, and "b" is the 1 on stand-by.
  roster.modifySelfUserCount();
  roster.onRecvUserJoin(Entry(21, "a"));
  roster.onRecvUserJoin(Entry(22, "b", TBUserInfo::kStatusBystander));
  EXPECT_EQ(std::make_pair(observer.normal, observer.standBy), std::make_pair(uint64_t{2}, uint64_t{1}));

  const int updates = observer.updates;
  roster.onRecvUserJoin(Entry(21, "a again"));  // already there
  roster.onRecvUserLeft(Entry(99, "stranger"));
  roster.onRecvSelfLeft(roster.selfUserInfo());
  EXPECT_EQ(observer.updates, updates) << "none of these changes the roster";
  EXPECT_EQ(roster.userCount(), 3u);

  // The status in the leave event picks the count to lower, so "b" leaves as the bystander it
  // joined as: stand-by goes from 1 to 0.
  roster.onRecvUserLeft(Entry(22, "b", TBUserInfo::kStatusBystander));
  roster.onRecvUserLeft(Entry(21, "a"));
  EXPECT_EQ(observer.names, std::vector<std::string>{"me"});
  EXPECT_EQ(std::make_pair(roster.normalUserCount(), roster.standByUserCount()), std::make_pair(uint64_t{1}, uint64_t{0}));
}

TEST_F(ConfUsersContextTest, ACountNeverWrapsWhenAParticipantLeavesFromTheOtherCountThanItJoinedIn) {
  roster.onRecvUserJoin(Entry(21, "a"));
  // The leave is taken from the stand-by count, which is already 0. The counts are unsigned, so
  // going below 0 would give a huge number; it stays at 0, and the ordinary count keeps its 1.
  roster.onRecvUserLeft(Entry(21, "a", TBUserInfo::kStatusBystander));  // became a bystander meanwhile
  EXPECT_EQ(roster.standByUserCount(), 0u);
  EXPECT_EQ(roster.normalUserCount(), 1u);
}

TEST_F(ConfUsersContextTest, AnInvitedStudentTakesItsPlaceholderOnJoinAndLeavesItBehind) {
  EXPECT_FALSE(roster.edu_addInviteStuends(nullptr));
  // Both placeholders have uid 0, so only the user name tells them apart.
  const std::vector<UserPtr> students{Student("anna", "Anna", 3), Student("carl", "Carl", 4)};
  ASSERT_TRUE(roster.edu_addInviteStuends(&students));
  EXPECT_EQ(observer.names, (std::vector<std::string>{"Anna", "Carl", "me"}));
  EXPECT_EQ(observer.normal, 0u) << "placeholders are not counted";

  auto carl = Entry(30, "Carl on a phone");
  carl->szRegUsername = "carl";
  // With no sort key of its own, the joining entry has to take over the placeholder's key, made
  // from "Carl" and not from "Carl on a phone".
  carl->szSortName.clear();
  roster.onRecvUserJoin(carl);
  // Compares pointers: the joined object itself replaces the placeholder, so later changes through
  // carl are changes to the roster's entry.
  ASSERT_EQ(roster.confUserInfoByUid(30), carl);
  EXPECT_EQ(roster.confUserArr().at(1), carl) << "in the placeholder's position";
  EXPECT_EQ(carl->nLevel, 4);
  EXPECT_EQ(carl->byteInviteFlag, 1);
  EXPECT_EQ(carl->szSortName, NSStringUTF32::TBstringWithGBKString("Carl"));
  EXPECT_EQ(roster.normalUserCount(), 1u);

  // Set on the stored entry only. The leave event below does not carry it, so finding 77 in the
  // new placeholder shows that it was made from the roster's record.
  carl->nRegId = 77;
  roster.onRecvUserLeft(Entry(30, "Carl on a phone"));
  const UserPtr placeholder = roster.confUserInfoByUserName("carl");
  ASSERT_NE(placeholder, nullptr);
  EXPECT_EQ(placeholder->uid, 0);
  EXPECT_EQ(placeholder->name, "Carl on a phone");
  EXPECT_EQ(placeholder->nRegId, 77);
  EXPECT_EQ(std::make_tuple(placeholder->nLevel, placeholder->byteInviteFlag), std::make_tuple(uint8_t{4}, uint8_t{1}));
  EXPECT_EQ(roster.normalUserCount(), 0u);
  // Anna, Carl's new placeholder and the own entry: the student's leaving does not shorten the
  // list.
  EXPECT_EQ(roster.userCount(), 3u);

  // A student already present when the list comes takes the level and flag in place.
  auto dora = Entry(31, "Dora");
  dora->szRegUsername = "dora";
  roster.onRecvUserJoin(dora);
  const std::vector<UserPtr> more{Student("dora", "Dora", 2)};
  roster.edu_addInviteStuends(&more);
  // Three entries plus dora. Her invitation matched the user name of an entry already there, so no
  // placeholder was added for her.
  EXPECT_EQ(roster.userCount(), 4u);
  EXPECT_EQ(dora->nLevel, 2);
  EXPECT_EQ(dora->byteInviteFlag, 1);
}

TEST_F(ConfUsersContextTest, ChangesOfAnotherParticipantUpdateItsEntry) {
  auto stored = Entry(21, "a");
  stored->nLevel = 5;
  roster.onRecvUserJoin(stored);

  auto changed = Entry(21, "renamed", TBUserInfo::kStatusHandup);
  changed->weight = 3;
  changed->permission = 0x3;
  changed->dwHandupTimestamp = 44;
  roster.onRecvUserWeightChanged(changed);
  roster.onRecvUserPermissionChanged(changed);
  // The hand's time is taken only when the hand goes up, judged by the old status passed in. Here
  // that already has the hand raised, so 44 is ignored; the next call passes 0 and 44 is stored.
  roster.onRecvUserStatusChanged_WithOldStatus(changed, TBUserInfo::kStatusHandup);  // hand was up already
  EXPECT_EQ(stored->dwHandupTimestamp, 0u);
  roster.onRecvUserStatusChanged_WithOldStatus(changed, 0);
  EXPECT_EQ(stored->dwHandupTimestamp, 44u);
  roster.onRecvUserNickNameChanged(changed);
  EXPECT_EQ(std::make_tuple(stored->weight, stored->permission, stored->status, stored->name, stored->szSortName),
            std::make_tuple(uint64_t{3}, uint64_t{0x3}, TBUserInfo::kStatusHandup, std::string("renamed"),
                            changed->szSortName));

  // Video and device events bring the whole record, which keeps what only the roster knew.
  observer.events.clear();
  // A fresh record without level or sort key. It replaces the stored entry, and the roster must
  // carry over level 5 and the key from the rename.
  auto withCamera = Entry(21, "renamed");
  withCamera->szSortName.clear();
  withCamera->AddVideoDeviceType_Channel_Status_Name(0, 1, 0x420, "cam");
  roster.onUserVideoStatusChanged_DeviceType_Channel_OldStatus_NewStatus(withCamera, 0, 1, 0x20, 0x420);
  EXPECT_EQ(roster.confUserInfoByUid(21), withCamera);
  EXPECT_EQ(withCamera->nLevel, 5);
  EXPECT_EQ(withCamera->szSortName, changed->szSortName);
  // The roster update comes before the video event, so an observer told of the video already has
  // the new record.
  EXPECT_EQ(observer.events, (std::vector<std::string>{"update", "video 21:1 32->1056"}));

  auto unplugged = Entry(21, "renamed");
  for (auto event : {&ConfUsersContext::onUserAudioDeviceInsert, &ConfUsersContext::onUserAudioDeviceRemove}) {
    (roster.*event)(unplugged);
    EXPECT_EQ(roster.confUserInfoByUid(21), unplugged);
  }
  // Passes the earlier record again, to show that removing a video device also swaps in the record
  // the event brings.
  roster.onUserVideoDeviceRemove_DeviceType_Channel(withCamera, 0, 1);
  EXPECT_EQ(roster.confUserInfoByUid(21), withCamera);

  // Nobody to update: nothing happens.
  const int updates = observer.updates;
  roster.onRecvUserWeightChanged(Entry(99, "x"));
  roster.onUserVideoStatusChanged_DeviceType_Channel_OldStatus_NewStatus(Entry(99, "x"), 0, 1, 0, 0x20);
  EXPECT_EQ(observer.updates, updates);
  EXPECT_EQ(roster.confUserInfoByUid(99), nullptr);
}

TEST_F(ConfUsersContextTest, OwnChangesUpdateTheOwnEntryAndUnInitResetsIt) {
  const UserPtr self = roster.selfUserInfo();
  roster.onRecvMyStatusChangedWithOldStatus_WithNewStatus_WithHandUpTimeStamp(0, TBUserInfo::kStatusHandup, 12);
  // The hand is up in both the old and the new status, so only the status changes and the time
  // stays 12, not 13.
  roster.onRecvMyStatusChangedWithOldStatus_WithNewStatus_WithHandUpTimeStamp(TBUserInfo::kStatusHandup,
                                                                              TBUserInfo::kStatusHandup | 0x100, 13);
  EXPECT_EQ(self->status, TBUserInfo::kStatusHandup | 0x100);
  EXPECT_EQ(self->dwHandupTimestamp, 12u) << "the hand did not move the second time";

  roster.onMyMicDeviceInsert();
  roster.onMySpeakerDeviceInsert();
  // Microphone and speaker are tracked apart: removing the one leaves the other in place.
  roster.onMyMicDeviceRemove();
  EXPECT_FALSE(self->HasAudio());
  EXPECT_TRUE(self->HasSpeaker());

  // The nickname changes before the cameras are inserted, since they are expected to go by "Me".
  roster.onRecvMyNickNameChanged_SortName("Me", "ME");
  roster.onMyVideoDeviceInsertDeviceType_Channel(0, 1);
  roster.onMyVideoDeviceInsertDeviceType_Channel(1, 2);
  ASSERT_EQ(self->VideoCount(), 2u);
  EXPECT_EQ(self->VideoName(1), "Me");
  roster.onRecvMyVideoStatusChangedDeviceType_Channel_OldStatus_NewStatus(0, 1, 0x20, 0x620);
  EXPECT_EQ(self->VideoInfoByChannelId(1)->status, 0x620u);
  // The new status replaces the old one whole: from 0x620 to 0x220 the bit 0x400 must go, which
  // merging the bits would not do.
  roster.onRecvMyVideoStatusChangedDeviceType_Channel_OldStatus_NewStatus(0, 1, 0x620, 0x220);
  EXPECT_EQ(self->VideoInfoByChannelId(1)->status, 0x220u);
  roster.onMyVideoDeviceRemoveDeviceType_Channel(0, 1);
  // Indexes close up after a removal while channels stay: the camera on channel 2 moves to index
  // 0.
  EXPECT_EQ(self->VideoChannelIDByIdx(0), 2);

  // Weight, permission, user name and another participant are set up so that the reset has
  // something to clear.
  roster.onRecvMyWeightChanged(4);
  roster.onRecvMyPermissionChanged(0x7);
  self->szRegUsername = "me@site";
  roster.onRecvUserJoin(Entry(21, "a"));
  const int updates = observer.updates;
  roster.unInitModule();
  EXPECT_EQ(observer.updates, updates) << "the observer is not told";
  EXPECT_EQ(roster.userCount(), 0u);
  // Read through the pointer taken at the start: the own entry is reset in place, so whoever holds
  // it sees the cleared values. The client type goes to 4, not to 0.
  EXPECT_EQ(std::make_tuple(self->uid, self->wClientType, self->name, self->szRegUsername, self->szSortName,
                            self->permission, self->weight),
            std::make_tuple(uint16_t{0}, uint16_t{4}, std::string(), std::string(), std::string(), uint64_t{0},
                            uint64_t{0}));
  EXPECT_EQ(std::make_pair(roster.normalUserCount(), roster.standByUserCount()), std::make_pair(uint64_t{0}, uint64_t{0}));
}

TEST_F(ConfUsersContextTest, LookupsFindEntriesByUidAndPlaceholdersByUserName) {
  const std::vector<UserPtr> students{Student("anna", "Anna", 1)};
  roster.edu_addInviteStuends(&students);
  auto named = Entry(21, "b");
  named->szRegUsername = "bert";
  roster.onRecvUserJoin(named);
  Publish(Participant{21});
  Role("Presenter", 21);

  // The pointer equals the one in the invitation list, so the roster keeps the invited object
  // itself as the placeholder.
  EXPECT_EQ(roster.confUserByUidOrUserName_UserName(0, "anna"), students[0]);
  EXPECT_EQ(roster.confUserByUidOrUserName_UserName(0, ""), nullptr) << "no placeholder matches an empty name";
  EXPECT_EQ(roster.confUserByUidOrUserName_UserName(55, "bert"), nullptr) << "an entry with a uid matches by uid only";
  // Unlike the lookup above, this one goes by user name alone and also finds entries that have a
  // uid.
  EXPECT_EQ(roster.confUserInfoByUserName("bert"), named);
  EXPECT_EQ(roster.confUserInfoByUserName(""), nullptr);
  EXPECT_TRUE(roster.isConfUser(21));
  // The meeting knows the presenter as uid 21, and the roster answers with its own entry for that
  // uid.
  EXPECT_EQ(roster.confPresenter(), named);
}

}  // namespace conf_users_context_test
