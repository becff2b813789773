// What the media manager does with the audio and video the data tree delivers: hearing a lone
// speaker directly and two or more through the gateway's mix, and checking, parsing and handing
// on received video frames.

#include "ZAVudeRIV/src/conf/engine/media/CMobileAudioVideoMgr.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "ZAVudeRIV/src/conf/engine/media/VideoStreamHeader.h"
#include "ZAVudeRIV/src/conf/tests/MalformedRecords.h"
#include "ZAVudeRIV/src/conf/tests/MediaMeetingFixture.h"
#include "platform/sdemp/SdempDefines.h"
#include "testing/PythonBytes.h"

namespace media_manager_test {

// The media events of receiving, besides those of the offered videos.
struct ReceiveEvents : MediaEvents {
  void TbConfMobileMediaEv_OnConfAudioDataRecv(uint16_t aUid, const uint8_t* aData, uint32_t aLength) override {
    lines.push_back("audio " + std::to_string(aUid) + " " + std::string(reinterpret_cast<const char*>(aData), aLength));
  }
  void TbConfMobileMediaEv_OnConfAudioStatusChanged(uint16_t aUid, bool aEnabled) override {
    lines.push_back("audio status " + std::to_string(aUid) + " " + std::to_string(aEnabled));
  }
  void TbConfMobileMediaEv_OnConfPrimaryVideoDataRecv(uint16_t aUid, uint32_t aChannel, const VideoStreamHeader* aHeader,
                                                      const uint8_t* aPayload, uint32_t aLength) override {
    lines.push_back("frame " + std::to_string(aUid) + ":" + std::to_string(aChannel) + " " +
                    std::to_string(aHeader->width) + "x" + std::to_string(aHeader->height) + " " +
                    std::string(reinterpret_cast<const char*>(aPayload), aLength));
  }
  void TbConfMobileMediaEv_OnRecvSubVideoResult(uint16_t aUid, uint32_t aChannel, uint8_t, int32_t aResult) override {
    lines.push_back("subscribed " + std::to_string(aUid) + ":" + std::to_string(aChannel) + " " +
                    std::to_string(aResult));
  }
  void TbConfMobileMediaEv_OnConfVideoStreamStatus(int aOn, uint16_t aUid, int32_t aChannel, const char*) override {
    lines.push_back("stream " + std::to_string(aUid) + ":" + std::to_string(aChannel) + " " + std::to_string(aOn));
  }
};

// The manager with the data-tree subscriptions it makes written down ("+path" and "-path"), over
// a tree that holds the resources the test made.
class RecordingMgr : public CMobileAudioVideoMgr {
 public:
  using CMobileAudioVideoMgr::CMobileAudioVideoMgr;
  std::vector<std::string> subscriptions;
  std::set<std::string> existing;
  // The updates written: "path type/action dw2 dw3".
  std::vector<std::string> updates;
  std::vector<std::string> Take() { return std::exchange(subscriptions, {}); }
  std::vector<std::string> TakeUpdates() { return std::exchange(updates, {}); }

 protected:
  // Written down and refused, as without a conference.
  int SubmitUpdate(const sdemp_update_record& aRecord) override {
    updates.push_back(std::string(aRecord.path) + " " + std::to_string(aRecord.data_type) + "/" +
                      std::to_string(aRecord.action) + " " + std::to_string(aRecord.param_dw2) + " " +
                      std::to_string(aRecord.param_dw3));
    return -1;
  }
  int SubscribeDataPath(const std::string& aPath, bool aSubscribe) override {
    subscriptions.push_back((aSubscribe ? "+" : "-") + aPath);
    return 0;
  }
  bool PathExists(const std::string& aPath) const override { return existing.count(aPath) != 0; }
};

class ReceiveTest : public ::testing::Test, public Meeting {
 protected:
  void SetUp() override {
    m_mgr.SetMediaEvHandler(&m_received);
    // A client of the stream header's form.
    m_engine.GetConfCfg()->SetClientType(3);
    // The SDK core asks for codec 103 before joining; without a conference the request is not
    // written, but the codec names the mix.
    EXPECT_EQ(1, m_mgr.ReqMobileAudio(103));
    // The gateway announces itself before it mixes.
    Gateway(SDEMP_ACTION_CREATE);
  }

  static constexpr uint16_t kGateway = 20001;

