// Three meeting participants, each a process of its own running the conference engine with the
// video kit, over real sockets through the loopback conference servers (in this process, on the
// real clock): ann, the host, and ben send their synthetic cameras (640x480, 10 pictures a second,
// 512 kbit/s), cid watches both in play views on Mesa's GL ES. What cid's views drew is read back
// from the drawn pixels: each picture's stamp (the camera's frame counter, which camera, how far
// turned); each key frame cid receives is decoded on its own for its picture's stamp. Once
// directly and once through a relay losing 2 % of the datagrams.

#include <cairo.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <iostream>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "ZAVudeRIV/src/conf/core/video/view/VideoPlayView.h"
#include "ZAVudeRIV/src/conf/tests/LoopbackMeeting.h"
#include "testing/video/VideoStampReader.h"

namespace conf_video_end_to_end {

using namespace loopback_meeting;

constexpr uint16_t kAnn = 101, kBen = 102, kCid = 103;
constexpr uint32_t kVideoRight = 0x2;
// The back camera's stamp lying on its side, as the encoder turns it.
constexpr int kBackCameraLyingRotation = 90;
constexpr double kMostLost = 0.02;
// Generous: on a busy machine the watcher's main thread falls behind, and its views' bounded queues
// let the oldest pictures go.
constexpr auto kVideoBound = std::chrono::seconds(90);

// A picture a play view drew, as "event drawn UID COUNTER CAMERA ROTATION" reports it.
struct DrawnPicture {
  size_t line = 0;
  bool readable = false;
  uint32_t counter = 0;
  std::string camera;
  int rotation = 0;
};

// A frame the engine handed to the kit, as "event frame UID INDEX KEY [COUNTER]" reports it.
struct ReceivedFrame {
  size_t line = 0;
  uint32_t index = 0;
  bool key = false;
  // The stamp's counter of a key frame's picture, when it read.
  std::optional<uint32_t> counter;
};

// The fields after "event NAME UID " of the lines from aFrom on, for the user.
std::vector<std::pair<size_t, std::istringstream>> EventsOf(const std::vector<std::string>& aLines,
                                                           const std::string& aName, uint16_t aUid, size_t aFrom) {
  const std::string prefix = "event " + aName + " " + std::to_string(aUid) + " ";
  std::vector<std::pair<size_t, std::istringstream>> events;
  for (size_t i = aFrom; i < aLines.size(); ++i)
    if (aLines[i].rfind(prefix, 0) == 0) events.emplace_back(i, std::istringstream(aLines[i].substr(prefix.size())));
  return events;
}

std::vector<DrawnPicture> DrawnOf(const std::vector<std::string>& aLines, uint16_t aUid, size_t aFrom = 0) {
  std::vector<DrawnPicture> pictures;
  for (auto& [line, fields] : EventsOf(aLines, "drawn", aUid, aFrom)) {
    DrawnPicture picture;
    picture.line = line;
    std::string counter;
    fields >> counter;
    picture.readable = counter != "-";
    if (picture.readable) {
      picture.counter = static_cast<uint32_t>(std::stoul(counter));
      fields >> picture.camera >> picture.rotation;
    }
    pictures.push_back(picture);
  }
  return pictures;
}

std::vector<ReceivedFrame> FramesOf(const std::vector<std::string>& aLines, uint16_t aUid, size_t aFrom = 0) {
  std::vector<ReceivedFrame> frames;
  for (auto& [line, fields] : EventsOf(aLines, "frame", aUid, aFrom)) {
    ReceivedFrame frame;
    frame.line = line;
    int key = 0;
    std::string counter;
    fields >> frame.index >> key;
    frame.key = key != 0;
    if (frame.key && fields >> counter && counter != "-") frame.counter = static_cast<uint32_t>(std::stoul(counter));
    frames.push_back(frame);
  }
  return frames;
}

// Frames missing between those received, and where each gap was noticed.
struct Gaps {
  uint32_t missing = 0;
  std::vector<size_t> lines;
};

Gaps GapsIn(const std::vector<ReceivedFrame>& aFrames) {
  Gaps gaps;
  for (size_t i = 1; i < aFrames.size(); ++i) {
    if (aFrames[i].index == aFrames[i - 1].index + 1) continue;
    gaps.missing += aFrames[i].index - aFrames[i - 1].index - 1;
    gaps.lines.push_back(aFrames[i].line);
  }
  return gaps;
}

// The index of the first line from aFrom on that starts with the prefix; the count when none does.
size_t IndexOf(const std::vector<std::string>& aLines, const std::string& aPrefix, size_t aFrom) {
  for (size_t i = aFrom; i < aLines.size(); ++i)
    if (aLines[i].rfind(aPrefix, 0) == 0) return i;
  return aLines.size();
}

// The stamp of the picture in a rectangle of the PNG.
std::optional<testkit::VideoStampReading> StampInPng(const std::string& aFile, int aX, int aY, int aWidth, int aHeight) {
  cairo_surface_t* png = cairo_image_surface_create_from_png(aFile.c_str());
  cairo_surface_t* part = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, aWidth, aHeight);
  cairo_t* cr = cairo_create(part);
  cairo_set_source_surface(cr, png, -aX, -aY);
  cairo_paint(cr);
  cairo_destroy(cr);
  cairo_surface_flush(part);
  auto reading = testkit::VideoStampReader::readSurface(part);
  cairo_surface_destroy(part);
  cairo_surface_destroy(png);
  return reading;
}

