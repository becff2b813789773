// The media manager's offered videos, subscriptions and bitrate adaptation, driven by a business
// object fed with roster nodes and "/MeetingMgr" resources as the data exchange delivers them,
// without a network.

#include "ZAVudeRIV/src/conf/engine/media/CMobileAudioVideoMgr.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ZAVudeRIV/src/conf/tests/MediaMeetingFixture.h"

namespace media_manager_test {

class MediaManagerTest : public ::testing::Test, public Meeting {};

// A manager left without its business object refuses the own resources instead of reaching for it.
TEST(MediaManagerWithoutOwnerTest, OwnAudioAndVideoAreRefused) {
  CMobileAudioVideoMgr mgr(nullptr);
  const uint8_t packet[] = {0x80, 103, 0, 1};
  EXPECT_EQ(-1, mgr.CreateAudioPath());
  EXPECT_EQ(-1, mgr.SendAudioData(packet, sizeof packet));
  EXPECT_EQ(-1, mgr.DestroyAudioPath());
  EXPECT_EQ(-1, mgr.CreateVideoPath());
  EXPECT_EQ(-1, mgr.DestroyVideoPath());
}

// Whether a participant's video is offered: the host's subscription restriction hides it unless
// the host subscribed it, or its owner or the local user holds a role.
TEST_F(MediaManagerTest, TheRestrictionHidesAVideoUnlessTheHostSubscribedItOrARoleExemptsIt) {
  struct Case {
    const char* name;
    bool restricted;
    const char* role;  // the role the owner (20) or the local user (7) holds
    uint16_t roleHolder;
    uint32_t status;
    bool offered;
  };
  const Case cases[] = {
      {"no restriction", false, nullptr, 0, kOn, true},
      {"restricted", true, nullptr, 0, kOn, false},
      {"restricted, host subscribed", true, nullptr, 0, kOn | kHostSubscribed, true},
      {"restricted, owner hosts", true, "Host", 20, kOn, true},
      {"restricted, owner presents", true, "Presenter", 20, kOn, true},
      {"restricted, I host", true, "Host", kMe, kOn, true},
      {"restricted, I present", true, "Presenter", kMe, kOn, false},
      {"channel present but off", false, nullptr, 0, 0x20, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Meeting meeting;
    meeting.Roster(20, {});
    if (c.role) meeting.Role(c.role, c.roleHolder);
    meeting.Restrict(c.restricted);
    meeting.Roster(20, {{1, c.status}});
    EXPECT_EQ(c.offered, meeting.media().GetSubscribedVideoCount() == 1);
  }
}

// The host's subscription of a channel offers and withdraws it under the restriction; lifting
// the restriction offers every video that is on, setting it again withdraws the unsubscribed.
TEST_F(MediaManagerTest, HostSubscriptionsAndTheRestrictionMoveVideosInAndOut) {
  Roster(20, {});
  Roster(21, {});
  Restrict(true);
  Roster(20, {{1, kOn}});
  Roster(21, {{2, kOn, 5}});
  EXPECT_TRUE(Offered().empty());

  Roster(20, {{1, kOn | kHostSubscribed}});
  EXPECT_EQ(std::vector<std::string>{"20:1"}, Offered());
  EXPECT_TRUE(m_events.Has("on 20:1 dev0 cam1 primary1"));
  Roster(20, {{1, kOn}});
  EXPECT_TRUE(Offered().empty());
  EXPECT_TRUE(m_events.Has("off 20:1"));

  m_events.Take();
  Restrict(false);
  EXPECT_EQ((std::vector<std::string>{"20:1", "21:2"}), Offered());
  // A video scanner is announced before its video.
  const std::vector<std::string> expected = {"on 20:1 dev0 cam1 primary1", "scanner on 21:2", "on 21:2 dev5 cam2 primary2"};
  EXPECT_EQ(expected, m_events.Take());
  Restrict(true);
  EXPECT_TRUE(Offered().empty());
  EXPECT_EQ((std::vector<std::string>{"off 20:1", "scanner off 21:2", "off 21:2"}), m_events.Take());

  // The own channels are never offered, whatever the restriction.
  Restrict(false);
  m_engine.SetVideoDevice(1, 1, 0);
  media()._OnUserVideoEnabled(*m_engine.GetMyUserInfo(), 1);
  EXPECT_EQ((std::vector<std::string>{"20:1", "21:2"}), Offered());
}

// When the local user becomes host under the restriction, every video that is on is offered; when
// the role goes to another, only the host-subscribed ones stay.
TEST_F(MediaManagerTest, TakingAndLosingTheHostRoleUnderTheRestrictionChangesWhatIsOffered) {
  Roster(20, {});
  Roster(21, {});
  Restrict(true);
  Roster(20, {{1, kOn}});
  Roster(21, {{1, kOn | kHostSubscribed}});
  EXPECT_EQ(std::vector<std::string>{"21:1"}, Offered());
  Role("Host", kMe);
  EXPECT_EQ((std::vector<std::string>{"20:1", "21:1"}), Offered());
  Role("Host", 21);
  EXPECT_EQ(std::vector<std::string>{"21:1"}, Offered());
}

// The host's polling limits the offer to the polled videos and gives the local user the right to
// send video while it runs; its end offers everything again and takes the right back.
TEST_F(MediaManagerTest, PollingOffersOnlyThePolledVideosWhileItRuns) {
  Roster(20, {{1, kOn}});
  Roster(21, {{1, kOn}});
  m_engine.SetVideoDevice(1, 3, 0);
  m_engine.SendModifyMyPermission(0x2, 0);
  m_events.Take();

  Polling(1, {{20, 1}}, {{kMe, 3}});
  EXPECT_TRUE(media().IsPollingActive());
  EXPECT_EQ(std::vector<std::string>{"20:1"}, Offered());
  EXPECT_TRUE(m_engine.GetMyPermission() & 0x2);
  EXPECT_TRUE(m_events.Has("polling 1"));
  EXPECT_TRUE(m_events.Has("off 21:1"));

  // A channel turned on while polling runs is offered only when polled.
  m_engine.EnabledVideo(3);
  Roster(22, {{1, kOn}});
  EXPECT_EQ(std::vector<std::string>{"20:1"}, Offered());
  m_events.Take();
  Polling(3, {{22, 1}}, {{kMe, 3}});
  EXPECT_EQ(std::vector<std::string>{"22:1"}, Offered());
  // The own camera, on and not polled, is told whether it may send.
  EXPECT_TRUE(m_events.Has("send 7:3 1"));
  Polling(3, {{22, 1}});
  EXPECT_TRUE(m_events.Has("send 7:3 0"));

  Polling(2, {});
  EXPECT_FALSE(media().IsPollingActive());
  EXPECT_EQ((std::vector<std::string>{"20:1", "21:1", "22:1"}), Offered());
  EXPECT_FALSE(m_engine.GetMyPermission() & 0x2);
}

// A polling block names only the whole videos it holds, whatever count it claims.
TEST_F(MediaManagerTest, APollingBlockNamesOnlyTheWholeVideosItHolds) {
  Roster(20, {{1, kOn}});
  Roster(21, {{1, kOn}});
  EnsureHost();
  const std::string header("\x01\x07\x00\x00\x00\x00\x00\xFF\xFF\xFF\x7F", 11);
  const std::string whole("\x14\x00\x01\x00\x00\x00", 6), cut("\x15\x00\x01", 3);
  Update(1, "/MeetingMgr/PollVideo", header + whole + cut);
  EXPECT_EQ(std::vector<std::string>{"20:1"}, Offered());
  Update(3, "/MeetingMgr/PollVideo", std::string());
  EXPECT_TRUE(Offered().empty());
  Update(3, "/MeetingMgr/PollVideo", header);
  EXPECT_TRUE(Offered().empty());
}

// Subscriptions by source: the main stream on request, the gateway's transcoding at a level,
// and the refusals of the bitrate call; unsubscribing drops every source of the video.
TEST_F(MediaManagerTest, AVideoIsSubscribedByItsMainStreamOrItsTranscodingAtALevel) {
  Roster(20, {{1, kOn}});
  CMobileAudioVideoMgr& mgr = media();
  mgr.SubscribeVideo(20, 1, 0);
  ASSERT_EQ(1u, mgr.GetSubscriptions().size());
  EXPECT_EQ(CMobileAudioVideoMgr::kMainStream, mgr.GetSubscriptions()[0].sourceType);
  EXPECT_TRUE(mgr.HasVideoStream(20, 1));

  struct Case {
    uint16_t uid;
    int32_t level;
    int result;
  };
  const Case cases[] = {{21, 2, 1}, {20, -1, 2}, {20, 2, 0}, {20, 2, 3}, {20, 5, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.uid) + " level " + std::to_string(c.level));
    EXPECT_EQ(c.result, m_engine.MobileSubsUserVideoBitrate(c.uid, 1, 0, c.level));
  }
  // Only the last level is watched, through the gateway.
  ASSERT_EQ(1u, mgr.GetSubscriptions().size());
  EXPECT_EQ(CMobileAudioVideoMgr::kTranscoded, mgr.GetSubscriptions()[0].sourceType);
  EXPECT_EQ(5, mgr.GetSubscriptions()[0].level);
  EXPECT_EQ(5, mgr.GetOfferedVideos()[0].level);
  EXPECT_EQ(CMobileAudioVideoMgr::kTranscoded, mgr.GetOfferedVideos()[0].source);

  EXPECT_EQ(0, m_engine.UnSubscribeUserVideo(20, 1));
  EXPECT_FALSE(mgr.HasVideoStream(20, 1));
  EXPECT_EQ(1, m_engine.GetSubscribedVideoCount());
}

// The offered videos as the application reads them: ids, and the channel's name cut to the
// buffer without splitting a character.
TEST_F(MediaManagerTest, SubscribedVideoInfoGivesIdsAndTheNameCutToTheBuffer) {
  Roster(20, {{4, kOn, 0, u"Kamera\u00e9"}});
  ASSERT_EQ(1, m_engine.GetSubscribedVideoCount());

  uint16_t uid = 0;
  int32_t channel = 0;
  char name[16];
  EXPECT_EQ(0, m_engine.GetSubscribedVideoInfo(0, &uid, &channel, name, sizeof(name)));
  EXPECT_EQ(20, uid);
  EXPECT_EQ(4, channel);
  EXPECT_STREQ("Kamera\xC3\xA9", name);
  // Eight bytes hold "Kamera" and half of the last character: the half is left out.
  EXPECT_EQ(0, m_engine.GetSubscribedVideoInfo(0, &uid, &channel, name, 8));
  EXPECT_STREQ("Kamera", name);
  EXPECT_EQ(-1, m_engine.GetSubscribedVideoInfo(1, &uid, &channel, name, sizeof(name)));
}

// A Windows client drives no subscriptions.
TEST_F(MediaManagerTest, AWindowsClientSubscribesNothing) {
  Roster(20, {{1, kOn}});
  m_engine.GetMyUserInfo()->wClientType = 1;
  EXPECT_EQ(-1, m_engine.SubscribeUserVideo(20, 1, 0));
  EXPECT_EQ(-1, m_engine.MobileSubsUserVideoBitrate(20, 1, 0, 2));
  EXPECT_EQ(-1, m_engine.UnSubscribeUserVideo(20, 1));
  EXPECT_TRUE(media().GetSubscriptions().empty());
}

// The manager with the conference's traffic statistics given by the test, one reading a second.
class ScriptedTrafficMgr : public CMobileAudioVideoMgr {
 public:
  using CMobileAudioVideoMgr::CMobileAudioVideoMgr;
  uint32_t downBytes = 0, downDrops = 0, upBytes = 0, upDrops = 0;

