// The engines' video events on their way through the SDK core's sink to the video kit.
#include <gtest/gtest.h>

#include "ZAVudeRIV/src/conf/core/sink/CTbConfBusinessSink.h"
#include "ZAVudeRIV/src/conf/engine/media/VideoStreamHeader.h"
#include "ZAVudeRIV/src/conf/sdk/TBAVDelegate.h"
#include "ZAVudeRIV/src/conf/tests/MediaMeetingFixture.h"
#include "testing/participant/MediaKitsConfReceiver.h"

namespace business_sink_video_test {

using media_manager_test::Channel;
using media_manager_test::kOn;

// The video kit as texts.
struct VideoKitEvents : TBAVDelegate {
  // Every override adds one text to lines, so a test compares the order and number of events along
  // with their values.
  void TbConfSink_OnMeetingJoined_DisplayName(uint16_t aUid, const std::string&) override {
    lines.push_back("joined as " + std::to_string(aUid));
  }
  void TbConfSink_OnMeetingLeft() override { lines.push_back("left"); }
  int TbConfSink_OnUserJoined_DisplayName(const std::shared_ptr<TBUserInfo>& aUser, const std::string& aName) override {
    lines.push_back("user " + std::to_string(aUser->uid) + " " + aName);
    return 0;
  }
  void OnUserVideoEnabled_DevType_WithChannel(const std::shared_ptr<TBUserInfo>& aUser, uint8_t aDevType,
                                              int64_t aChannel) override {
    lines.push_back("video on " + std::to_string(aUser->uid) + ":" + std::to_string(aChannel) + " dev" +
                    std::to_string(aDevType));
  }
  // The new state is the first parameter, but the text puts the old one first, as in "sync 0->2".
  void TbConfSink_OnSyncInfoChanged_OldSyncInfo_ASStatus(const TBSYNCINFO& aNew, const TBSYNCINFO& aOld,
                                                         bool aAnnotating) override {
    lines.push_back("sync " + std::to_string(aOld.nModuleType) + "->" + std::to_string(aNew.nModuleType) +
                    (aAnnotating ? " annotated" : ""));
  }
  // The quotes keep an empty change visible in the text.
  void TbConfMobileMediaEv_OnCheckDownBitrateCurrentBitrate_Change_WithScreenMode(uint64_t aKbps,
                                                                                 const std::string& aChange,
                                                                                 uint64_t aMode) override {
    lines.push_back("down " + std::to_string(aKbps) + " '" + aChange + "' " + std::to_string(aMode));
  }
  void TbAntSink_OnScanerVideoStartPlayVideo_ChannelID(uint16_t aUid, int64_t aChannel) override {
    lines.push_back("scanner start " + std::to_string(aUid) + ":" + std::to_string(aChannel));
  }
  // Of the payload only the length is noted. "frame 20:1 type1 len3 #5" reads as uid 20, channel
  // 1, data type 1, three bytes, frame index 5.
  bool TbConfMobileMediaEv_OnRecvVideoUid_WithChannelID_WithMediaDataType_Data_DataLen_PackInfo(
      uint64_t aUid, int64_t aChannel, uint64_t aType, const uint8_t*, uint32_t aLength,
      const VideoStreamHeader& aHeader) override {
    lines.push_back("frame " + std::to_string(aUid) + ":" + std::to_string(aChannel) + " type" + std::to_string(aType) +
                    " len" + std::to_string(aLength) + " #" + std::to_string(aHeader.frameIndex));
    return false;
  }
  // Empties the list as well, so each expectation covers just the events since the previous call.
  std::vector<std::string> Take() { return std::exchange(lines, {}); }
  std::vector<std::string> lines;
};

// Unlike the audio fixture, this one does not register the sink with the engine. The tests call
// the sink's methods themselves, and the engine serves as the source of the roster.
class CTbConfBusinessSinkVideoTest : public ::testing::Test, public media_manager_test::Meeting {
 protected:
  CTbConfBusinessSinkVideoTest() {
    sink.setAVSink(&kit);
    // The kit is reachable by two routes: directly as the AV sink, and through the receiver, which
    // gets the meeting's events as the conference sink.
    receiver.setVideoKit(&kit, &m_engine);
    sink.setConfSink(&receiver);
  }