class ConfVideoEndToEndTest : public ::testing::Test {
 protected:
  void SetUp() override {
#if defined(__SANITIZE_THREAD__)
    // At the thread sanitizer's speed the watcher cannot draw and read the stamps of ten pictures a
    // second from each sender; the threads of the video road run under it in the pipeline tests.
    GTEST_SKIP() << "too slow under the thread sanitizer";
#endif
  }
  void TearDown() override { m_meeting.Stop(); }

  void StartServers(bool aLossy) {
    testkit::LoopbackConferenceServers::Routes routes;
    routes.lossySeed = aLossy ? 43 : 0;
    routes.lossRate = 0.02;
    MeetingSite::Meeting meeting;
    meeting.key = "Video-Meeting-Key";
    meeting.topic = "Video";
    meeting.videoBroadcastNumber = 3;
    m_meeting.Start(routes, meeting);
  }

  ParticipantProcess& Join(const std::string& aName, uint16_t aUid, bool aHost) {
    ParticipantProcess& who = m_meeting.Join(MeetingSite::Attendee::Named(aName, aUid, aHost), {"video"}, CONF_VIDEO_PARTICIPANT);
    EXPECT_TRUE(who.WaitFor("event joined 0")) << Report(who);
    return who;
  }

  // The participant's camera runs and its video is granted: the kit encodes and sends it.
  void Send(ParticipantProcess& aWho) {
    EXPECT_EQ(0, aWho.Command("local"));
    EXPECT_EQ(0, aWho.Command("send"));
    EXPECT_TRUE(aWho.WaitFor("event myvideo 1")) << Report(aWho);
  }

  // ann and ben send, cid watches ann's video in the screen's left slot and ben's in the right.
  void StartMeeting(bool aLossy) {
    StartServers(aLossy);
    m_ann = &Join("ann", kAnn, true);
    // The host lets everybody send video.
    ASSERT_TRUE(m_ann->WaitFor("event host 0 " + std::to_string(kAnn))) << Report(*m_ann);
    EXPECT_EQ(0, m_ann->Command("globalperm 0 " + std::to_string(kVideoRight) + " 1"));
    ASSERT_NO_FATAL_FAILURE(Send(*m_ann));
    m_ben = &Join("ben", kBen, false);
    ASSERT_NO_FATAL_FAILURE(Send(*m_ben));
    m_cid = &Join("cid", kCid, false);
    ParticipantProcess& cid = *m_cid;
    for (uint16_t uid : {kAnn, kBen}) {
      ASSERT_TRUE(cid.WaitFor("event offered " + std::to_string(uid) + " 1")) << Report(cid);
      EXPECT_EQ(0, cid.Command("bind " + std::to_string(uid) + " " + (uid == kAnn ? "0" : "1"))) << Report(cid);
      EXPECT_EQ(0, cid.Command("play " + std::to_string(uid))) << Report(cid);
    }
  }

