// Three meeting participants, each a process of its own running the conference engine over real
// sockets through the loopback conference servers (in this process, on the real clock): they join
// with the site's join configuration, see each other in the roster, hand the host and presenter
// roles over, change permissions and options, raise a hand, ask for audio and video within the
// meeting's limits, message each other (a megabyte too, whose node goes once acknowledged), run a
// roll call; the presenter steers what the others see; the loopback media gateway takes server
// recording, CDN publishing and a request to transcode a watched video; one is cut off by a relay
// and rejoins by itself, one leaves. Once directly and once with one participant behind a lossy
// relay.

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <sstream>
#include <string>
#include <vector>

#include "ZAVudeRIV/src/conf/tests/LoopbackMeeting.h"
#include "oskit/foundation/HexText.h"
#include "oskit/foundation/Md5.h"
#include "platform/sdemp/SdempUid.h"
#include "platform/sdemp/tests/SdempLogSupport.h"

namespace {

using namespace loopback_meeting;

constexpr const char* kKey = "Secret-Meeting-Key-4711";
constexpr uint16_t kAnn = 101, kBen = 102, kCid = 103;
// Audio, video and file transfer for every attendee.
constexpr uint32_t kAttendeeRights = 0x23;

// Whether an event line with the prefix, from the index on, carries every one of the bits.
bool HasBits(const std::vector<std::string>& aLines, const std::string& aPrefix, uint32_t aBits, size_t aFrom) {
  for (size_t i = aFrom; i < aLines.size(); ++i)
    if (aLines[i].rfind(aPrefix, 0) == 0 && (std::stoul(aLines[i].substr(aPrefix.size())) & aBits) == aBits)
      return true;
  return false;
}

// The same, waiting for such a line with the bound.
bool SawBits(ParticipantProcess& aWho, const std::string& aPrefix, uint32_t aBits, size_t aFrom = 0) {
  return aWho.WaitUntil([&](const std::vector<std::string>& aLines) { return HasBits(aLines, aPrefix, aBits, aFrom); });
}

// Whether a line with the prefix has come already (no waiting).
bool Saw(ParticipantProcess& aWho, const std::string& aPrefix) {
  for (const std::string& line : aWho.Lines())
    if (line.rfind(aPrefix, 0) == 0) return true;
  return false;
}

std::string SequenceIdOf(uint16_t aUid) {
  char id[3] = {};
  EncodeUid(aUid, id, sizeof(id));
  return id;
}

std::string Md5Hex(const std::string& aBytes) { return oskit::HexText::lowercase(oskit::Md5::digest(aBytes)); }

// The meeting's permission and control and the participant's own permission, as it holds them.
struct HeldOptions {
  uint32_t permission = 0, control = 0, myPermission = 0;
};

HeldOptions Options(ParticipantProcess& aWho) {
  const size_t from = aWho.LineCount();
  aWho.Send("options");
  HeldOptions held;
  std::istringstream(aWho.WaitFor("options ", from).value_or("").substr(8)) >> held.permission >> held.control >>
      held.myPermission;
  return held;
}

class ConfEngineEndToEndTest : public ::testing::Test {
 protected:
  void TearDown() override { m_meeting.Stop(); }

  // The first two reach the session server through a lossy UDP relay when asked, else directly
  // over reliable TCP; the third always through a TCP relay that the test cuts.
  void StartServers(bool aLossy) {
    testkit::LoopbackConferenceServers::Routes routes;
    routes.lossySeed = aLossy ? 37 : 0;
    routes.cutterSeed = 38;
    MeetingSite::Meeting meeting;
    meeting.key = kKey;
    meeting.topic = "Weekly review";
    meeting.audioNumber = 1;
    meeting.videoBroadcastNumber = 1;
    meeting.cdnPublishUrl = "rtmp://cdnhost/lessons/weekly;rtmp://backup/live/1";
    m_meeting.Start(routes, meeting);
  }

