// Which of a participant's videos the media manager offers and withdraws when one of several
// closes, driven by roster nodes as the data exchange delivers them, without a network.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ZAVudeRIV/src/conf/tests/MediaMeetingFixture.h"

namespace media_manager_test {

class MediaManagerVideoTest : public ::testing::Test, public Meeting {};

// Two cameras of one participant and another's camera of the same channel id: closing one of them
// withdraws that one and no other.
TEST_F(MediaManagerVideoTest, ClosingOneOfAParticipantsVideosWithdrawsThatOne) {
  struct Case {
    uint16_t uid;
    int32_t channel;
    std::vector<std::string> left;
  };
  const Case cases[] = {
      {20, 2, {"20:1", "21:2"}},
      {20, 1, {"20:2", "21:2"}},
      {21, 2, {"20:1", "20:2"}},
  };
  for (const Case& c : cases) {
    const std::string closed = std::to_string(c.uid) + ":" + std::to_string(c.channel);
    SCOPED_TRACE(closed);
    Meeting meeting;
    meeting.Roster(20, {{1, kOn}, {2, kOn}});
    meeting.Roster(21, {{2, kOn}});
    ASSERT_EQ((std::vector<std::string>{"20:1", "20:2", "21:2"}), meeting.Offered());
    meeting.m_events.Take();
    std::vector<Channel> channels{{2, kOn}};
    if (c.uid == 20) channels.insert(channels.begin(), {1, kOn});
    for (Channel& channel : channels)
      if (channel.id == c.channel) channel.status = 0x20;
    meeting.Roster(c.uid, channels);
    EXPECT_EQ(c.left, meeting.Offered());
    EXPECT_EQ(std::vector<std::string>{"off " + closed}, meeting.m_events.Take());
  }
}

// Leaving a video leaves the others watched, and a video watched twice is left at once.
TEST_F(MediaManagerVideoTest, LeavingAVideoLeavesItWhollyAndNoOther) {
  Roster(20, {{1, kOn}});
  Roster(21, {{2, kOn}});
  CMobileAudioVideoMgr& mgr = media();
  mgr.SubscribeVideo(20, 1, 0);
  mgr.SubscribeVideo(21, 2, 0);
  mgr.SubscribeVideo(21, 2, 0);
  EXPECT_EQ(2u, mgr.GetSubscriptions().size());
  EXPECT_EQ(0, m_engine.UnSubscribeUserVideo(21, 2));
  EXPECT_FALSE(mgr.HasVideoStream(21, 2));
  EXPECT_TRUE(mgr.HasVideoStream(20, 1));
  ASSERT_EQ(1u, mgr.GetSubscriptions().size());
  EXPECT_EQ(20, mgr.GetSubscriptions()[0].uid);
}

// Without the host's restriction the host's subscription of a camera changes nothing of what is
// offered: neither its mark nor its removal.
TEST_F(MediaManagerVideoTest, WithoutTheRestrictionTheHostsSubscriptionChangesNothingOffered) {
  EnsureHost();
  Roster(20, {{1, kOn}});
  Roster(20, {{1, kOn | kHostSubscribed}});
  Roster(20, {{1, kOn}});
  EXPECT_EQ(std::vector<std::string>{"20:1"}, Offered());
  EXPECT_FALSE(m_events.Has("off 20:1"));
}

}  // namespace media_manager_test