  // Waits until cid's view of the user drew the count of pictures from the line on. A busy machine
  // draws them slowly: the wait gives up only when the view stops drawing for the bound.
  bool DrawnAtLeast(uint16_t aUid, size_t aCount, size_t aFrom = 0) {
    for (size_t drawn = 0; drawn < aCount; drawn = DrawnOf(m_cid->Lines(), aUid, aFrom).size()) {
      const bool drewMore = m_cid->WaitUntil(
          [&](const std::vector<std::string>& aLines) { return DrawnOf(aLines, aUid, aFrom).size() > drawn; }, kVideoBound);
      if (!drewMore) return false;
    }
    return true;
  }

  // Waits until cid's view drew a picture that satisfies the condition, from the line on.
  std::optional<DrawnPicture> DrawnSuch(uint16_t aUid, size_t aFrom, const std::function<bool(const DrawnPicture&)>& aIs) {
    std::optional<DrawnPicture> found;
    m_cid->WaitUntil(
        [&](const std::vector<std::string>& aLines) {
          for (const DrawnPicture& picture : DrawnOf(aLines, aUid, aFrom))
            if (picture.readable && aIs(picture)) {
              found = picture;
              return true;
            }
          return false;
        },
        kVideoBound);
    return found;
  }

  void ExpectWatched(bool aLossy);

  LoopbackMeeting m_meeting;
  ParticipantProcess* m_ann = nullptr;
  ParticipantProcess* m_ben = nullptr;
  ParticipantProcess* m_cid = nullptr;
};

// How many of the drawn pictures carry a stamp that no key frame's picture carries: pictures of
// the frames between the key frames.
size_t DrawnBetweenKeyFrames(const std::vector<DrawnPicture>& aDrawn, const std::vector<ReceivedFrame>& aFrames) {
  std::set<uint32_t> keyCounters;
  for (const ReceivedFrame& frame : aFrames)
    if (frame.counter) keyCounters.insert(*frame.counter);
  return static_cast<size_t>(std::count_if(aDrawn.begin(), aDrawn.end(), [&](const DrawnPicture& aPicture) {
    return aPicture.readable && keyCounters.count(aPicture.counter) == 0;
  }));
}

// What was lost of the frames received from the line on and before the other: the missing, and
// the frames sent meanwhile.
std::pair<uint32_t, uint32_t> LostBetween(const std::vector<ReceivedFrame>& aFrames, size_t aFrom, size_t aTo) {
  std::vector<ReceivedFrame> between;
  for (const ReceivedFrame& frame : aFrames)
    if (frame.line >= aFrom && frame.line < aTo) between.push_back(frame);
  if (between.empty()) return {0, 0};
  return {GapsIn(between).missing, between.back().index - between.front().index + 1};
}