  ParticipantProcess& Join(const std::string& aName, uint16_t aUid, bool aHost, bool aThroughCutter) {
    MeetingSite::Attendee attendee = MeetingSite::Attendee::Named(aName, aUid, aHost);
    attendee.displayName = aName + " Ω";
    if (aThroughCutter) attendee.servers = m_meeting.servers.SecondAccessList();
    return m_meeting.Join(attendee);
  }

  // Asks for the roster until it holds every text, with the bound.
  bool RosterShows(ParticipantProcess& aWho, const std::vector<std::string>& aParts) {
    return ListShows(aWho, "roster", aParts);
  }

  // Asks for the list the command answers until it holds every text, with the bound.
  bool ListShows(ParticipantProcess& aWho, const std::string& aCommand, const std::vector<std::string>& aParts) {
    for (int round = 0; round < 400; ++round) {
      const size_t from = aWho.LineCount();
      aWho.Send(aCommand);
      const auto line = aWho.WaitFor(aCommand, from);
      if (!line) return false;
      bool all = true;
      for (const std::string& part : aParts) all &= line->find(part) != std::string::npos;
      if (all) return true;
      aWho.WaitUntil([](auto&) { return false; }, std::chrono::milliseconds(50));
    }
    return false;
  }

  // Repeats the command until it answers the value, with the bound.
  bool Answers(ParticipantProcess& aWho, const std::string& aCommand, int aValue) {
    return AnswerComes(aWho, aCommand, [&](int aAnswer) { return aAnswer == aValue; }, 400);
  }

  void RunMeeting(bool aLossy);