  void Receive(uint16_t aUid, uint32_t aChannel) {
    VideoStreamHeader header;
    header.frameIndex = 5;
    const uint8_t payload[3] = {1, 2, 3};
    sink.TbConfMobileMediaEv_OnConfPrimaryVideoDataRecv(aUid, aChannel, &header, payload, sizeof payload);
  }

  // Kit and receiver stand before the sink, so they are destroyed after it and its pointers to
  // them stay valid for its whole life.
  VideoKitEvents kit;
  MediaKitsConfReceiver receiver;
  CTbConfBusinessSink sink{&m_engine};
};

TEST_F(CTbConfBusinessSinkVideoTest, FramesReachTheKitOnlyInTheMeetingAndAScannerAlwaysAsTheOneScannerStream) {
  // User 20 has two channels, and the second carries the extra value 5. That entry decides how the
  // frames received below are labelled.
  Roster(20, {{1, kOn}, {2, kOn, 5}});
  Receive(20, 1);
  // The channels are already in the roster, so it is the absent join alone that holds the frame
  // back.
  EXPECT_EQ(kit.Take(), std::vector<std::string>{});

  sink.TbConfSink_OnMeetingJoined(0, false);
  Receive(20, 1);
  Receive(20, 2);
  Receive(21, 1);  // not in the roster: a camera
  // This call brings neither uid nor channel and an empty header, hence "frame 0:0 type2 len2 #0"
  // below.
  sink.TbAntSink_OnAsAntVideoData(VideoStreamHeader{}, reinterpret_cast<const unsigned char*>("ab"), 2);
  // Channel 1 keeps its address and is type 1. Channel 2 loses its own: 20:2 becomes 1:1 with type
  // 3, so the kit sees the same stream whoever is scanning. The frames come out in the order they
  // went in.
  EXPECT_EQ(kit.Take(), (std::vector<std::string>{"joined as 7", "frame 20:1 type1 len3 #5", "frame 1:1 type3 len3 #5",
                                                  "frame 21:1 type1 len3 #5", "frame 0:0 type2 len2 #0"}));
  // Having joined once is enough: frames still in flight after a leave are drawn.
  EXPECT_TRUE(sink.TbConfSink_OnMeetingLeft(0, false));
  Receive(20, 1);
  EXPECT_EQ(kit.Take(), (std::vector<std::string>{"left", "frame 20:1 type1 len3 #5"}));
}

TEST_F(CTbConfBusinessSinkVideoTest, UserEventsCarryTheParticipantAndMediaChecksGoStraightToTheKit) {
  Roster(20, {});
  // The participant comes from the engine, so Roster has to run first. The assertion ends the test
  // before a null pointer could be used.
  CTBUserEx* user = m_engine.GetUserByUid(20);
  ASSERT_NE(user, nullptr);
  // The name is set as UTF-16 and expected at the kit as a plain std::string.
  user->SetName(u"Twenty");
  sink.TbConfSink_OnUserJoined(user);
  // The device type comes before the channel here: 2 and 3 arrive as "20:3 dev2".
  sink.OnUserVideoEnabled(user, 2, 3);
  sink.TbConfMobileMediaEv_OnCheckDownBitrate(256, nullptr, 4);
  sink.TbAntSink_OnScanerVideoStartPlayVideo(20, 2);
  // No join was reported to the sink in this test, yet all four events arrive: the check that
  // holds frames back does not apply to them. The null change given to the bitrate check arrives
  // as an empty string.
  EXPECT_EQ(kit.Take(),
            (std::vector<std::string>{"user 20 Twenty", "video on 20:3 dev2", "down 256 '' 4", "scanner start 20:2"}));
  // Without receivers nothing is forwarded, and nothing breaks.
  sink.setAVSink(nullptr);
  // Both routes have to be cut, since the receiver still knows the kit and would pass the user
  // event on.
  sink.setConfSink(nullptr);
  sink.TbConfSink_OnUserJoined(user);
  EXPECT_EQ(kit.Take(), std::vector<std::string>{});
}

}  // namespace business_sink_video_test