// Every picture cid drew shows a stamp of the right camera, the stamps never go back, and of the
// frames sent at most 2 % were lost on the way. After each gap in the frames (the relay's losses,
// and the one a pause of the subscription makes) the view draws again from the next key frame.
// The screen, drawn to a PNG, shows both videos.
void ConfVideoEndToEndTest::ExpectWatched(bool aLossy) {
  ASSERT_NO_FATAL_FAILURE(StartMeeting(aLossy));
  ParticipantProcess& cid = *m_cid;
  for (uint16_t uid : {kAnn, kBen}) ASSERT_TRUE(DrawnAtLeast(uid, 40)) << Report(cid);
  // A gap the session layer cannot mend: ben's video is left for a while and watched again.
  const size_t asked = cid.LineCount();
  EXPECT_EQ(0, cid.Command("pause " + std::to_string(kBen)));
  // The answer marks the pause: the frames handed over while the command waited were before it.
  const size_t paused = IndexOf(cid.Lines(), "result pause ", asked);
  ASSERT_TRUE(DrawnAtLeast(kAnn, 20, cid.LineCount())) << Report(cid);
  const size_t resumed = cid.LineCount();
  EXPECT_EQ(0, cid.Command("resume " + std::to_string(kBen)));
  ASSERT_TRUE(DrawnAtLeast(kBen, 30, resumed)) << Report(cid);

  const std::vector<std::string> lines = cid.Lines();
  for (uint16_t uid : {kAnn, kBen}) {
    SCOPED_TRACE(uid);
    const std::vector<DrawnPicture> drawn = DrawnOf(lines, uid);
    const std::vector<ReceivedFrame> frames = FramesOf(lines, uid);
    ASSERT_FALSE(frames.empty());
    const Gaps gaps = GapsIn(frames);
    auto [lost, sent] = LostBetween(frames, 0, uid == kBen ? paused : lines.size());
    if (uid == kBen) {
      const auto [lostAfter, sentAfter] = LostBetween(frames, resumed, lines.size());
      lost += lostAfter;
      sent += sentAfter;
    }
    std::cout << uid << ": " << frames.size() << " frames received, " << gaps.missing << " missing in "
              << gaps.lines.size() << " gaps (" << lost << " lost), " << drawn.size() << " pictures drawn" << std::endl;
    EXPECT_LE(lost, sent * kMostLost) << lost << " of " << sent;
    // The pictures between the key frames are drawn too, however many a busy view lets go: a view
    // that drew the key frames alone would show only the stamps their pictures carry.
    for (const ReceivedFrame& frame : frames) {
      if (frame.key) {
        EXPECT_TRUE(frame.counter) << "no stamp read in the key frame at line " << frame.line;
      }
    }
    const size_t between = DrawnBetweenKeyFrames(drawn, frames);
    std::cout << "drawn " << drawn.size() << " pictures, " << between << " of them between key frames" << std::endl;
    EXPECT_GT(between, 0u);
    uint32_t previous = 0;
    for (const DrawnPicture& picture : drawn) {
      ASSERT_TRUE(picture.readable) << "line " << picture.line;
      EXPECT_EQ("front", picture.camera);
      EXPECT_EQ(0, picture.rotation);
      EXPECT_GE(picture.counter, previous) << "line " << picture.line;
      previous = picture.counter;
    }
    for (const size_t gap : gaps.lines) {
      const auto key = std::find_if(frames.begin(), frames.end(),
                                    [&](const ReceivedFrame& aFrame) { return aFrame.line >= gap && aFrame.key; });
      ASSERT_NE(key, frames.end()) << "no key frame after the gap at line " << gap;
      // A picture is drawn a while after its frame came: a key frame that came just before the
      // lines were taken is drawn after.
      const size_t afterKey = key->line + 1;
      EXPECT_TRUE(cid.WaitUntil([&](const std::vector<std::string>& aLines) { return !DrawnOf(aLines, uid, afterKey).empty(); },
                                kVideoBound))
          << "nothing drawn after the key frame at line " << key->line;
    }
  }
  // While paused nothing of ben's came, and nothing was drawn but what was on its way; the pause
  // left a gap in his frames (closed by a key frame as checked above).
  const std::vector<std::string> beforeResume(lines.begin(), lines.begin() + resumed);
  EXPECT_TRUE(FramesOf(beforeResume, kBen, paused).empty());
  EXPECT_LE(DrawnOf(beforeResume, kBen, paused).size(), size_t(VideoPlayView::kMaxQueuedPictures));
  const std::vector<ReceivedFrame> beforePause = FramesOf(beforeResume, kBen), afterResume = FramesOf(lines, kBen, resumed);
  ASSERT_FALSE(beforePause.empty() || afterResume.empty());
  EXPECT_GT(afterResume.front().index, beforePause.back().index + 1);

  // Each half of the screen shows its video's latest picture.
  const std::string screen = testing::TempDir() + (aLossy ? "video-watcher-lossy.png" : "video-watcher.png");
  EXPECT_EQ(0, cid.Command("draw " + screen));
  cairo_surface_t* png = cairo_image_surface_create_from_png(screen.c_str());
  ASSERT_EQ(CAIRO_STATUS_SUCCESS, cairo_surface_status(png)) << screen;
  const int width = cairo_image_surface_get_width(png), height = cairo_image_surface_get_height(png);
  cairo_surface_destroy(png);
  for (const auto& [uid, left] : {std::pair{kAnn, 0}, std::pair{kBen, width / 2}}) {
    const auto stamp = StampInPng(screen, left, 0, width / 2, height);
    ASSERT_TRUE(stamp) << uid << " in " << screen;
    EXPECT_EQ("front", stamp->camera);
    EXPECT_GE(stamp->frameCounter, DrawnOf(lines, uid).back().counter);
  }
  // The relay did lose datagrams: the session layer below the engine sends them again, so that
  // the relay's loss shows as delay rather than as gaps in the frames.
  if (aLossy) {
    EXPECT_GT(m_meeting.servers.Lossy()->GetCounters().dropped, 0u);
  }
  // Each stops its kit and leaves cleanly.
  for (ParticipantProcess* p : {m_cid, m_ben, m_ann}) Exit(*p);
}

