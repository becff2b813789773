// A participant's record: its channels and the copy made from the engine's roster record.
#include <gtest/gtest.h>

#include "ZAVudeRIV/src/conf/core/confcontrol/TBUserInfo.h"
#include "ZAVudeRIV/src/conf/core/confcontrol/helpers/NSStringUTF32.h"

namespace tb_user_info_test {

// Channel 1 is type 0, channel 2 type 1 and channel 3 type 2, and the counts and per-type queries
// below are checked against those three. The order matters, because each block works on the state
// the one before left behind.
TEST(TBUserInfoTest, ChannelsAreAddedOrReplacedByIdAndCountedAsCamerasByDeviceType) {
  TBUserInfo user;
  user.uid = 9;
  user.status = TBUserInfo::kStatusMcuSubscribed;
  EXPECT_EQ(user.AddVideoDeviceType_Channel_Status_Name(0, 1, 0x420, "usb"), 1u);
  EXPECT_EQ(user.AddVideoDeviceType_Channel_Status_Name(1, 2, 0x220, "card"), 2u);
  EXPECT_EQ(user.AddVideoDeviceType_Channel_Status_Name(2, 3, 0x420, "dual"), 3u);
  // Channel 2 is given again with another status and name, and the returned total stays 3.
  EXPECT_EQ(user.AddVideoDeviceType_Channel_Status_Name(1, 2, 0x620, "card 2"), 3u) << "replaced, not added";
  EXPECT_EQ(user.VideoName(2), "card 2");
  EXPECT_EQ(user.VideoInfoByChannelId(2)->status, 0x620u | TBUserInfo::kStatusMcuSubscribed)
      << "the user's MCU subscription passes to its channels";
  EXPECT_EQ(user.VideoInfoByChannelId(2)->uid, 9);
  EXPECT_TRUE(user.HasVideoSubscibeByMcu());

  // The dual stream is no camera.
  EXPECT_EQ(user.VideoHasDevCount(), 2u);
  // All three channels carry 0x400, yet the count is 2: type 2 is left out here as it is in
  // VideoHasDevCount.
  EXPECT_EQ(user.TotalVideoEnabledCount(), 2u);
  // Channel 2 alone qualifies, having gone from 0x220 to 0x620 when it was replaced.
  EXPECT_EQ(user.TotalVideoReqCount(), 1u);
  EXPECT_TRUE(user.IsVideoOnlyForMcu(3));
  user.wClientType = 6;
  EXPECT_FALSE(user.IsVideoOnlyForMcu(3)) << "a hardware terminal's dual stream is shown";

  // Refusing channel 1 leaves channel 2 as the one accepted camera; the dual stream does not enter
  // this count either.
  EXPECT_TRUE(user.ModifyVideoOperated_Remove_Add(1, 0, RosterVideoInfo::kOperatedRefuseData));
  EXPECT_EQ(user.TotalVideoAcceptCount(), 1u);
  EXPECT_FALSE(user.IsAcceptVideoData(1));
  EXPECT_FALSE(user.IsAcceptVideoData(42)) << "no such channel";

  // The result tells whether the status changed: the first call clears 0x400, while the second
  // finds it already clear and returns false.
  EXPECT_TRUE(user.ModifyVideoStatus_Remove_Add(1, 0x400, 0));
  EXPECT_FALSE(user.ModifyVideoStatus_Remove_Add(1, 0x400, 0)) << "unchanged";
  EXPECT_FALSE(user.ModifyVideoStatus_Remove_Add(42, 0, 0x20)) << "no such channel";
  EXPECT_FALSE(user.IsVideoEnabled_USB());
  EXPECT_FALSE(user.IsVideoReq_USB());
  // This overload takes no channel id and reaches the whole list, so channel 1 and channel 3 both
  // report the request afterwards.
  user.ModifyVideoStatusRemove_Add(0, RosterVideoInfo::kStatusVideoRequested);
  EXPECT_TRUE(user.IsVideoReq_USB());
  EXPECT_TRUE(user.IsVideoReq(3));

  // Channel 3 is still at index 2, so replacing channel 2 kept its place instead of moving it to
  // the end.
  EXPECT_EQ(user.VideoChannelIDByIdx(2), 3);
  EXPECT_EQ(user.VideoChannelIDByIdx(3), -1) << "an index equal to the count is outside";
  EXPECT_EQ(user.VideoInfoByIdx(3), nullptr);
  // The result is the number of channels left, so removing the same id a second time answers 2
  // again. Channel 3 then moves down from index 2 to index 1.
  EXPECT_EQ(user.RemoveVideo(2), 2u);
  EXPECT_EQ(user.RemoveVideo(2), 2u);
  EXPECT_EQ(user.VideoChannelIDByIdx(1), 3);
}

TEST(TBUserInfoTest, TheBitQueriesReadTheirBits) {
  TBUserInfo user;
  user.ModifyStatusRemove_Add(0, TBUserInfo::kStatusPstnAudio | TBUserInfo::kStatusHandup);
  // The first argument is cleared and the second set in one call; the audio bit named in neither
  // must survive.
  user.ModifyStatusRemove_Add(TBUserInfo::kStatusHandup, TBUserInfo::kStatusBystander);
  EXPECT_EQ(user.status, TBUserInfo::kStatusPstnAudio | TBUserInfo::kStatusBystander);
  EXPECT_TRUE(user.IsUsePstnAudioMode());
  EXPECT_FALSE(user.IsUseUnkownAudioMode());
  EXPECT_FALSE(user.IsHandup());
  user.ModifyOperatedRemove_Add(0, TBUserInfo::kOperatedRefuseAudioData);
  EXPECT_FALSE(user.IsAcceptAudioData());

  struct Kind {
    uint16_t type;
    bool mobile, hardware, im;
  };
  // The three answers are independent: type 8 is both mobile and hardware, and type 5 is none of
  // the three.
  for (const Kind kind : {Kind{1, false, false, true}, Kind{4, true, false, false}, Kind{5, false, false, false},
                          Kind{8, true, true, false}, Kind{9, false, false, true}}) {
    user.wClientType = kind.type;
    EXPECT_EQ(user.IsMobileClient(), kind.mobile) << kind.type;
    EXPECT_EQ(user.IsHardwareConfClient(), kind.hardware) << kind.type;
    EXPECT_EQ(user.IsClientTypeUseIM(), kind.im) << kind.type;
  }
}

TEST(TBUserInfoTest, TheEngineRecordIsCopiedWithItsFullNameSortKeyAndChannels) {
  CTBUserEx record;
  record.uid = 21;
  record.status = 0x40014;
  record.permission = 0x3;
  record.wClientType = 1;
  std::u16string longName;
  // 37 letters and two Chinese characters make 39 UTF-16 units but 43 bytes of UTF-8, so a copy
  // cut at 39 bytes would fail the name check.
  for (int i = 0; i < 37; ++i) longName += u'a';
  longName += u"中文";
  record.SetName(longName);  // the most units a record holds
  record.szSeqID[0] = 'A';
  record.szSeqID[1] = 'b';
  record.nRegId = 5;
  record.szRegUsername = "login";
  record.dwHandupTimestamp = 8;
  record.nPrimaryChannelId = 2;
  record.headPortrait = "pic";
  ROSTER_VIDEO_STATUS_EX channel;
  channel.dev_type = 1;
  channel.channel_id = 2;
  channel.status = 0x420;
  channel.name = u"摄像头";
  record.vecVideo.push_back(channel);

  const auto user = TBUserInfo::fromUser(record);
  EXPECT_EQ(user->name, std::string(37, 'a') + "中文");
  EXPECT_EQ(user->szSortName, NSStringUTF32::TBstringWithGBKString(user->name));
  EXPECT_EQ(std::make_tuple(user->uid, user->status, user->permission, user->wClientType, user->szSeqID, user->nRegId,
                            user->szRegUsername, user->dwHandupTimestamp, user->nPrimaryChannelId, user->headPortrait),
            std::make_tuple(uint16_t{21}, uint64_t{0x40014}, uint64_t{0x3}, uint16_t{1}, std::string("Ab"), int64_t{5},
                            std::string("login"), uint64_t{8}, int64_t{2}, std::string("pic")));
  // Stops the test when the channel was not copied, since the last line dereferences the looked-up
  // channel.
  ASSERT_EQ(user->VideoCount(), 1u);
  EXPECT_EQ(user->VideoName(2), "摄像头");
  // The user's 0x40014 contains 0x40000, which is added to the channel's own 0x420; the user's low
  // bits 0x14 are not passed on.
  EXPECT_EQ(user->VideoInfoByChannelId(2)->status, 0x40420u);
}

}  // namespace tb_user_info_test