 protected:
  uint32_t ReadTrafficStatistic(int32_t aOption) override {
    switch (aOption) {
      case 7: return downBytes;
      case 8: return downDrops;
      case 9: return upBytes;
      default: return upDrops;
    }
  }
};

class BitrateTest : public MediaManagerTest {
 protected:
  void SetUp() override {
    m_mgr.SetMediaEvHandler(&m_events);
    m_mgr.SetAutoAdjustBitrate(1);
  }

  // Three participants' videos offered and subscribed by their main streams.
  void SubscribeThree() {
    const char* names[] = {"ann", "ben", "cid"};
    for (uint16_t uid = 20; uid < 23; ++uid) {
      Roster(uid, {{1, kOn}});
      m_engine.GetUserByUid(uid)->szRegUsername = names[uid - 20];
      m_mgr._OnUserVideoEnabled(*m_engine.GetUserByUid(uid), 1);
      m_mgr.SubscribeVideo(uid, 1, 0);
    }
  }

  // One second's check: windows of 8 seconds of which 2 lossy; 2 quiet seconds raise the
  // received videos, 16 the own encoder.
  void Second(uint32_t aDownBytes, uint32_t aDownDrops, uint32_t aUpBytes = 0, uint32_t aUpDrops = 0,
              uint32_t aStep = 8) {
    m_mgr.downBytes = aDownBytes;
    m_mgr.downDrops = aDownDrops;
    m_mgr.upBytes = aUpBytes;
    m_mgr.upDrops = aUpDrops;
    EXPECT_EQ(0, m_mgr.CheckBitrate(8, 2, 16, 8, 2, 2, aStep));
  }