TEST_F(ConfVideoEndToEndTest, TheWatcherDrawsBothSendersVideosInOrder) { ExpectWatched(false); }

TEST_F(ConfVideoEndToEndTest, TheWatcherDrawsBothVideosThroughALossyRelay) { ExpectWatched(true); }

// Ann switches to her back camera, then turns her phone on its side and back upright: cid's
// view of her shows the back camera's stamp from then on, turned while the phone lies.
TEST_F(ConfVideoEndToEndTest, TheWatcherSeesTheSendersCameraAndHowHerPhoneIsHeld) {
  ASSERT_NO_FATAL_FAILURE(StartMeeting(false));
  ParticipantProcess &ann = *m_ann, &cid = *m_cid;
  ASSERT_TRUE(DrawnAtLeast(kAnn, 10)) << Report(cid);

  const size_t switched = cid.LineCount();
  EXPECT_EQ(0, ann.Command("switch"));
  const auto back = DrawnSuch(kAnn, switched, [](const DrawnPicture& aPicture) { return aPicture.camera == "back"; });
  ASSERT_TRUE(back) << Report(cid);
  ASSERT_TRUE(DrawnAtLeast(kAnn, 10, back->line)) << Report(cid);
  for (const DrawnPicture& picture : DrawnOf(cid.Lines(), kAnn, back->line)) EXPECT_EQ("back", picture.camera);

  // Gravity along the phone's x axis: it lies on its side.
  const size_t turned = cid.LineCount();
  EXPECT_EQ(0, ann.Command("gravity 1 0 0"));
  const auto lying = DrawnSuch(kAnn, turned, [](const DrawnPicture& aPicture) { return aPicture.rotation != 0; });
  ASSERT_TRUE(lying) << Report(cid);
  EXPECT_EQ(kBackCameraLyingRotation, lying->rotation);
  ASSERT_TRUE(DrawnAtLeast(kAnn, 10, lying->line)) << Report(cid);
  for (const DrawnPicture& picture : DrawnOf(cid.Lines(), kAnn, lying->line)) EXPECT_EQ(lying->rotation, picture.rotation);

  const size_t upright = cid.LineCount();
  EXPECT_EQ(0, ann.Command("gravity 0 -1 0"));
  ASSERT_TRUE(DrawnSuch(kAnn, upright, [](const DrawnPicture& aPicture) { return aPicture.rotation == 0; })) << Report(cid);
  // Ben's video went on as it was.
  for (const DrawnPicture& picture : DrawnOf(cid.Lines(), kBen)) {
    EXPECT_EQ("front", picture.camera);
    EXPECT_EQ(0, picture.rotation);
  }
  for (ParticipantProcess* p : {m_cid, m_ben, m_ann}) Exit(*p);
}

