/*
 * Exercises the shared model without a manager or a kit: the copy of the roster, and the context's
 * video list with its sorting, marks, watched item and observer. Tests reach the singleton through
 * references held by the fixture and change it with the calls that conference events lead to. The
 * fixture releases the singleton afterwards, so roles, users and videos do not reach the next
 * test.
 */
#include "DEVoviVIRER/src/conf/ui/video/KVideoUserModel.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "DEVoviVIRER/src/conf/ui/video/TBVideoInfoChangeObserverDelegate.h"
#include "ZAVudeRIV/src/conf/core/confcontrol/TBUserInfo.h"

namespace kvideo_user_model_test {

// Each call makes a separate object, even for the same uid; the roster test depends on this to
// tell an entry from its replacement.
std::shared_ptr<TBUserInfo> User(uint16_t aUid, const std::string& aName) {
  auto user = std::make_shared<TBUserInfo>();
  user->uid = aUid;
  user->name = aName;
  return user;
}

// Counts the notices and keeps only the latest order, so a test can check both that a change was
// announced once and what list was passed with it.
struct CountingObserver : TBVideoInfoChangeObserverDelegate {
  int updates = 0;
  std::vector<uint16_t> lastOrder;
  void confVideoInfoArrUpdate(const std::vector<ConfVideosInfoItem::Ptr>& aVideos) override {
    ++updates;
    lastOrder.clear();
    for (const auto& item : aVideos) lastOrder.push_back(item->uid());
  }
};

std::vector<std::string> NamesOf(const ConfVideosContext& aContext) {
  std::vector<std::string> names;
  for (const auto& item : aContext.arrVideoInfo()) names.push_back(item->videoName());
  return names;
}

class KVideoUserModelTest : public ::testing::Test {
 protected:
  // Runs after each test, also when an assertion ended it early.
  ~KVideoUserModelTest() override { KVideoUserModel::releaseInstance(); }
  // Both references point into the current instance and are dead once it is released, so a test
  // that releases the model must fetch it again.
  KVideoUserModel& model = *KVideoUserModel::shareInstance();
  ConfVideosContext& context = model.confVideoContext();
};

TEST_F(KVideoUserModelTest, RosterCopyFollowsJoinsUpdatesAndLeaves) {
  auto ann = User(5, "ann"), ben = User(6, "ben");
  model.OnUserJoined(ann);
  model.OnUserJoined(ben);
  // An update replaces the entry and moves it to the end.
  auto annAgain = User(5, "ann renamed");
  EXPECT_TRUE(model.OnUserUpdate(annAgain));
  ASSERT_EQ(model.userInfoArr().size(), 2u);
  // These compare shared pointers, so they check for the same object and not for equal contents.
  EXPECT_EQ(model.userInfoArr()[0], ben);
  EXPECT_EQ(model.userInfoArr()[1], annAgain);
  EXPECT_EQ(model.findUserInfo(5)->name, "ann renamed");
  // An update of someone not in the roster adds nothing.
  model.OnUserUpdate(User(9, "stranger"));
  EXPECT_EQ(model.userInfoArr().size(), 2u);
  EXPECT_EQ(model.findUserInfo(9), nullptr);
  // A leave removes that very object: the replaced one is no longer there.
  model.OnUserLeft(ann);
  EXPECT_EQ(model.userInfoArr().size(), 2u);
  // Leaving goes by object: the earlier call with the replaced entry of the same uid removed
  // nothing, while this one takes out the current entry.
  model.OnUserLeft(annAgain);
  ASSERT_EQ(model.userInfoArr().size(), 1u);
  EXPECT_EQ(model.userInfoArr()[0], ben);
}

TEST_F(KVideoUserModelTest, ListSortsHostThenPresenterThenByName) {
  CountingObserver observer;
  context.setConfVideoInfoChangeObserverDelegate(&observer);
  // The roles are set before the videos arrive, so each insertion can already sort by them.
  context.setHostUid(30);
  context.setPresenterUid(20);
  // Added in an order that differs from the expected one: the host, uid 30, comes fourth and must
  // end up first, while this first entry must end up last.
  context.onConfVideoCollectionItemAddWithUid_ChannelID_VideoName_PrimaryChannelID(40, 1, "zed", 1);
  context.onConfVideoCollectionItemAddWithUid_ChannelID_VideoName_PrimaryChannelID(20, 1, "presenter", 1);
  context.onConfVideoCollectionItemAddWithUid_ChannelID_VideoName_PrimaryChannelID(41, 1, "Bob", 1);
  context.onConfVideoCollectionItemAddWithUid_ChannelID_VideoName_PrimaryChannelID(30, 1, "zz host", 1);
  context.onConfVideoCollectionItemAddWithUid_ChannelID_VideoName_PrimaryChannelID(42, 1, "alice", 1);
  // Byte order: capitals before small letters.
  EXPECT_EQ(NamesOf(context), (std::vector<std::string>{"zz host", "presenter", "Bob", "alice", "zed"}));
  // One notice for each of the five additions.
  EXPECT_EQ(observer.updates, 5);
  EXPECT_EQ(observer.lastOrder, (std::vector<uint16_t>{30, 20, 41, 42, 40}));
  EXPECT_EQ(context.videoCount(), 5);

  // A host change reorders.
  context.setHostUid(40);
  // The new uid is stored first and the event then sorts by it. Together they announce one change,
  // so the count goes from 5 to 6, and "zed" moves from last to first as the host's video.
  context.onRecvModifyHost();
  EXPECT_EQ(NamesOf(context).front(), "zed");
  EXPECT_EQ(observer.updates, 6);
}

TEST_F(KVideoUserModelTest, BeforeAnyRoleUidZeroSortsFirst) {
  context.onConfVideoCollectionItemAddWithUid_ChannelID_VideoName_PrimaryChannelID(7, 1, "b", 1);
  // While no role is set, uid 0 is treated as if it held one, so "z" comes before "a" and "b"
  // despite its name.
  context.onConfVideoCollectionItemAddWithUid_ChannelID_VideoName_PrimaryChannelID(0, 1, "z", 1);
  context.onConfVideoCollectionItemAddWithUid_ChannelID_VideoName_PrimaryChannelID(8, 1, "a", 1);
  EXPECT_EQ(NamesOf(context), (std::vector<std::string>{"z", "a", "b"}));
}

TEST_F(KVideoUserModelTest, RemovingKeepsTheWatchedItemForItsReturn) {
  CountingObserver observer;
  context.onConfVideoCollectionItemAddWithUid_ChannelID_VideoName_PrimaryChannelID(5, 2, "cam", 2);
  // The list does not filter duplicates: the same uid and channel added twice makes two entries
  // and a count of 2.
  context.onConfVideoCollectionItemAddWithUid_ChannelID_VideoName_PrimaryChannelID(5, 2, "cam", 2);
  auto watched = context.findVideoInfoItemWith_PrimaryID(5, 2);
  context.setCurrentVideoItemInfo(watched);
  context.setVideoSubscibe(true);
  // Attached after the additions, so its count starts at 0 for the removals.
  context.setConfVideoInfoChangeObserverDelegate(&observer);

  // Not listed: nothing changes, nobody is told.
  EXPECT_EQ(context.onConfVideoCollectionItemRemoveWithUid_ChannelID(5, 3), 1);
  EXPECT_EQ(context.videoCount(), 2);
  EXPECT_TRUE(context.videoSubscibe());
  EXPECT_EQ(observer.updates, 0);

  // Listed twice: one removal takes the first; the watched one is no longer watched but remembered.
  context.onConfVideoCollectionItemRemoveWithUid_ChannelID(5, 2);
  EXPECT_EQ(context.videoCount(), 1);
  EXPECT_EQ(context.VideoInfoSize(), 1u);
  EXPECT_FALSE(context.videoSubscibe());
  // The context holds its own shared pointer, so the item outlives its place in the list.
  EXPECT_EQ(context.currentVideoItemInfo(), watched);
  EXPECT_EQ(observer.updates, 1);
}

TEST_F(KVideoUserModelTest, SelectionMarksOneAndNameChangesFollowTheRoster) {
  context.onConfVideoCollectionItemAddWithUid_ChannelID_VideoName_PrimaryChannelID(5, 1, "a", 1);
  context.onConfVideoCollectionItemAddWithUid_ChannelID_VideoName_PrimaryChannelID(6, 1, "b", 1);
  context.subVideo_ChannelId(5, 1);
  // Marking the second video takes the mark off the first, with no call to unsubVideo_ChannelId in
  // between.
  context.subVideo_ChannelId(6, 1);
  EXPECT_FALSE(context.findVideoInfoItemWith_PrimaryID(5, 1)->bSelect());
  EXPECT_TRUE(context.findVideoInfoItemWith_PrimaryID(6, 1)->bSelect());
  context.unsubVideo_ChannelId(6, 1);
  EXPECT_FALSE(context.findVideoInfoItemWith_PrimaryID(6, 1)->bSelect());

  auto user = User(6, "ben");
  // The new name starts with a digit, which sorts before letters in byte order. The renamed entry
  // was second, so it can only come first if the list is sorted again after the change.
  user->AddVideoDeviceType_Channel_Status_Name(1, 1, 0, "0 ben's camera");
  context.onUserVideoNameChanged_ChannelID(*user, 1);
  EXPECT_EQ(NamesOf(context), (std::vector<std::string>{"0 ben's camera", "a"}));
}

TEST_F(KVideoUserModelTest, ReleaseGivesAFreshModel) {
  // Flags, roster and list are all moved away from their initial state, so that anything surviving
  // the release would show.
  model.setBLocalVideoShow(false);
  model.setBRemoteVideoReceive(false);
  model.OnUserJoined(User(5, "ann"));
  context.onConfVideoCollectionItemAddWithUid_ChannelID_VideoName_PrimaryChannelID(5, 1, "a", 1);
  // Until the release, asking again gives the same object.
  EXPECT_EQ(KVideoUserModel::shareInstance(), &model);
  KVideoUserModel::releaseInstance();
  // From here on only this pointer may be used, as the fixture's references belong to the released
  // instance.
  auto* fresh = KVideoUserModel::shareInstance();
  EXPECT_TRUE(fresh->bLocalVideoShow());
  EXPECT_TRUE(fresh->bRemoteVideoReceive());
  EXPECT_TRUE(fresh->userInfoArr().empty());
  EXPECT_EQ(fresh->confVideoContext().VideoInfoSize(), 0u);
}

}  // namespace kvideo_user_model_test