  // A window of eight seconds with the bytes of every second, two of them lossy.
  void LossyDownWindow(uint32_t aBytesPerSecond) {
    for (int second = 0; second < 8; ++second) Second(aBytesPerSecond, second < 2 ? 1 : 0);
  }

  std::vector<int32_t> SubscribedLevels() const {
    std::vector<int32_t> levels;
    for (const auto& subscription : m_mgr.GetSubscriptions())
      levels.push_back(subscription.sourceType == CMobileAudioVideoMgr::kTranscoded ? subscription.level : -1);
    return levels;
  }

  ScriptedTrafficMgr m_mgr{&m_engine};
};

// The pane count sets the level: one or two panes watch main streams at 512 kbit/s, three are
// transcoded at 128, more at 64.
TEST_F(BitrateTest, ThePaneCountSetsTheLevelOfEveryVideo) {
  SubscribeThree();
  struct Case {
    uint32_t split;
    int32_t level;
    uint32_t kbps, width;
    int32_t subscribed;  // −1: main streams
  };
  const Case cases[] = {
      {3, 2, 128, 320, 2}, {2, 6, 512, 640, -1}, {5, 1, 64, 320, 1}, {1, 6, 512, 640, -1}, {9, 1, 64, 320, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.split);
    m_events.Take();
    m_mgr.SetVideoSplitMode(c.split);
    EXPECT_EQ(c.level, m_mgr.GetBitrateLevel());
    EXPECT_EQ(c.kbps, m_mgr.GetVideoBitrate());
    EXPECT_EQ(c.width, m_mgr.GetVideoWidth());
    EXPECT_EQ(c.width * 3 / 4, m_mgr.GetVideoHeight());
    EXPECT_EQ(std::vector<int32_t>(3, c.subscribed), SubscribedLevels());
    const std::string each = std::to_string(c.kbps) + "kb,";
    EXPECT_TRUE(m_events.Has("down " + std::to_string(c.kbps) + " ann:" + each + "ben:" + each + "cid:" + each + " " +
                             std::to_string(c.split)));
  }
}

// 600 kbit/s received for three videos on two panes, with loss in enough seconds, moves every
// video to the level of 200 kbit/s a video: 128 kbit/s through the gateway.
TEST_F(BitrateTest, LossOnTwoPanesMovesTheVideosDownToWhatTheLinkCarries) {
  SubscribeThree();
  m_mgr.SetVideoSplitMode(2);
  // The first reading takes in the new subscriptions.
  Second(1000, 0);
  m_events.Take();
  LossyDownWindow(75000);
  Second(8, 0);
  EXPECT_EQ(2, m_mgr.GetBitrateLevel());
  EXPECT_EQ(std::vector<int32_t>(3, 2), SubscribedLevels());
  const std::vector<std::string> expected = {"alert 600 2", "down 600 ann:128kb,ben:128kb,cid:128kb, 2"};
  EXPECT_EQ(expected, m_events.Take());

  // Quiet seconds raise the level again, one step at a time.
  for (int second = 0; second < 3; ++second) Second(1000, 0);
  EXPECT_EQ(5, m_mgr.GetBitrateLevel());
  EXPECT_EQ(std::vector<int32_t>(3, 5), SubscribedLevels());
  EXPECT_TRUE(m_events.Has("down 256 ann:256kb,ben:256kb,cid:256kb, 2"));
}

// With four panes loss is only reported: the level neither falls nor rises.
TEST_F(BitrateTest, FourPanesOnlyReportTheLoss) {
  SubscribeThree();
  m_mgr.SetVideoSplitMode(4);
  Second(1000, 0);
  m_events.Take();
  LossyDownWindow(1000);
  Second(1000, 0);
  for (int second = 0; second < 20; ++second) Second(1000, 0);
  EXPECT_EQ(1, m_mgr.GetBitrateLevel());
  EXPECT_EQ(std::vector<std::string>{"alert 9 4"}, m_events.Take());
}

// From the lowest level on one or two panes no higher level applies: the videos stay where they
// are instead of being asked of the gateway at the level that means "none".
TEST_F(BitrateTest, FromTheLowestLevelQuietSecondsChangeNothing) {
  SubscribeThree();
  m_mgr.SetVideoSplitMode(2);
  Second(1000, 0);
  LossyDownWindow(3000);
  Second(8, 0);
  ASSERT_EQ(0, m_mgr.GetBitrateLevel());
  m_events.Take();
  for (int second = 0; second < 12; ++second) Second(1000, 0);
  EXPECT_EQ(0, m_mgr.GetBitrateLevel());
  EXPECT_EQ(std::vector<int32_t>(3, 0), SubscribedLevels());
  EXPECT_TRUE(m_events.Take().empty());
}

// The own encoder: loss asks for 16 kbit/s below what went out, in steps of 16, none below 64;
// quiet seconds raise it by the step up to 512.
TEST_F(BitrateTest, TheOwnEncoderFollowsItsLossAndItsQuietSeconds) {
  struct Case {
    uint32_t kbpsSent;
    std::string event;
  };
  const Case cases[] = {{300, "up 272 640x480"}, {70, "up 0 320x240"}, {600, "up 496 640x480"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kbpsSent);
    m_mgr.DestroyVideoPath();
    m_mgr.CreateVideoPath();
    EXPECT_EQ("up 512 640x480", m_events.Take().back());
    for (int second = 0; second < 8; ++second) Second(0, 0, c.kbpsSent * 125, second < 2 ? 1 : 0);
    Second(0, 0, 0, 0);
    EXPECT_EQ(std::vector<std::string>{c.event}, m_events.Take());
  }
  // From 496 with a step of 12: 508, then 512 rather than 520, then no change.
  for (int second = 0; second < 3 * 17; ++second) Second(0, 0, 1000, 0, 12);
  EXPECT_EQ((std::vector<std::string>{"up 508 640x480", "up 512 640x480"}), m_events.Take());
  EXPECT_EQ(512u, m_mgr.GetOwnUpBitrate());
}

// Unsubscribing a video tells the application what the others are watched at, the leaving one at
// 0 kbit/s; a participant who left the meeting is named no more.
TEST_F(BitrateTest, UnsubscribingReportsTheRemainingVideosAndForgetsWhoLeft) {
  SubscribeThree();
  m_mgr.SetVideoSplitMode(3);
  Update(2, "/roster/" + SeqID(21));
  m_events.Take();
  m_mgr.UnsubscribeVideo(20, 1);
  EXPECT_EQ(std::vector<std::string>{"down 128 ann:0kb,cid:128kb, 3"}, m_events.Take());
  EXPECT_FALSE(m_mgr.HasVideoStream(20, 1));
  EXPECT_TRUE(m_mgr.HasVideoStream(21, 1));
}

// Without adaptation the checks only take in changed subscriptions.
TEST_F(BitrateTest, WithoutAdaptationTheCheckChangesNoLevel) {
  SubscribeThree();
  m_mgr.SetAutoAdjustBitrate(0);
  m_mgr.SetVideoSplitMode(2);
  m_mgr.downBytes = 75000;
  m_mgr.downDrops = 1;
  for (int second = 0; second < 20; ++second) EXPECT_EQ(-1, m_mgr.CheckBitrate(8, 2, 2, 8, 2, 2, 8));
  EXPECT_EQ(6, m_mgr.GetBitrateLevel());
  EXPECT_FALSE(m_events.Has("alert 600 2"));
}

}  // namespace media_manager_test