// The host polls the videos: while ann's is polled cid is offered hers alone and draws nothing
// more of ben's, then the other way round, each time with the primary video moved to the polled
// one; when polling ends both are offered again.
TEST_F(ConfVideoEndToEndTest, TheHostsPollingMovesWhichVideoTheWatcherSees) {
  ASSERT_NO_FATAL_FAILURE(StartMeeting(false));
  ParticipantProcess &ann = *m_ann, &cid = *m_cid;
  for (uint16_t uid : {kAnn, kBen}) ASSERT_TRUE(DrawnAtLeast(uid, 10)) << Report(cid);
  const std::string both = std::to_string(kAnn) + "," + std::to_string(kBen);

  // Polls the user's video, both keep sending; answers the line from which cid no longer takes
  // the other's frames.
  const auto pollTo = [&](uint8_t aAction, uint16_t aShown, uint16_t aHidden) -> size_t {
    const size_t from = cid.LineCount();
    EXPECT_EQ(0, ann.Command("poll " + std::to_string(aAction) + " " + std::to_string(aShown) + " " + both));
    // The host's own video is the primary one from the start.
    if (aShown != kAnn) {
      EXPECT_EQ(0, ann.Command("primary " + std::to_string(aShown) + " 1"));
      EXPECT_TRUE(cid.WaitFor("event primaryvideo " + std::to_string(aShown) + " 1", from)) << Report(cid);
    }
    const std::string withdrawn = "event withdrawn " + std::to_string(aHidden) + " 1";
    EXPECT_TRUE(cid.WaitFor(withdrawn, from)) << Report(cid);
    return IndexOf(cid.Lines(), withdrawn, from);
  };
  const auto expectOnly = [&](uint16_t aShown, uint16_t aHidden, size_t aFrom) {
    ASSERT_TRUE(DrawnSuch(aShown, aFrom, [](const DrawnPicture&) { return true; })) << Report(cid);
    ASSERT_TRUE(DrawnAtLeast(aShown, 20, aFrom)) << Report(cid);
    EXPECT_TRUE(FramesOf(cid.Lines(), aHidden, aFrom).empty());
  };

  ASSERT_TRUE(cid.WaitFor("event primaryvideo " + std::to_string(kAnn) + " 1")) << Report(cid);
  const size_t annAlone = pollTo(1, kAnn, kBen);
  EXPECT_TRUE(cid.WaitFor("event polling 1")) << Report(cid);
  ASSERT_NO_FATAL_FAILURE(expectOnly(kAnn, kBen, annAlone));

  const size_t benAlone = pollTo(3, kBen, kAnn);
  EXPECT_TRUE(cid.WaitFor("event offered " + std::to_string(kBen) + " 1", annAlone)) << Report(cid);
  ASSERT_NO_FATAL_FAILURE(expectOnly(kBen, kAnn, benAlone));

  const size_t ended = cid.LineCount();
  EXPECT_EQ(0, ann.Command("poll 2 - -"));
  EXPECT_TRUE(cid.WaitFor("event polling 0", ended)) << Report(cid);
  EXPECT_TRUE(cid.WaitFor("event offered " + std::to_string(kAnn) + " 1", ended)) << Report(cid);
  for (uint16_t uid : {kAnn, kBen}) ASSERT_TRUE(DrawnAtLeast(uid, 10, ended)) << Report(cid);
  for (ParticipantProcess* p : {m_cid, m_ben, m_ann}) Exit(*p);
}

}  // namespace conf_video_end_to_end