  LoopbackMeeting m_meeting;
};

void ConfEngineEndToEndTest::RunMeeting(bool aLossy) {
  StartServers(aLossy);
  ParticipantProcess& ann = Join("ann", kAnn, true, false);
  ASSERT_TRUE(ann.WaitFor("event joined 0 0")) << Report(ann);
  ParticipantProcess& ben = Join("ben", kBen, false, false);
  ParticipantProcess& cid = Join("cid", kCid, false, true);
  for (ParticipantProcess* p : {&ben, &cid}) ASSERT_TRUE(p->WaitFor("event joined 0 0")) << Report(*p);

  // Everybody sees everybody with name and role; the configured host took host and presenter.
  const std::vector<std::string> everybody = {"101:ann Ω:host", "102:ben Ω:attendee", "103:cid Ω:attendee"};
  for (ParticipantProcess* p : {&ann, &ben, &cid}) ASSERT_TRUE(RosterShows(*p, everybody)) << Report(*p);
  for (ParticipantProcess* p : {&ben, &cid}) ASSERT_TRUE(p->WaitFor("event presenter 0 101")) << Report(*p);

  // The host hands both roles to ben.
  EXPECT_EQ(0, ann.Command("sethost 102"));
  for (ParticipantProcess* p : {&ann, &ben, &cid}) {
    ASSERT_TRUE(p->WaitFor("event host 101 102")) << Report(*p);
    ASSERT_TRUE(p->WaitFor("event presenter 101 102")) << Report(*p);
    ASSERT_TRUE(RosterShows(*p, {"101:ann Ω:attendee", "102:ben Ω:host"})) << Report(*p);
  }

  // The new host opens audio, video and file transfer to everybody and sets a meeting control.
  EXPECT_EQ(-1, ann.Command("globalperm 0 " + std::to_string(kAttendeeRights) + " 1"));
  EXPECT_EQ(0, ben.Command("globalperm 0 " + std::to_string(kAttendeeRights) + " 1"));
  EXPECT_EQ(0, ben.Command("control 0 16"));
  for (ParticipantProcess* p : {&ann, &ben, &cid}) {
    ASSERT_TRUE(SawBits(*p, "event globalperm ", kAttendeeRights)) << Report(*p);
    ASSERT_TRUE(SawBits(*p, "event control ", 0x10)) << Report(*p);
  }
  for (ParticipantProcess* p : {&ann, &cid}) ASSERT_TRUE(SawBits(*p, "event mypermission ", kAttendeeRights)) << Report(*p);

  // A raised hand shows on the others (beside the VoIP and mobile bits), and goes down again.
  EXPECT_EQ(0, cid.Command("handup"));
  for (ParticipantProcess* p : {&ann, &ben}) ASSERT_TRUE(RosterShows(*p, {"103:cid Ω:attendee:" + std::to_string(0x12004)}));
  EXPECT_EQ(0, cid.Command("handdown"));
  for (ParticipantProcess* p : {&ann, &ben}) ASSERT_TRUE(RosterShows(*p, {"103:cid Ω:attendee:" + std::to_string(0x12000)}));

  // One microphone and one camera may be on: the first request of each is admitted, the second refused.
  for (ParticipantProcess* p : {&ann, &cid}) {
    EXPECT_EQ(0, p->Command("mic"));
    EXPECT_EQ(0, p->Command("camera 1"));
  }
  EXPECT_EQ(0, ann.Command("reqaudio"));
  ASSERT_TRUE(ann.WaitFor("event myaudio 1")) << Report(ann);
  EXPECT_EQ(0, cid.Command("reqaudio"));
  ASSERT_TRUE(cid.WaitFor("event audiorejected 1")) << Report(cid);
  EXPECT_EQ(0, ann.Command("reqvideo 1"));
  ASSERT_TRUE(ann.WaitFor("event myvideo 1 1")) << Report(ann);
  EXPECT_EQ(0, cid.Command("reqvideo 1"));
  ASSERT_TRUE(cid.WaitFor("event videorejected 1 1")) << Report(cid);
  EXPECT_FALSE(Saw(cid, "event myaudio 1")) << Report(cid);
  EXPECT_FALSE(Saw(cid, "event myvideo 1 1")) << Report(cid);

  // Ann's audio and video go out as updates of her own resources: ben watches them as a media
  // module would and gets the packet whole, and the frame behind its stream header. What is sent
  // before ben's subscription reaches ann is not sent, so ann sends until ben has one.
  const std::string annId = SequenceIdOf(kAnn);
  EXPECT_EQ(0, ben.Command("watch /Audio/" + annId));
  EXPECT_EQ(0, ben.Command("watch /Video/101/1/0"));
  const std::string packet(160, 'm');
  const std::string frame = std::string{1, char(0x88), 19, char(0x80), 2, char(0xE0), 1} + std::string(8, '\0') +
                            std::string{char(0xB0), 4, 0, 0} + std::string(1200, 'm');
  bool heard = false;
  for (int round = 0; round < 100 && !heard; ++round) {
    const size_t from = ben.LineCount();
    EXPECT_EQ(0, ann.Command("sendaudio 160"));
    EXPECT_EQ(0, ann.Command("sendvideo 1200"));
    heard = ben.WaitUntil([&](const std::vector<std::string>& aLines) {
      bool audio = false, video = false;
      for (size_t i = from; i < aLines.size(); ++i) {
        audio |= aLines[i] == "event media /Audio/" + annId + " 160 " + Md5Hex(packet);
        video |= aLines[i] == "event media /Video/101/1/0 1219 " + Md5Hex(frame);
      }
      return audio && video;
    }, std::chrono::milliseconds(100));
  }
  EXPECT_TRUE(heard) << Report(ben);

  // Messages reach one participant or all, whole, with the sender the server names.
  EXPECT_EQ(0, ann.Command("msg 103 100 hello"));
  ASSERT_TRUE(cid.WaitFor("event peermsg 100 101 0 d41d8cd98f00b204e9800998ecf8427e hello")) << Report(cid);
  EXPECT_EQ(0, ben.Command("msg 0 101 everyone"));
  for (ParticipantProcess* p : {&ann, &cid}) ASSERT_TRUE(p->WaitFor("event peermsg 101 102 0")) << Report(*p);
  const size_t beforeLarge = ann.LineCount();
  EXPECT_EQ(0, ann.Command("large 103 102 1048576"));
  const auto sent = ann.WaitFor("largemd5 ", beforeLarge);
  ASSERT_TRUE(sent);
  ASSERT_TRUE(cid.WaitFor("event peermsg 102 101 1048576 " + sent->substr(9))) << Report(cid);
  // The large message travelled as a node of ann's; cid's acknowledgement has ann delete it, so
  // that such nodes do not pile up in the meeting. Ann's message counter stays.
  for (ParticipantProcess* p : {&ann, &cid}) {
    ASSERT_TRUE(Answers(*p, "haspath /MsgData/101/103_1", 0)) << Report(*p);
    EXPECT_EQ(1, p->Command("haspath /MsgData/101/Counter")) << Report(*p);
  }

  // A control message acts only when its sender holds the role: an attendee cannot silence ann
  // or put ben out, the host can silence ann.
  EXPECT_EQ(0, cid.Command("msg 101 2 -"));
  EXPECT_EQ(0, cid.Command("msg 102 19 -"));
  // The server relays one sender's messages in order: a later message marks that they came.
  EXPECT_EQ(0, cid.Command("msg 101 100 marker"));
  EXPECT_EQ(0, cid.Command("msg 102 100 marker"));
  ASSERT_TRUE(ann.WaitFor("event peermsg 100 103 0")) << Report(ann);
  ASSERT_TRUE(ben.WaitFor("event peermsg 100 103 0")) << Report(ben);
  EXPECT_FALSE(Saw(ben, "event kickedout")) << Report(ben);
  EXPECT_FALSE(Saw(ann, "event myaudio 0")) << Report(ann);
  EXPECT_EQ(0, ben.Command("msg 101 2 -"));
  ASSERT_TRUE(ann.WaitFor("event myaudio 0")) << Report(ann);

  // A roll call: the attendees are called, one answers, the caller ends it.
  EXPECT_EQ(0, ben.Command("startroll 5"));
  for (ParticipantProcess* p : {&ann, &cid}) ASSERT_TRUE(p->WaitFor("event callroll 102 5")) << Report(*p);
  EXPECT_EQ(0, cid.Command("answerroll"));
  ASSERT_TRUE(ben.WaitFor("event callrollresponse 103")) << Report(ben);
  EXPECT_EQ(0, ben.Command("stoproll"));
  for (ParticipantProcess* p : {&ann, &cid}) ASSERT_TRUE(p->WaitFor("event stopcallroll 102")) << Report(*p);

  // Ben, host and presenter, steers what the others see: the synchronisation switch, the shown
  // module, document and page, the video layout, the primary video, the lesson state and the
  // interaction status; the attendees may change none of it.
  const size_t beforeSteering = ann.LineCount(), cidBeforeSteering = cid.LineCount();
  EXPECT_EQ(-1, ann.Command("synchro 0"));
  EXPECT_EQ(0, ben.Command("synchro 0"));
  for (ParticipantProcess* p : {&ann, &cid}) ASSERT_TRUE(p->WaitFor("event confsynchr 0")) << Report(*p);
  EXPECT_EQ(0, ben.Command("synchro 1"));
  for (ParticipantProcess* p : {&ann, &cid}) ASSERT_TRUE(p->WaitFor("event confsynchr 1")) << Report(*p);
  EXPECT_EQ(0, ann.Command("syncinfo 4 9 9"));
  EXPECT_EQ(0, ben.Command("syncinfo 3 7 2"));
  EXPECT_EQ(1, cid.Command("layout 4 102 1 1"));
  EXPECT_EQ(0, ben.Command("layout 4 101 1 2"));
  EXPECT_EQ(-2, cid.Command("primary 103 1"));
  EXPECT_EQ(0, ben.Command("primary 101 1"));
  // The lesson started when a presenter came; ben stops it.
  EXPECT_EQ(-2, ann.Command("mtgstate 3"));
  EXPECT_EQ(0, ben.Command("mtgstate 1"));
  EXPECT_EQ(-2, cid.Command("intrct 9"));
  EXPECT_EQ(0, ben.Command("intrct 5"));
  for (ParticipantProcess* p : {&ann, &cid}) {
    ASSERT_TRUE(p->WaitFor("event syncinfo 3 7 2")) << Report(*p);
    ASSERT_TRUE(p->WaitFor("event layout 4 101:1:2")) << Report(*p);
    ASSERT_TRUE(p->WaitFor("event primaryvideo 101 1")) << Report(*p);
    ASSERT_TRUE(p->WaitFor("event mtgstate 2 1")) << Report(*p);
    ASSERT_TRUE(p->WaitFor("event intrct 0 5")) << Report(*p);
  }
  // The primary video's owner, and nobody else, is marked in its own status.
  ASSERT_TRUE(SawBits(ann, "event mystatus ", 0x40000, beforeSteering)) << Report(ann);
  EXPECT_FALSE(HasBits(cid.Lines(), "event mystatus ", 0x40000, cidBeforeSteering)) << Report(cid);
  for (const char* line : {"event syncinfo 4 9 9", "event layout 4 102:1:1", "event mtgstate 2 3",
                                  "event intrct 0 9", "event primaryvideo 103"}) {
    EXPECT_FALSE(Saw(ann, line)) << line;
    EXPECT_FALSE(Saw(cid, line)) << line;
  }

  // The gateway is known to everybody. Ben has the meeting recorded on the server and published to
  // the CDN the site configured (the first of its addresses); a second publishing writes nothing
  // new; closing stops it. The gateway reads each request as the engine wrote it.
  for (ParticipantProcess* p : {&ann, &ben, &cid}) ASSERT_TRUE(Answers(*p, "gateway", kGatewayUid)) << Report(*p);
  EXPECT_EQ(0, ben.Command("record"));
  EXPECT_TRUE(m_meeting.gateway->WaitFor("record start 102", ParticipantProcess::kBound));
  EXPECT_EQ(1, ben.Command("cdn"));
  EXPECT_TRUE(m_meeting.gateway->WaitFor("cdn start cdnhost lessons weekly", ParticipantProcess::kBound));
  EXPECT_EQ(1, ben.Command("cdn"));
  EXPECT_EQ(1, ben.Command("cdnclose"));
  EXPECT_TRUE(m_meeting.gateway->WaitFor("cdn stop", ParticipantProcess::kBound));
  const std::vector<std::string> taken = {"record start 102", "cdn start cdnhost lessons weekly", "cdn stop"};
  // Besides the mobile audio and mosaic every engine asks for on joining, and the mixing of the
  // audio the engines send while two or more of them speak at once.
  std::vector<std::string> requests = m_meeting.gateway->Lines();
  std::erase_if(requests, [](const std::string& aLine) {
    return aLine.rfind("mobile ", 0) == 0 || aLine.rfind("mixing ", 0) == 0;
  });
  EXPECT_EQ(taken, requests);

  // Ann's camera is offered to ben with its name; ben watches it by its main stream, then through
  // the gateway's transcoding at 128 kbit/s, which he asks of the gateway; the same level again
  // asks nothing.
  ASSERT_TRUE(ListShows(ben, "offered", {" 101:1:ann Ω"})) << Report(ben);
  EXPECT_EQ(0, ben.Command("subscribe 101 1"));
  EXPECT_EQ(0, ben.Command("bitrate 101 1 2"));
  EXPECT_TRUE(m_meeting.gateway->WaitFor("transcode 102 101 1 2", ParticipantProcess::kBound));
  EXPECT_EQ(3, ben.Command("bitrate 101 1 2"));
  EXPECT_EQ(1, ben.Command("bitrate 103 1 2"));
  // When the gateway goes, the engines know it.
  RunOn(m_meeting.servers.NetworkThread(), [&] { m_meeting.gateway->Disconnect(); });
  for (ParticipantProcess* p : {&ann, &ben, &cid}) ASSERT_TRUE(Answers(*p, "gateway", 0)) << Report(*p);

  // The relay cuts cid off: nothing passes, no new connection is taken and its streams break on
  // both sides. Cid's connection gives up resuming and the engine reports the meeting lost with a
  // rejoin possible; the server, its resume wait over, lets cid go. Meanwhile the host takes the
  // meeting control back. Once the link is back, cid rejoins by itself: it has the roster and the
  // options, the one changed while it was away too, and its microphone is asked for again.
  const HeldOptions held = Options(cid);
  EXPECT_EQ(0x16u, held.control);
  const size_t beforeCut = cid.LineCount();
  m_meeting.servers.Cutter()->Cut();
  m_meeting.servers.Cutter()->CutTcp();
  ASSERT_TRUE(cid.WaitFor("event left 201 1", beforeCut)) << Report(cid);
  for (ParticipantProcess* p : {&ann, &ben}) ASSERT_TRUE(p->WaitFor("event userleft 103")) << Report(*p);
  const size_t beforeChange = ann.LineCount();
  EXPECT_EQ(0, ben.Command("control 16 0"));
  ASSERT_TRUE(ann.WaitFor("event control 6", beforeChange)) << Report(ann);
  m_meeting.servers.Cutter()->Heal();
  ASSERT_TRUE(cid.WaitFor("event joined 0 0", beforeCut)) << Report(cid);
  ASSERT_TRUE(RosterShows(cid, {"101:ann Ω:attendee", "102:ben Ω:host", "103:cid Ω:attendee"})) << Report(cid);
  ASSERT_TRUE(cid.WaitFor("event control 6", beforeCut)) << Report(cid);
  const HeldOptions restored = Options(cid);
  EXPECT_EQ(held.permission, restored.permission);
  EXPECT_EQ(0x6u, restored.control);
  EXPECT_EQ(held.myPermission, restored.myPermission);
  EXPECT_EQ(kAttendeeRights, restored.myPermission & kAttendeeRights);
  ASSERT_TRUE(cid.WaitFor("event myaudio 1", beforeCut)) << Report(cid);
  for (ParticipantProcess* p : {&ann, &ben}) ASSERT_TRUE(RosterShows(*p, {"103:cid Ω:attendee"})) << Report(*p);

  // Ann leaves: the others see her go.
  EXPECT_EQ(0, ann.Command("leave 0"));
  for (ParticipantProcess* p : {&ben, &cid}) ASSERT_TRUE(p->WaitFor("event userleft 101")) << Report(*p);

  // The log service heard each join and ann's leave.
  ASSERT_TRUE(m_meeting.logService.waitForReports(4, 20000));
  std::vector<std::string> entries;
  for (const ConfLogReport& report : m_meeting.logService.reports()) entries.push_back(report.option);
  for (const char* entry : {"meetingId=1;sequenceId=101;userAction=1", "meetingId=1;sequenceId=102;userAction=1",
                            "meetingId=1;sequenceId=103;userAction=1", "meetingId=1;sequenceId=101;userAction=2"})
    EXPECT_NE(entries.end(), std::find(entries.begin(), entries.end(), entry)) << entry;

  for (ParticipantProcess* p : {&ann, &ben, &cid}) {
    p->Command("terminate");
    p->Send("exit");
    EXPECT_EQ(0, p->Wait()) << p->ErrorOutput();
    // The meeting keys went to the session and nowhere else.
    for (uint32_t uid : {101, 102, 103})
      EXPECT_EQ(0u, Count(LogText(p->Home() + "/Library/Caches/tblogs"), m_meeting.KeyOf(uid))) << p->Home();
  }
}

TEST_F(ConfEngineEndToEndTest, ThreeEnginesMeetOverReliableTcp) { RunMeeting(false); }

TEST_F(ConfEngineEndToEndTest, ThreeEnginesMeetWithOneBehindALossyRelay) { RunMeeting(true); }

}  // namespace