  // One record of a resource update as the data exchange delivers it, written by the user.
  void Deliver(sdemp_callback aCallback, uint8_t aAction, const std::string& aPath, const std::string& aData = {},
               const std::string& aWriter = {}) {
    sdemp_update_record record;
    record.data_type = 7;
    record.action = aAction;
    record.path = aPath.c_str();
    record.uid.len = static_cast<uint8_t>(aWriter.size());
    record.uid.data = aWriter.empty() ? nullptr : aWriter.data();
    record.param_bs.len = static_cast<uint32_t>(aData.size());
    record.param_bs.data = aData.empty() ? nullptr : aData.data();
    if (aAction == SDEMP_ACTION_CREATE) m_mgr.existing.insert(aPath);
    if (aAction == SDEMP_ACTION_DESTROY) m_mgr.existing.erase(aPath);
    aCallback(&m_mgr, 1, SDEMP_MSG_TYPE_RESOURCE_UPDATE, 0, 1, &record);
  }
  void Audio(uint8_t aAction, uint16_t aUid, const std::string& aData = {}) {
    Deliver(&CMobileAudioVideoMgr::OnAudioMessage, aAction, "/Audio/" + SeqID(aUid), aData, SeqID(aUid));
  }
  void Mix(uint8_t aAction, const std::string& aPath, const std::string& aData = {},
           const std::string& aWriter = SeqID(kGateway)) {
    Deliver(&CMobileAudioVideoMgr::OnAudioMixerMessage, aAction, aPath, aData, aWriter);
  }
  void Gateway(uint8_t aAction, uint16_t aUid = kGateway) {
    Deliver(&CMobileAudioVideoMgr::OnGatewayMessage, aAction, "/GW/GW_GUID", {}, SeqID(aUid));
  }
  void Video(uint8_t aAction, const std::string& aPath, const std::string& aData = {}) {
    Deliver(&CMobileAudioVideoMgr::OnVideoMessage, aAction, aPath, aData, SeqID(20));
  }

  // Participant 20's camera offered and watched by its main stream.
  void WatchCamera() {
    Roster(20, {{1, kOn}});
    m_mgr._OnUserVideoEnabled(*m_engine.GetUserByUid(20), 1);
    m_mgr.SubscribeVideo(20, 1, 0);
    m_mgr.Take();
    m_mgr.TakeUpdates();
    m_received.Take();
  }

  std::string Frame(uint16_t aWidth, uint16_t aHeight, const std::string& aPayload) {
    VideoStreamHeader header;
    header.width = aWidth;
    header.height = aHeight;
    header.payloadLength = static_cast<uint32_t>(aPayload.size());
    return header.Pack(reinterpret_cast<const uint8_t*>(aPayload.data()));
  }

  ReceiveEvents m_received;
  RecordingMgr m_mgr{&m_engine};
};

const std::string kMineMix = "/GW/A/7", kAllMix = "/GW/A/ALL/ISAC";

// One speaker is heard from his own resource, two or more through the gateway's mix of all
// (the own audio is off), and the lone speaker's resource again when the other stops.
TEST_F(ReceiveTest, ALoneSpeakerIsHeardDirectlyAndTwoThroughTheMix) {
  const std::string ann = "/Audio/" + SeqID(20), ben = "/Audio/" + SeqID(21);
  Audio(SDEMP_ACTION_CREATE, 20);
  EXPECT_EQ((std::vector<std::string>{"+" + ann, "-" + kMineMix, "-" + kAllMix}), m_mgr.Take());
  EXPECT_EQ(std::vector<std::string>{"audio status 1 1"}, m_received.Take());

  Audio(SDEMP_ACTION_CREATE, 21);
  EXPECT_EQ((std::vector<std::string>{"-" + ann, "-" + ben, "-" + kMineMix, "+" + kAllMix}), m_mgr.Take());

  Audio(SDEMP_ACTION_DESTROY, 20);
  EXPECT_EQ((std::vector<std::string>{"+" + ben, "-" + kMineMix, "-" + kAllMix}), m_mgr.Take());
  // Someone still speaks: no change to report.
  EXPECT_TRUE(m_received.Take().empty());

  // A stop of somebody not speaking changes nothing.
  Audio(SDEMP_ACTION_DESTROY, 22);
  EXPECT_TRUE(m_mgr.Take().empty());

  Audio(SDEMP_ACTION_DESTROY, 21);
  EXPECT_EQ((std::vector<std::string>{"-" + kMineMix, "-" + kAllMix}), m_mgr.Take());
  EXPECT_EQ(std::vector<std::string>{"audio status 1 0"}, m_received.Take());
  EXPECT_TRUE(m_mgr.GetAudioOnList().empty());
}

// A speaker whose resource is announced again stays one speaker: still heard directly, and
// gone with his one delete.
TEST_F(ReceiveTest, ASpeakerCreatedTwiceIsCountedOnce) {
  const std::string ann = "/Audio/" + SeqID(20);
  Audio(SDEMP_ACTION_CREATE, 20);
  m_mgr.Take();
  m_received.Take();
  Audio(SDEMP_ACTION_CREATE, 20);
  EXPECT_TRUE(m_mgr.Take().empty());
  EXPECT_EQ(std::vector<uint16_t>{20}, m_mgr.GetAudioOnList());

  Audio(SDEMP_ACTION_DESTROY, 20);
  EXPECT_EQ((std::vector<std::string>{"-" + kMineMix, "-" + kAllMix}), m_mgr.Take());
  EXPECT_EQ(std::vector<std::string>{"audio status 1 0"}, m_received.Take());
  EXPECT_TRUE(m_mgr.GetAudioOnList().empty());
}

// While the own audio is on, the personal mix leaves the own voice out.
TEST_F(ReceiveTest, SpeakingTakesThePersonalMixAndListeningTheMixOfAll) {
  Audio(SDEMP_ACTION_CREATE, 20);
  Audio(SDEMP_ACTION_CREATE, 21);
  m_mgr.Take();
  m_received.Take();
  EXPECT_EQ(1, m_mgr.GetMixerAllMode());
  EXPECT_EQ(0, m_mgr.SubscribeAudioMixerMode(0));
  EXPECT_EQ(0, m_mgr.GetMixerAllMode());
  EXPECT_EQ((std::vector<std::string>{"+" + kMineMix, "-" + kAllMix}), m_mgr.Take());

  // Only the wanted mix is heard, always as user 1.
  Mix(SDEMP_ACTION_MODIFY, kAllMix, "all");
  Mix(SDEMP_ACTION_MODIFY, kMineMix, "mine");
  Mix(SDEMP_ACTION_MODIFY, "/GW/A/8", "theirs");
  EXPECT_EQ(std::vector<std::string>{"audio 1 mine"}, m_received.Take());
  m_mgr.SubscribeAudioMixerMode(1);
  Mix(SDEMP_ACTION_MODIFY, kAllMix, "all");
  Mix(SDEMP_ACTION_MODIFY, kMineMix, "mine");
  EXPECT_EQ(std::vector<std::string>{"audio 1 all"}, m_received.Take());

  // A speaker's own packets are heard as they come.
  Audio(SDEMP_ACTION_MODIFY, 20, "rtp");
  EXPECT_EQ(std::vector<std::string>{"audio 1 rtp"}, m_received.Take());
}

// The gateway's mixes come and go; made while fewer than two speak, a mix is let go at once.
TEST_F(ReceiveTest, AMixMadeForFewerThanTwoSpeakersIsLetGo) {
  Audio(SDEMP_ACTION_CREATE, 20);
  m_mgr.Take();
  Mix(SDEMP_ACTION_CREATE, kAllMix);
  EXPECT_TRUE(m_mgr.IsAllMixPresent());
  EXPECT_EQ(std::vector<std::string>{"-" + kAllMix}, m_mgr.Take());
  // A mix in another codec is not ours.
  Mix(SDEMP_ACTION_CREATE, "/GW/A/ALL/G711U");
  Mix(SDEMP_ACTION_DESTROY, kAllMix);
  EXPECT_FALSE(m_mgr.IsAllMixPresent());

  Audio(SDEMP_ACTION_CREATE, 21);
  m_mgr.Take();
  Mix(SDEMP_ACTION_CREATE, kMineMix);
  EXPECT_TRUE(m_mgr.IsPersonalMixPresent());
  // The mix of all is the one wanted: the personal mix stays unsubscribed.
  EXPECT_TRUE(m_mgr.Take().empty());
  Mix(SDEMP_ACTION_CREATE, kAllMix);
  EXPECT_EQ((std::vector<std::string>{"-" + kMineMix, "+" + kAllMix}), m_mgr.Take());
  // Paths too short to name a mix are refused.
  Mix(SDEMP_ACTION_CREATE, "/GW/A");
  EXPECT_TRUE(m_mgr.Take().empty());
}

// Only the gateway the meeting announced mixes: anybody else writing a mix is not heard, and
// does not move the subscriptions.
TEST_F(ReceiveTest, OnlyTheAnnouncedGatewayIsHeardAsTheMix) {
  Audio(SDEMP_ACTION_CREATE, 20);
  Audio(SDEMP_ACTION_CREATE, 21);
  m_mgr.Take();
  m_received.Take();
  const std::string participant = SeqID(21);
  Mix(SDEMP_ACTION_CREATE, kAllMix, {}, participant);
  Mix(SDEMP_ACTION_MODIFY, kAllMix, "spoken as the gateway", participant);
  Mix(SDEMP_ACTION_MODIFY, kAllMix, "nameless", "");
  EXPECT_FALSE(m_mgr.IsAllMixPresent());
  EXPECT_TRUE(m_mgr.Take().empty());
  EXPECT_TRUE(m_received.Take().empty());

  Mix(SDEMP_ACTION_CREATE, kAllMix);
  EXPECT_TRUE(m_mgr.IsAllMixPresent());
  Mix(SDEMP_ACTION_MODIFY, kAllMix, "mixed");
  EXPECT_EQ(std::vector<std::string>{"audio 1 mixed"}, m_received.Take());
  // A participant cannot take the mix away either.
  Mix(SDEMP_ACTION_DESTROY, kAllMix, {}, participant);
  EXPECT_TRUE(m_mgr.IsAllMixPresent());

  // Once the gateway is gone, its mixes go with it and nothing more is heard as the mix.
  Gateway(SDEMP_ACTION_DESTROY);
  EXPECT_EQ(0, m_mgr.GetGatewayUid());
  EXPECT_FALSE(m_mgr.IsAllMixPresent());
  Mix(SDEMP_ACTION_MODIFY, kAllMix, "late");
  EXPECT_TRUE(m_received.Take().empty());

  // Another gateway announced takes its place.
  Gateway(SDEMP_ACTION_CREATE, 20002);
  Mix(SDEMP_ACTION_MODIFY, kAllMix, "old gateway");
  Mix(SDEMP_ACTION_MODIFY, kAllMix, "new gateway", SeqID(20002));
  EXPECT_EQ(std::vector<std::string>{"audio 1 new gateway"}, m_received.Take());
}

// Whose audio a record is: the writer's, or for a server's record (a writer from 20000 on that is no
// participant) the resource's name; records that name nobody are dropped. A participant whose id is
// as high speaks only for itself.
TEST_F(ReceiveTest, AServersRecordSpeaksForTheUserItsResourceNames) {
  constexpr uint16_t kHigh = 25000;
  Roster(kHigh, {});
  struct Case {
    const char* name;
    std::string path;
    std::string writer;
    std::vector<uint16_t> audioOn;
  };
  const Case cases[] = {
      {"participant", "/Audio/" + SeqID(20), SeqID(20), {20}},
      {"server for 7", "/Audio/" + SeqID(7), SeqID(20001), {7}},
      {"server for nobody", "/Audio/" + SeqID(20000), SeqID(20001), {}},
      {"server for user 0", "/Audio/" + SeqID(0), SeqID(20001), {}},
      {"server, bad name", "/Audio/x", SeqID(20001), {}},
      {"server, a name further down", "/Audio/" + SeqID(8) + "/" + SeqID(7), SeqID(20001), {8}},
      {"participant of a high id", "/Audio/" + SeqID(kHigh), SeqID(kHigh), {kHigh}},
      {"participant of a high id for 7", "/Audio/" + SeqID(7), SeqID(kHigh), {}},
      {"participant of a high id, 7 under its own", "/Audio/" + SeqID(kHigh) + "/" + SeqID(7), SeqID(kHigh), {kHigh}},
      {"one-byte writer", "/Audio/" + SeqID(20), "a", {}},
      {"writer with its terminating zero", "/Audio/" + SeqID(20), SeqID(20) + '\0', {20}},
      {"three-byte writer", "/Audio/" + SeqID(20), SeqID(20) + 'x', {}},
      {"no writer", "/Audio/" + SeqID(20), "", {}},
      {"no name", "/Audio", SeqID(20), {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RecordingMgr mgr(&m_engine);
    mgr.SetMediaEvHandler(&m_received);
    sdemp_update_record record;
    record.action = SDEMP_ACTION_CREATE;
    record.path = c.path.c_str();
    record.uid.len = static_cast<uint8_t>(c.writer.size());
    record.uid.data = c.writer.data();
    CMobileAudioVideoMgr::OnAudioMessage(&mgr, 1, SDEMP_MSG_TYPE_RESOURCE_UPDATE, 0, 1, &record);
    EXPECT_EQ(c.audioOn, mgr.GetAudioOnList());
  }
}

TEST_F(ReceiveTest, CodecNamesNameTheMixOfAll) {
  const std::pair<uint32_t, const char*> names[] = {{0, "G711U"},  {8, "G711A"}, {9, "G722"}, {102, "ILBC"},
                                                    {103, "ISAC"}, {107, "PCM16_16K10MS"}, {111, ""}};
  for (const auto& [type, name] : names) EXPECT_EQ(name, CMobileAudioVideoMgr::GetAudioCodecName(type)) << type;
}

// Frames of a watched video reach the handler with their header; too large a picture moves the
// video to its sub-stream and is not shown.
TEST_F(ReceiveTest, AFrameIsShownOnlyWhenItFitsTheScreen) {
  WatchCamera();
  const std::string path = "/Video/20/1/0";
  Video(SDEMP_ACTION_MODIFY, path, Frame(640, 480, "wide"));
  Video(SDEMP_ACTION_MODIFY, path, Frame(480, 640, "tall"));
  EXPECT_EQ((std::vector<std::string>{"frame 20:1 640x480 wide", "frame 20:1 480x640 tall"}), m_received.Take());
  EXPECT_TRUE(m_mgr.Take().empty());

  Video(SDEMP_ACTION_MODIFY, path, Frame(700, 400, "large"));
  EXPECT_TRUE(m_received.Take().empty());
  EXPECT_EQ((std::vector<std::string>{"-/Video/20/1/0"}), m_mgr.Take());
  ASSERT_EQ(1u, m_mgr.GetSubscriptions().size());
  EXPECT_EQ(CMobileAudioVideoMgr::kSubStream, m_mgr.GetSubscriptions()[0].sourceType);
  EXPECT_EQ(CMobileAudioVideoMgr::kSubStream, m_mgr.GetOfferedVideos()[0].source);

  // The sub-stream is subscribed once its owner makes it, and its frames are shown.
  Video(SDEMP_ACTION_CREATE, "/Video/20/1/1");
  EXPECT_EQ((std::vector<std::string>{"+/Video/20/1/1"}), m_mgr.Take());
  EXPECT_EQ((std::vector<std::string>{"subscribed 20:1 0", "stream 20:1 1"}), m_received.Take());
  Video(SDEMP_ACTION_MODIFY, "/Video/20/1/1", Frame(320, 240, "small"));
  EXPECT_EQ((std::vector<std::string>{"frame 20:1 320x240 small"}), m_received.Take());
  Video(SDEMP_ACTION_DESTROY, "/Video/20/1/1");
  EXPECT_EQ((std::vector<std::string>{"stream 20:1 0"}), m_received.Take());
}

// A video watched through its sub-stream asks its owner for it, asks again when the owner opens
// the control, and tells him to stop when the video is left.
TEST_F(ReceiveTest, TheSubStreamIsAskedForAgainWhenItsOwnerOpensTheControlAndStoppedWhenLeft) {
  WatchCamera();
  Roster(21, {{1, kOn}});
  m_mgr._OnUserVideoEnabled(*m_engine.GetUserByUid(21), 1);
  m_mgr.SubscribeVideo(21, 1, 0);
  const std::string start = "/Video/ctrl/20/1/1 2/4 2 1", stop = "/Video/ctrl/20/1/1 2/4 2 0";
  Video(SDEMP_ACTION_MODIFY, "/Video/20/1/0", Frame(700, 400, "large"));
  EXPECT_EQ(std::vector<std::string>{start}, m_mgr.TakeUpdates());

  Video(SDEMP_ACTION_CREATE, "/Video/ctrl/20/1/1");
  EXPECT_EQ(std::vector<std::string>{start}, m_mgr.TakeUpdates());
  // Controls of a video watched by its main stream, of one not offered, or not created, ask nothing.
  Video(SDEMP_ACTION_CREATE, "/Video/ctrl/21/1/1");
  Video(SDEMP_ACTION_CREATE, "/Video/ctrl/22/1/1");
  Video(SDEMP_ACTION_MODIFY, "/Video/ctrl/20/1/1");
  EXPECT_TRUE(m_mgr.TakeUpdates().empty());

  m_mgr.Take();
  m_mgr.UnsubscribeVideo(20, 1);
  EXPECT_EQ(std::vector<std::string>{"-/Video/20/1/1"}, m_mgr.Take());
  EXPECT_EQ(std::vector<std::string>{stop}, m_mgr.TakeUpdates());
  // Leaving a video watched by its main stream sends no control.
  m_mgr.UnsubscribeVideo(21, 1);
  EXPECT_TRUE(m_mgr.TakeUpdates().empty());
}

// A media path is read by its whole names, as the writer rules judge its writer: a first name that
// only begins like "Video" or "Audio" names no camera's control and nobody's audio, whoever writes
// it, participant or server.
TEST_F(ReceiveTest, APathThatOnlyBeginsLikeAVideoOrAudioIsNone) {
  WatchCamera();
  // Too large a picture: the camera is watched by its sub-stream from now on.
  Video(SDEMP_ACTION_MODIFY, "/Video/20/1/0", Frame(700, 400, "large"));
  m_mgr.TakeUpdates();
  constexpr uint16_t kServer = 30000;
  Deliver(&CMobileAudioVideoMgr::OnVideoMessage, SDEMP_ACTION_CREATE, "/VideoX/ctrl/20/1/1", {}, SeqID(21));
  Deliver(&CMobileAudioVideoMgr::OnAudioMessage, SDEMP_ACTION_CREATE, "/AudioX/" + SeqID(21), {}, SeqID(21));
  Deliver(&CMobileAudioVideoMgr::OnAudioMessage, SDEMP_ACTION_CREATE, "/AudioX/" + SeqID(20), {}, SeqID(kServer));
  EXPECT_TRUE(m_mgr.TakeUpdates().empty());
  EXPECT_TRUE(m_mgr.GetAudioOnList().empty());

  Video(SDEMP_ACTION_CREATE, "/Video/ctrl/20/1/1");
  EXPECT_EQ(std::vector<std::string>{"/Video/ctrl/20/1/1 2/4 2 1"}, m_mgr.TakeUpdates());
  Deliver(&CMobileAudioVideoMgr::OnAudioMessage, SDEMP_ACTION_CREATE, "/Audio\\" + SeqID(20), {}, SeqID(kServer));
  EXPECT_EQ(std::vector<uint16_t>{20}, m_mgr.GetAudioOnList());
}

// The gateway's mixed video is named by the two halves of one key: /GW/VideoMixing/{high}/{low}.
TEST_F(ReceiveTest, AMixedVideosPathNamesItsKeyByItsHighAndLowHalves) {
  constexpr int32_t kKey = 0x00010002;
  // The mosaic is nobody's in the roster: it is offered as user 0's video of that key.
  CTBUserEx mosaic;
  mosaic.uid = 0;
  m_mgr._OnUserVideoEnabled(mosaic, kKey);
  m_mgr.SubscribeVideo(0, kKey, 0);
  m_received.Take();
  const auto mixed = [&](uint8_t aAction, const std::string& aPath, const std::string& aData = {}) {
    Deliver(&CMobileAudioVideoMgr::OnVideoMixingMessage, aAction, aPath, aData, SeqID(kGateway));
  };
  mixed(SDEMP_ACTION_MODIFY, "/GW/VideoMixing/1/2", Frame(320, 240, "mosaic"));
  mixed(SDEMP_ACTION_MODIFY, "/GW/VideoMixing/2/1", Frame(320, 240, "swapped"));
  mixed(SDEMP_ACTION_MODIFY, "/GW/VideoMixing/0/65538", Frame(320, 240, "low too large"));
  EXPECT_EQ(std::vector<std::string>{"frame 0:65538 320x240 mosaic"}, m_received.Take());
}

// Frames that are not what they claim, or of videos nobody watches, are dropped.
TEST_F(ReceiveTest, BrokenFramesAndFramesOfUnwatchedVideosAreDropped) {
  WatchCamera();
  std::string longer = Frame(320, 240, "four");
  longer[15] = 5;  // claims one byte more than it carries
  std::string shortHeader = Frame(320, 240, "four");
  shortHeader[2] = 18;
  const struct {
    const char* name;
    std::string path;
    std::string data;
  } cases[] = {
      {"too short", "/Video/20/1/0", std::string("\x01\x00", 2)},
      {"length past the data", "/Video/20/1/0", longer},
      {"header below its minimum", "/Video/20/1/0", shortHeader},
      {"header longer than the data", "/Video/20/1/0", std::string("\x01\x02\x09" "ab", 5)},
      {"video not offered", "/Video/21/1/0", Frame(320, 240, "x")},
      {"bad uid", "/Video/x/1/0", Frame(320, 240, "x")},
      {"uid too large", "/Video/65556/1/0", Frame(320, 240, "x")},
      {"too many names", "/Video/20/1/0/0", Frame(320, 240, "x")},
      {"empty", "/Video/20/1/0", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Video(SDEMP_ACTION_MODIFY, c.path, c.data);
    EXPECT_TRUE(m_received.Take().empty());
    EXPECT_TRUE(m_mgr.Take().empty());
  }
  // A short header carries only its payload; a frame of an older version none.
  Video(SDEMP_ACTION_MODIFY, "/Video/20/1/0", std::string("\x01\x02\x03" "abc", 6));
  Video(SDEMP_ACTION_MODIFY, "/Video/20/1/0", std::string("\x00\x00\x13", 3) + std::string(16, '\0'));
  EXPECT_EQ((std::vector<std::string>{"frame 20:1 0x0 abc", "frame 20:1 0x0 "}), m_received.Take());
}

// Every malformed form of a watched camera's frame and of a lone speaker's packet (cut short,
// oversized, with a length that lies): none is read past its end, a frame cut short or grown past
// its length is not shown, what is shown or heard carries no more than the record holds, and the
// whole frame and packet after them are shown and heard.
TEST_F(ReceiveTest, MalformedFramesAndPacketsAreReadWithinThem) {
  using malformed_records::Form;
  WatchCamera();
  const std::string frame = Frame(320, 240, "payload");
  for (const Form& form : malformed_records::FormsOf(frame)) {
    SCOPED_TRACE(form.name);
    Video(SDEMP_ACTION_MODIFY, "/Video/20/1/0", form.bytes);
    const std::vector<std::string> shown = m_received.Take();
    // 1 MiB of 0xFF reads as a short header that later versions may lengthen: its payload is shown.
    if (form.kind == Form::kCut || form.name == "1 MiB more") {
      EXPECT_TRUE(shown.empty());
    }
    for (const std::string& line : shown) {
      const size_t payload = line.find(' ', line.find(' ', std::strlen("frame ")) + 1) + 1;
      EXPECT_LE(line.size() - payload, form.bytes.size());
    }
  }
  Video(SDEMP_ACTION_MODIFY, "/Video/20/1/0", frame);
  EXPECT_EQ(std::vector<std::string>{"frame 20:1 320x240 payload"}, m_received.Take());

  const std::string packet = PythonBytes("struct.pack('>BBHII', 0x80, 0, 1, 160, 7) + b'ab' * 20");
  Audio(SDEMP_ACTION_CREATE, 20);
  m_received.Take();
  for (const Form& form : malformed_records::FormsOf(packet)) {
    SCOPED_TRACE(form.name);
    Audio(SDEMP_ACTION_MODIFY, 20, form.bytes);
    for (const std::string& line : m_received.Take()) EXPECT_LE(line.size(), std::strlen("audio 1 ") + form.bytes.size());
  }
  Audio(SDEMP_ACTION_MODIFY, 20, packet);
  EXPECT_EQ(std::vector<std::string>{"audio 1 " + packet}, m_received.Take());
}

// Clients other than 3 and 5 send the older fixed header.
TEST_F(ReceiveTest, AnOlderClientReadsTheFixedHeader) {
  WatchCamera();
  m_engine.GetConfCfg()->SetClientType(2);
  VideoStreamHeader header;
  header.width = 320;
  header.height = 240;
  header.payloadLength = 3;
  Video(SDEMP_ACTION_MODIFY, "/Video/20/1/0", header.PackLegacy(reinterpret_cast<const uint8_t*>("old")));
  Video(SDEMP_ACTION_MODIFY, "/Video/20/1/0", std::string(47, '\0'));
  EXPECT_EQ(std::vector<std::string>{"frame 20:1 320x240 old"}, m_received.Take());

  // Width and height are 32-bit words: one past 16 bits is refused, not cut to a size that fits.
  for (const int word : {12, 16}) {
    SCOPED_TRACE(word);
    std::string huge = header.PackLegacy(reinterpret_cast<const uint8_t*>("old"));
    huge[word + 2] = 1;  // 320 becomes 0x10140, 240 becomes 0x100F0
    Video(SDEMP_ACTION_MODIFY, "/Video/20/1/0", huge);
    EXPECT_TRUE(m_received.Take().empty());
    EXPECT_TRUE(m_mgr.Take().empty());
  }
}

// A transcoding asked for before the gateway made it is subscribed when the gateway does; frames
// of the stream being left are dropped meanwhile.
TEST_F(ReceiveTest, ATranscodingIsWatchedOnceTheGatewayMakesIt) {
  WatchCamera();
  ASSERT_EQ(0, m_mgr.MobileSubsUserVideoBitrate(20, 1, 0, 2));
  EXPECT_EQ(std::vector<std::string>{"-/Video/20/1/0"}, m_mgr.Take());
  const auto transcoded = [&](uint8_t aAction, const std::string& aPath, const std::string& aData = {}) {
    Deliver(&CMobileAudioVideoMgr::OnGatewayMessage, aAction, aPath, aData, SeqID(20001));
  };
  // Another level is not the one asked for.
  transcoded(SDEMP_ACTION_CREATE, "/GW/VideoTranscoding/20/1/5");
  EXPECT_TRUE(m_mgr.Take().empty());
  transcoded(SDEMP_ACTION_CREATE, "/GW/VideoTranscoding/20/1/2");
  EXPECT_EQ(std::vector<std::string>{"+/GW/VideoTranscoding/20/1/2"}, m_mgr.Take());
  EXPECT_EQ((std::vector<std::string>{"subscribed 20:1 0", "stream 20:1 1"}), m_received.Take());
  transcoded(SDEMP_ACTION_MODIFY, "/GW/VideoTranscoding/20/1/2", Frame(320, 240, "t"));
  EXPECT_EQ(std::vector<std::string>{"frame 20:1 320x240 t"}, m_received.Take());
  transcoded(SDEMP_ACTION_DESTROY, "/GW/VideoTranscoding/20/1/2");
  EXPECT_EQ(std::vector<std::string>{"stream 20:1 0"}, m_received.Take());
}

// For every family the manager reads: a write from one without the right is neither heard, shown
// nor followed, and the rightful writer's is. The rows run in order, each rightful write leaving
// what the next row needs.
TEST_F(ReceiveTest, OnlyTheRightfulWriterIsHeardShownAndFollowed) {
  WatchCamera();
  Roster(21, {});
  using Callback = sdemp_callback;
  const Callback video = &CMobileAudioVideoMgr::OnVideoMessage, audio = &CMobileAudioVideoMgr::OnAudioMessage,
                 mix = &CMobileAudioVideoMgr::OnAudioMixerMessage, mosaic = &CMobileAudioVideoMgr::OnVideoMixingMessage,
                 gateway = &CMobileAudioVideoMgr::OnGatewayMessage;
  const std::string camera = "/Video/20/1/0", speech = "/Audio/" + SeqID(20), transcoded = "/GW/VideoTranscoding/20/1/2";
  constexpr int32_t kMosaic = 0x00010002;
  struct Row {
    const char* name;
    Callback callback;
    uint8_t action;
    std::string path;
    std::string data;
    uint16_t rogue;
    uint16_t rightful;
    std::function<void()> before = nullptr;
  };
  const std::vector<Row> rows = {
      {"a camera frame as another's", video, SDEMP_ACTION_MODIFY, camera, Frame(320, 240, "cam"), 21, 20},
      {"a camera ended by another", video, SDEMP_ACTION_DESTROY, camera, {}, 21, 20},
      {"speaking as another", audio, SDEMP_ACTION_CREATE, speech, {}, 21, 20},
      {"packets as another's", audio, SDEMP_ACTION_MODIFY, speech, "rtp", 21, 20},
      {"the mix made by a participant", mix, SDEMP_ACTION_CREATE, kAllMix, {}, 21, kGateway},
      {"the mix spoken by a participant", mix, SDEMP_ACTION_MODIFY, kAllMix, "mixed", 21, kGateway},
      {"the mix taken away by a participant", mix, SDEMP_ACTION_DESTROY, kAllMix, {}, 21, kGateway},
      {"a transcoding made by a participant", gateway, SDEMP_ACTION_CREATE, transcoded, {}, 20, kGateway,
       [&] { m_mgr.MobileSubsUserVideoBitrate(20, 1, 0, 2); }},
      {"transcoded frames as another's camera", gateway, SDEMP_ACTION_MODIFY, transcoded, Frame(320, 240, "t"), 21,
       kGateway},
      {"a false end of a transcoding", gateway, SDEMP_ACTION_DESTROY, transcoded, {}, 20, kGateway},
      {"mosaic frames from a participant", mosaic, SDEMP_ACTION_MODIFY, "/GW/VideoMixing/1/2", Frame(320, 240, "m"), 21,
       kGateway,
       [&] {
         CTBUserEx nobody;
         m_mgr._OnUserVideoEnabled(nobody, kMosaic);
         m_mgr.SubscribeVideo(0, kMosaic, 0);
       }},
      {"the gateway withdrawn by a participant", gateway, SDEMP_ACTION_DESTROY, "/GW/GW_GUID", {}, 20, kGateway},
      {"a participant announced as the gateway", gateway, SDEMP_ACTION_CREATE, "/GW/GW_GUID", {}, 21, 20002},
  };
  const auto state = [&] {
    std::string text = std::to_string(m_mgr.GetGatewayUid()) + " " + std::to_string(m_mgr.IsAllMixPresent()) + " " +
                       std::to_string(m_mgr.GetOfferedVideos().size()) + " " +
                       std::to_string(m_mgr.GetSubscriptions().size());
    for (const uint16_t speaker : m_mgr.GetAudioOnList()) text += " speaker " + std::to_string(speaker);
    for (const std::string& line : m_received.Take()) text += "|" + line;
    for (const std::string& line : m_mgr.Take()) text += "|" + line;
    return text;
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    if (row.before) {
      row.before();
      state();  // what the row's setting up told
    }
    const std::string before = state();
    Deliver(row.callback, row.action, row.path, row.data, SeqID(row.rogue));
    EXPECT_EQ(before, state());
    Deliver(row.callback, row.action, row.path, row.data, SeqID(row.rightful));
    EXPECT_NE(before, state());
  }
}

// The header of a frame, against the bytes Python's struct writes from the layout.
TEST(VideoStreamHeaderReadTest, TheReaderTakesWhatTheLayoutWrites) {
  const std::string frame = PythonBytes("struct.pack('<BBBHHIII', 1, 0x88, 19, 1280, 720, 0x01020304, 7, 5) + b'frame'");
  VideoStreamHeader header;
  const uint8_t* payload = nullptr;
  ASSERT_TRUE(header.Unpack(reinterpret_cast<const uint8_t*>(frame.data()), static_cast<uint32_t>(frame.size()), payload));
  EXPECT_EQ(0, header.frameType);
  EXPECT_EQ(1, header.subType);
  EXPECT_TRUE(header.keyFrame);
  EXPECT_EQ(1280, header.width);
  EXPECT_EQ(720, header.height);
  EXPECT_EQ(0x01020304u, header.timeStamp);
  EXPECT_EQ(7u, header.frameIndex);
  ASSERT_EQ(5u, header.payloadLength);
  EXPECT_EQ("frame", std::string(reinterpret_cast<const char*>(payload), 5));
  EXPECT_EQ(frame, header.Pack(payload));

  // A later version's longer header is skipped as a whole.
  const std::string later = PythonBytes("struct.pack('<BBBHHIIIH', 2, 0, 21, 2, 3, 4, 5, 1, 0xFFFF) + b'x'");
  ASSERT_TRUE(header.Unpack(reinterpret_cast<const uint8_t*>(later.data()), static_cast<uint32_t>(later.size()), payload));
  EXPECT_EQ('x', *payload);

  const std::string older = PythonBytes("struct.pack('<IIIIIIQQII', 0, 1, 1, 320, 240, 0, 9, 0, 4, 1) + b'z'");
  ASSERT_TRUE(header.UnpackLegacy(reinterpret_cast<const uint8_t*>(older.data()), static_cast<uint32_t>(older.size()), payload));
  EXPECT_EQ(320, header.width);
  EXPECT_EQ(9u, header.timeStamp);
  EXPECT_EQ(4u, header.frameIndex);
  EXPECT_EQ(1u, header.payloadLength);
}

}  // namespace media_manager_test
