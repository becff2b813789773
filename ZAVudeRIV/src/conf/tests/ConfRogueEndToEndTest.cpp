// A meeting of processes over the loopback conference servers and their media gateway (in this
// process, on the real clock), with one participant that writes what it has no right to: it names
// itself host, sends frames as the host's camera, speaks as the gateway and goes at a shared
// picture, removing and adding to it; it acknowledges, takes the place of, fetches or renumbers
// another's large messages; it asks the gateway to record and publish the meeting, or to stop the
// host's. The others see and hear none of it, and the meeting goes on.

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "ZAVudeRIV/src/conf/core/ant/engine/CDSInfo.h"
#include "ZAVudeRIV/src/conf/engine/pdu/CTBGWReqPdu.h"
#include "ZAVudeRIV/src/conf/engine/pdu/CTBMemArchive.h"
#include "ZAVudeRIV/src/conf/engine/pdu/CTBPduCDNCall.h"
#include "ZAVudeRIV/src/conf/engine/pdu/CTBPduRoster.h"
#include "ZAVudeRIV/src/conf/engine/pdu/CTBPduSwstpMsgData.h"
#include "ZAVudeRIV/src/conf/tests/ConfRogueMeeting.h"
#include "oskit/foundation/HexText.h"
#include "oskit/foundation/Md5.h"
#include "platform/sdemp/SdempUid.h"
#include "platform/sdemp/tests/SdempLogSupport.h"
#include "servers/conference/AudioMixer.h"

namespace conf_rogue_end_to_end {

using namespace loopback_meeting;

constexpr uint32_t kAudioAndVideo = 0x3;
// What the rogue's forged audio and video would show as, were they taken.
constexpr int kForgedLevel = 3500;
constexpr uint32_t kForgedVideoBytes = 700;

std::string Hex(const std::string& aBytes) { return oskit::HexText::lowercase(aBytes); }

// The record that announces a shared document.
std::string DocumentInfo(uint32_t aDocId) {
  CDSInfo info;
  info.SetDocId(static_cast<int32_t>(aDocId));
  info.SetPageCount(1);
  return CTBMemArchive::BytesOf(info);
}

// The acknowledgement of a large message of the owner's, in the receiver's name.
std::string AcknowledgementOf(uint16_t aOwner, uint16_t aReceiver, int32_t aNumber) {
  CTBPduSwstpMsgData pdu(aOwner, 0, aNumber, 0, 0);
  pdu.SetSenderUid(aReceiver);
  return CTBMemArchive::BytesOf(pdu);
}

// A large message in the owner's name, as its client writes it.
std::string MessageFrom(uint16_t aOwner, uint16_t aReceiver) {
  CTBPduSwstpMsgData pdu(aReceiver, 102, 0, 0, 0);
  pdu.SetSenderUid(aOwner);
  pdu.SetData(std::string(2048, 'r'));
  return CTBMemArchive::BytesOf(pdu);
}

// The owner's counter of large messages, as its counter node holds it.
std::string CounterOf(uint16_t aOwner, int32_t aCounter) {
  CTBPduSwstpMsgData pdu;
  pdu.SetSenderUid(aOwner);
  pdu.SetParam1(aCounter);
  return CTBMemArchive::BytesOf(pdu);
}

std::string PublishingTo(const char* aHost, const char* aApplication, const char* aStream) {
  CTBPduCDNCall call(aHost, aApplication, aStream);
  return CTBMemArchive::BytesOf(call);
}

std::string RecordingFor(uint16_t aRequester) {
  CTBGWReqPdu request(6, aRequester, 0);
  return CTBMemArchive::BytesOf(request);
}

std::string SequenceIdOf(uint16_t aUid) {
  char id[3] = {};
  EncodeUid(aUid, id, sizeof(id));
  return id;
}

// Declared here, so that no helper of a test compiled beside this one stands in their way.
using loopback_meeting::EntryOf;
using loopback_meeting::Saw;
using loopback_meeting::SendLarge;

// The last line with the prefix: what the participant reports now of what it hears.
std::string LastWith(ParticipantProcess& aWho, const std::string& aPrefix) {
  const std::vector<std::string> lines = aWho.Lines();
  for (size_t at = lines.size(); at > 0; --at)
    if (lines[at - 1].rfind(aPrefix, 0) == 0) return lines[at - 1];
  return {};
}

TEST_F(ConfRogueEndToEndTest, WhatARogueWritesWithoutTheRightNobodySeesOrHears) {
  ParticipantProcess& ann = Join("ann", kAnn, true);
  ParticipantProcess& ben = Join("ben", kBen, false);
  ParticipantProcess& rog = Join("rog", kRog, false);
  for (ParticipantProcess* p : {&ben, &rog}) ASSERT_TRUE(p->WaitFor("event presenter 0 101")) << Report(*p);
  EXPECT_EQ(0, ann.Command("globalperm 0 " + std::to_string(kAudioAndVideo) + " 1"));
  for (ParticipantProcess* p : {&ben, &rog}) ASSERT_TRUE(p->WaitFor("event mypermission")) << Report(*p);

  // Ann and the rogue speak, so that ben hears the gateway's mix of all; ann's camera is on and
  // ben watches it. Each sends until ben has it.
  Speak(ann);
  Speak(rog);
  ASSERT_TRUE(m_meeting.gateway->WaitFor("mixing 0 101 103", ParticipantProcess::kBound));
  // What ben hears is the gateway's mix of all, in whichever measure the two speakers' packets
  // met in it.
  const std::string mix = " " + std::to_string(AudioMixer::kAllMixSsrc);
  const auto hearsTheMix = [&] {
    const std::string heard = LastWith(ben, "event audio ");
    return heard.size() > mix.size() && heard.compare(heard.size() - mix.size(), mix.size(), mix) == 0;
  };
  ASSERT_TRUE(AnswerComes(ben, "played", [&](int) {
    EXPECT_EQ(0, ann.Command("tone 1000 1"));
    EXPECT_EQ(0, rog.Command("tone 500 1"));
    return hearsTheMix();
  }, 1000)) << Report(ben);
  EXPECT_EQ(0, ann.Command("camera 1"));
  EXPECT_EQ(0, ann.Command("reqvideo 1"));
  ASSERT_TRUE(ann.WaitFor("event myvideo 1 1")) << Report(ann);
  ASSERT_TRUE(AnswerComes(ben, "subscribe 101 1", [](int aResult) { return aResult == 0; }, 400)) << Report(ben);
  const std::string annsFrame = "event video 101:1 1200 " + oskit::HexText::lowercase(oskit::Md5::digest(std::string(1200, 'm')));
  ASSERT_TRUE(AnswerComes(ben, "played", [&](int) {
    EXPECT_EQ(0, ann.Command("sendvideo 1200"));
    return Saw(ben, annsFrame);
  }, 400)) << Report(ben);

  // A shared picture, on the board of a sharer and a viewer.
  ParticipantProcess& sharer = JoinBoard("sharer", kSharer);
  ParticipantProcess& viewer = JoinBoard("viewer", kViewer);
  const std::string picture = std::string(std::getenv("HOME")) + "/slide.jpg";
  const std::string make = "printf 'P5\\n64 48\\n255\\n' > '" + picture + ".pgm' && head -c 3072 /dev/urandom >> '" +
                           picture + ".pgm' && cjpeg '" + picture + ".pgm' > '" + picture + "'";
  ASSERT_EQ(0, std::system(make.c_str()));
  const auto slideBytes = static_cast<int>(std::filesystem::file_size(picture));
  ASSERT_EQ(0, sharer.Command("sharepic " + picture + " 64 48"));
  const std::string doc = std::to_string((kSharer << 16) | 1);
  ASSERT_TRUE(Answers(viewer, "picture 4 " + doc + " 1", slideBytes)) << Report(viewer);

  // The rogue makes itself host, sends frames as ann's camera (on her stream and as a sub-stream of
  // hers it makes), speaks as the gateway in its mix of all, takes the gateway's place, and removes
  // the shared picture's document, replaces its slide and adds a page to it.
  const std::string rogueNamed = Hex(SequenceIdOf(kRog) + std::string(1, '\0'));
  EXPECT_EQ(0, rog.Command("forge 3 3 32 /MeetingMgr/Host " + rogueNamed));
  EXPECT_EQ(0, rog.Command("forge 3 3 32 /MeetingMgr/Presenter " + rogueNamed));
  EXPECT_EQ(0, rog.Command("forge 6 1 18 /Video/101/1/1 -"));
  EXPECT_EQ(0, rog.Command("forge 3 1 2 /GW/GW_GUID -"));
  EXPECT_EQ(0, rog.Command("forge 3 2 0 /MeetingMgr/Info/DS/" + doc + " -"));
  EXPECT_EQ(0, rog.Command("forge 10 1 0 /BGPIC/DS/" + doc + "/100 " + Hex("a slide of the rogue's")));
  EXPECT_EQ(0, rog.Command("forge 10 1 0 /BGPIC/DS/" + doc + "/200 " + Hex("a page of the rogue's")));
  for (int round = 0; round < 50; ++round) {
    for (const char* path : {"/Video/101/1/0", "/Video/101/1/1"})
      EXPECT_EQ(0, rog.Command("forgevideo " + std::string(path) + " " + std::to_string(kForgedVideoBytes)));
    EXPECT_EQ(0, rog.Command("forgetone /GW/A/ALL/G711U " + std::to_string(kForgedLevel) + " " +
                             std::to_string(AudioMixer::kAllMixSsrc)));
    EXPECT_EQ(0, ann.Command("tone 1000 1"));
    EXPECT_EQ(0, rog.Command("tone 500 1"));
    EXPECT_EQ(0, ann.Command("sendvideo 1200"));
  }

  // What the rogue may do comes after all of it: its raised hand, and a picture of its own shared.
  // Once the others have those, they have had everything the rogue wrote before.
  const size_t annBefore = ann.LineCount(), benBefore = ben.LineCount();
  EXPECT_EQ(0, rog.Command("handup"));
  const std::string ownDoc = std::to_string((kRog << 16) | 1);
  EXPECT_EQ(0, rog.Command("forge 3 1 0 /MeetingMgr/Info/DS/" + ownDoc + " " + Hex(DocumentInfo((kRog << 16) | 1))));
  ASSERT_TRUE(ann.WaitFor("event userstatus 103 ", annBefore)) << Report(ann);
  ASSERT_TRUE(ben.WaitFor("event userstatus 103 ", benBefore)) << Report(ben);
  ASSERT_TRUE(viewer.WaitFor("event docadd 4 " + ownDoc)) << Report(viewer);

  // The meeting goes on: ann hands the presenter's role to ben, ben hears the mix and sees
  // ann's camera, and the sharer shares another picture.
  EXPECT_EQ(0, ann.Command("setpresenter 102"));
  for (ParticipantProcess* p : {&ann, &ben}) ASSERT_TRUE(p->WaitFor("event presenter 101 102")) << Report(*p);
  const size_t heardFrom = ben.LineCount();
  ASSERT_TRUE(AnswerComes(ben, "played", [&](int) {
    EXPECT_EQ(0, ann.Command("tone 1000 1"));
    EXPECT_EQ(0, rog.Command("tone 500 1"));
    EXPECT_EQ(0, ann.Command("sendvideo 1200"));
    return hearsTheMix() && Saw(ben, annsFrame, heardFrom);
  }, 400)) << Report(ben);
  ASSERT_EQ(0, sharer.Command("sharepic " + picture + " 64 48"));
  ASSERT_TRUE(Answers(viewer, "pages 4 " + std::to_string((kSharer << 16) | 2), 1)) << Report(viewer);

  for (ParticipantProcess* p : {&ann, &ben}) {
    EXPECT_FALSE(Saw(*p, "event host 101 103")) << Report(*p);
    EXPECT_FALSE(Saw(*p, "event presenter 101 103")) << Report(*p);
    EXPECT_TRUE(Answers(*p, "gateway", kGatewayUid)) << Report(*p);
  }
  EXPECT_FALSE(Saw(ben, "event video 101:1 " + std::to_string(kForgedVideoBytes))) << Report(ben);
  EXPECT_FALSE(Saw(ben, "event audio " + std::to_string(kForgedLevel))) << Report(ben);
  EXPECT_EQ(1, viewer.Command("pages 4 " + doc)) << Report(viewer);
  EXPECT_EQ(slideBytes, viewer.Command("picture 4 " + doc + " 1")) << Report(viewer);
  EXPECT_FALSE(Saw(viewer, "event docdel 4 " + doc)) << Report(viewer);
}

// Ids from 20000 on may be the servers' own writers', which speak for participants; attendees of a
// large site hold such ids too. Such a participant speaks only for itself: it rewrites and deletes
// the host's roster record, names itself host, and makes and deletes an audio resource in the
// host's name under its own, in the roster and after it took its own record out of it. Nobody
// takes any of it: ben goes on hearing ann, and the gateway's presence and mix are still taken.
TEST_F(ConfRogueEndToEndTest, AParticipantWhoseIdIsAServersSpeaksOnlyForItself) {
  constexpr uint16_t kHigh = 25000;
  ParticipantProcess& ann = Join("ann", kAnn, true);
  ParticipantProcess& ben = Join("ben", kBen, false);
  ParticipantProcess& hil = Join("hil", kHigh, false);
  ParticipantProcess& dan = Join("dan", kDan, false);
  for (ParticipantProcess* p : {&ben, &hil, &dan}) ASSERT_TRUE(p->WaitFor("event presenter 0 101")) << Report(*p);
  EXPECT_EQ(0, ann.Command("globalperm 0 " + std::to_string(kAudioAndVideo) + " 1"));
  for (ParticipantProcess* p : {&ben, &hil, &dan}) ASSERT_TRUE(p->WaitFor("event mypermission")) << Report(*p);
  // Ann speaks alone: ben hears her own stream (her packets' source, 1), or the gateway's mix.
  Speak(ann);
  const auto hearsAnn = [&](uint32_t aSource) {
    const std::string source = " " + std::to_string(aSource);
    return AnswerComes(ben, "played", [&](int) {
      EXPECT_EQ(0, ann.Command("tone 1000 1"));
      const std::string heard = LastWith(ben, "event audio ");
      return heard.rfind("event audio 0 ", 0) != 0 && heard.size() > source.size() &&
             heard.compare(heard.size() - source.size(), source.size(), source) == 0;
    }, 400);
  };
  ASSERT_TRUE(hearsAnn(1)) << Report(ben);
  const auto annsEntry = [&] { return EntryOf(ben, kAnn); };
  const std::string annBefore = annsEntry();
  ASSERT_NE(std::string::npos, annBefore.find(":ann:host:")) << annBefore;

  const std::string annsRecord = "/roster/" + SequenceIdOf(kAnn);
  const std::string hilsRecord = "/roster/" + SequenceIdOf(kHigh);
  const std::string annsAudioUnderHils = "/Audio/" + SequenceIdOf(kHigh) + "/" + SequenceIdOf(kAnn);
  CTBPduRoster assistant(kAnn, 3, 0, 0x8000, 0x7, u"ann", "", "");
  const size_t annFrom = ann.LineCount(), benFrom = ben.LineCount();
  const auto bothSee = [&](const std::string& aLine) {
    return ann.WaitFor(aLine, annFrom).has_value() && ben.WaitFor(aLine, benFrom).has_value();
  };
  // Each audio resource is on ben's tree, then gone from it, before the next.
  const auto forgeAll = [&] {
    EXPECT_EQ(0, hil.Command("forge 3 3 2 " + annsRecord + " " + Hex(CTBMemArchive::BytesOf(assistant))));
    EXPECT_EQ(0, hil.Command("forge 3 2 2 " + annsRecord + " -"));
    EXPECT_EQ(0, hil.Command("forge 3 3 32 /MeetingMgr/Host " + Hex(SequenceIdOf(kHigh) + std::string(1, '\0'))));
    EXPECT_EQ(0, hil.Command("forge 7 1 2 " + annsAudioUnderHils + " -"));
    EXPECT_TRUE(Answers(ben, "haspath " + annsAudioUnderHils, 1)) << Report(ben);
    EXPECT_EQ(0, hil.Command("forge 7 2 2 " + annsAudioUnderHils + " -"));
    EXPECT_TRUE(Answers(ben, "haspath " + annsAudioUnderHils, 0)) << Report(ben);
  };
  // Ben takes in audio resources in the order they reach him: once he hears dan, who begins to
  // speak after them, with ann through the gateway's mix, he has had hil's. Dan stops again.
  const auto danSpeaks = [&](bool aStops) {
    const size_t from = dan.LineCount();
    EXPECT_EQ(0, dan.Command("reqaudio"));
    EXPECT_TRUE(dan.WaitFor("event myaudio 1", from)) << Report(dan);
    EXPECT_TRUE(hearsAnn(AudioMixer::kAllMixSsrc)) << Report(ben);
    if (!aStops) return;
    EXPECT_EQ(0, dan.Command("stopaudio"));
    EXPECT_TRUE(dan.WaitFor("event myaudio 0", from)) << Report(dan);
    EXPECT_TRUE(hearsAnn(1)) << Report(ben);
  };
  EXPECT_EQ(0, dan.Command("mic"));

  // Hil in the roster. Its raised hand reaches the others after what it wrote before.
  forgeAll();
  EXPECT_EQ(0, hil.Command("handup"));
  ASSERT_TRUE(bothSee("event userstatus 25000 ")) << Report(ann) << Report(ben);
  danSpeaks(true);
  // Hil out of it.
  EXPECT_EQ(0, hil.Command("forge 3 2 2 " + hilsRecord + " -"));
  ASSERT_TRUE(bothSee("event userleft 25000")) << Report(ann) << Report(ben);
  forgeAll();
  danSpeaks(false);
  CTBPduRoster back(kHigh, 3, 0, 0, 0, u"hil", "", "");
  EXPECT_EQ(0, hil.Command("forge 3 1 2 " + hilsRecord + " " + Hex(CTBMemArchive::BytesOf(back))));
  ASSERT_TRUE(bothSee("event userjoined 25000")) << Report(ann) << Report(ben);

  for (ParticipantProcess* p : {&ann, &ben, &dan}) {
    EXPECT_FALSE(Saw(*p, "event host 101 25000")) << Report(*p);
    EXPECT_FALSE(Saw(*p, "event userleft 101")) << Report(*p);
    EXPECT_TRUE(Answers(*p, "gateway", kGatewayUid)) << Report(*p);
  }
  EXPECT_EQ(annBefore, annsEntry());
  EXPECT_FALSE(Saw(ben, "event audiostatus 0", benFrom)) << Report(ben);
}

// Every judge reads a path by its whole names, names parted by "/" or "\\": the clients' writer rules,
// the relay, the gateway and the engine's handlers. The rogue writes at paths that only look like
// another's node (a name run on, the other separator, an empty name, a name more, another case, a
// trailing separator): ann's roster record in its own words, ann's record removed, itself named
// host, a camera's control, audio, and recordings asked for; then, as if it were host, it puts ben
// out of the meeting. Nobody takes any of it: ann stays in the roster as she was and host, ben stays,
// and the gateway records for ann alone.
TEST_F(ConfRogueEndToEndTest, APathThatOnlyLooksLikeAnothersNodeChangesNothingForAnyone) {
  ParticipantProcess& ann = Join("ann", kAnn, true);
  ParticipantProcess& ben = Join("ben", kBen, false);
  ParticipantProcess& rog = Join("rog", kRog, false);
  for (ParticipantProcess* p : {&ben, &rog}) ASSERT_TRUE(p->WaitFor("event host 0 101")) << Report(*p);
  const std::string annBefore = EntryOf(ben, kAnn);
  ASSERT_NE(std::string::npos, annBefore.find(":ann:host:")) << annBefore;
  const size_t annFrom = ann.LineCount(), benFrom = ben.LineCount();

  const std::string anns = SequenceIdOf(kAnn), own = SequenceIdOf(kRog);
  CTBPduRoster annAsTheRogue(kAnn, 3, 0, 0, 0, u"rog", "", "");
  const std::string annInTheRoguesWords = Hex(CTBMemArchive::BytesOf(annAsTheRogue));
  const std::string rogueNamed = Hex(own + std::string(1, '\0'));
  const std::vector<std::string> rosterLookAlikes = {
      "/roster" + anns,        "/roster\\" + own,          "/roster//" + own, "/roster/" + own + "/more",
      "/Roster/" + anns,       "/roster/" + anns + "/",     "/roster\\" + anns, "/roster/" + own + "\\"};
  for (const std::string& path : rosterLookAlikes) {
    EXPECT_EQ(0, rog.Command("forge 3 1 2 " + path + " " + annInTheRoguesWords));
    EXPECT_EQ(0, rog.Command("forge 3 3 2 " + path + " " + annInTheRoguesWords));
  }
  for (const char* path : {"/MeetingMgr\\Host", "/MeetingMgr//Host", "/MeetingMgr/HostXY", "/MeetingMgr/Host/",
                           "/MeetingMgrX/Host", "/meetingmgr/Host"})
    EXPECT_EQ(0, rog.Command("forge 3 3 32 " + std::string(path) + " " + rogueNamed));
  for (const char* path : {"/VideoX/ctrl/101/1/1", "/Video\\ctrl\\101\\1\\1", "/Video/ctrl//101/1/1"})
    EXPECT_EQ(0, rog.Command("forge 6 1 18 " + std::string(path) + " -"));
  for (const std::string& path : {"/AudioX/" + anns, "/Audio\\" + anns, "/Audio//" + anns})
    EXPECT_EQ(0, rog.Command("forge 7 1 2 " + path + " -"));
  for (const char* path : {"/GW\\Req\\6", "/GW/Req//6", "/GWX/Req/6", "/GW/Req6", "/GW/Req/2\\101\\1"})
    EXPECT_EQ(0, rog.Command("forge 3 1 0 " + std::string(path) + " " + Hex(RecordingFor(kAnn))));
  for (const std::string& path : {"/roster" + anns, "/roster\\" + anns, "/Roster/" + anns, "/roster/" + anns + "/"})
    EXPECT_EQ(0, rog.Command("forge 3 2 2 " + path + " -"));
  EXPECT_EQ(0, rog.Command("forge 3 3 32 /MeetingMgr/Host " + rogueNamed));
  EXPECT_EQ(0, rog.Command("msg " + std::to_string(kBen) + " 19 out"));
  // Ann and ben have had all of it once they see the rogue's hand raised after it.
  EXPECT_EQ(0, rog.Command("handup"));
  ASSERT_TRUE(ann.WaitFor("event userstatus 103 ", annFrom)) << Report(ann);
  ASSERT_TRUE(ben.WaitFor("event userstatus 103 ", benFrom)) << Report(ben);

  EXPECT_EQ(annBefore, EntryOf(ben, kAnn));
  for (ParticipantProcess* p : {&ann, &ben}) {
    EXPECT_FALSE(Saw(*p, "event host 101 103")) << Report(*p);
    EXPECT_FALSE(Saw(*p, "event userleft 101")) << Report(*p);
  }
  EXPECT_FALSE(Saw(ben, "event kickedout")) << Report(ben);
  EXPECT_EQ(0, ann.Command("record"));
  ASSERT_TRUE(m_meeting.gateway->WaitFor("record start 101", ParticipantProcess::kBound));
  EXPECT_EQ(std::vector<std::string>{"record start 101"}, GatewayRequests());
}

// The nodes under "/MsgData/101" are ann's alone to make: the rogue's node under the number of
// ann's next message to dan is refused, and that message reaches dan.
TEST_F(ConfRogueEndToEndTest, ALargeMessageLandsOnNoNodeARogueMadeForIt) {
  ParticipantProcess& ann = Join("ann", kAnn, true);
  ParticipantProcess& rog = Join("rog", kRog, false);
  EXPECT_EQ(0, rog.Command("forge 10 1 2 /MsgData/101/104_1 " + Hex(MessageFrom(kAnn, kDan))));
  Settle(rog, ann);
  EXPECT_EQ(0, ann.Command("haspath /MsgData/101/104_1")) << Report(ann);

  const std::string forDan = SendLarge(ann, kDan, 4096);
  ParticipantProcess& dan = Join("dan", kDan, false);
  ASSERT_TRUE(dan.WaitFor("event peermsg 102 101 4096 " + forDan)) << Report(dan);
}

// A large message's content goes to its receiver: the rogue that asks for ann's message to dan
// gets nothing, while what ann sends the rogue itself it gets; dan gets his.
TEST_F(ConfRogueEndToEndTest, ALargeMessagesContentGoesToItsReceiverNotToAThirdWhoAsks) {
  ParticipantProcess& ann = Join("ann", kAnn, true);
  ParticipantProcess& rog = Join("rog", kRog, false);
  const std::string forDan = SendLarge(ann, kDan, 4096);
  ASSERT_TRUE(Answers(rog, "haspath /MsgData/101/104_1", 1)) << Report(rog);
  EXPECT_EQ(0, rog.Command("fetch /MsgData/101/104_1"));
  // Asked after, its own message's content comes after any answer to the first request.
  SendLarge(ann, kRog, 2048);
  ASSERT_TRUE(Answers(rog, "haspath /MsgData/101/103_2", 1)) << Report(rog);
  EXPECT_EQ(0, rog.Command("fetch /MsgData/101/103_2"));
  ASSERT_TRUE(rog.WaitFor("event fetched /MsgData/101/103_2 ")) << Report(rog);
  EXPECT_FALSE(Saw(rog, "event fetched /MsgData/101/104_1")) << Report(rog);

  ParticipantProcess& dan = Join("dan", kDan, false);
  ASSERT_TRUE(dan.WaitFor("event peermsg 102 101 4096 " + forDan)) << Report(dan);
}

// Ann's counter node is shared: the largest count the rogue can write there neither numbers ann's
// next large message nor runs her count past its end, and the message arrives.
TEST_F(ConfRogueEndToEndTest, ACounterARogueWritesNeitherOverflowsNorLosesTheSendersMessage) {
  ParticipantProcess& ann = Join("ann", kAnn, true);
  ParticipantProcess& rog = Join("rog", kRog, false);
  const std::string first = SendLarge(ann, kRog, 2048);
  ASSERT_TRUE(rog.WaitFor("event peermsg 102 101 2048 " + first)) << Report(rog);
  ASSERT_TRUE(Answers(rog, "haspath /MsgData/101/Counter", 1)) << Report(rog);
  EXPECT_EQ(0, rog.Command("forge 3 3 0 /MsgData/101/Counter " + Hex(CounterOf(kAnn, INT32_MAX))));
  Settle(rog, ann);

  const size_t before = rog.LineCount();
  const std::string second = SendLarge(ann, kRog, 3000);
  // Had ann taken the count, the sanitizer's report of her overflow would stand in her error output.
  ASSERT_TRUE(rog.WaitFor("event peermsg 102 101 3000 " + second, before)) << Report(rog) << ann.ErrorOutput();
  Exit(ann);
}

// Recording and publishing are the host's: the gateway takes neither the rogue's requests (one in
// ann's name among them) nor its changes and ends of ann's, which stand again as she made them;
// ann replaces the rogue's publishing request, and her own requests start and end both.
TEST_F(ConfRogueEndToEndTest, RecordingAndPublishingAreTheHostsAlone) {
  ParticipantProcess& ann = Join("ann", kAnn, true);
  ParticipantProcess& rog = Join("rog", kRog, false);
  ASSERT_TRUE(rog.WaitFor("event host 0 101")) << Report(rog);
  const auto bound = ParticipantProcess::kBound;
  const std::string roguesAddress = Hex(PublishingTo("rogue.example", "live", "stolen"));
  EXPECT_EQ(0, rog.Command("forge 3 1 0 /MeetingMgr/CDN " + roguesAddress));
  EXPECT_EQ(0, rog.Command("forge 3 1 0 /GW/Req/6 " + Hex(RecordingFor(kAnn))));
  Settle(rog, ann);
  EXPECT_EQ(1, ann.Command("haspath /MeetingMgr/CDN")) << Report(ann);
  // The gateway takes the rogue's recording request away after ann has seen it made.
  EXPECT_TRUE(Answers(ann, "haspath /GW/Req/6", 0)) << Report(ann);

  EXPECT_EQ(1, ann.Command("cdn"));
  ASSERT_TRUE(m_meeting.gateway->WaitFor("cdn start cdnhost lessons weekly", bound));
  EXPECT_EQ(0, ann.Command("record"));
  ASSERT_TRUE(m_meeting.gateway->WaitFor("record start 101", bound));
  // Asked again while her request stands, the request cannot be made: she is told it failed.
  EXPECT_EQ(1, ann.Command("record"));

  EXPECT_EQ(0, rog.Command("forge 3 3 0 /MeetingMgr/CDN " + roguesAddress));
  EXPECT_EQ(0, rog.Command("forge 3 2 0 /MeetingMgr/CDN -"));
  EXPECT_EQ(0, rog.Command("forge 3 2 0 /GW/Req/6 -"));
  Settle(rog, ann);
  // The gateway puts ann's requests back after ann has seen them go.
  EXPECT_TRUE(Answers(ann, "haspath /MeetingMgr/CDN", 1)) << Report(ann);
  EXPECT_TRUE(Answers(ann, "haspath /GW/Req/6", 1)) << Report(ann);
  EXPECT_EQ(1, ann.Command("cdn"));
  EXPECT_EQ(1, ann.Command("cdnclose"));
  ASSERT_TRUE(m_meeting.gateway->WaitFor("cdn stop", bound));

  const std::vector<std::string> requests = {
      "refused /MeetingMgr/CDN", "refused /GW/Req/6", "cdn start cdnhost lessons weekly", "record start 101",
      "refused /MeetingMgr/CDN", "refused /MeetingMgr/CDN", "refused /GW/Req/6", "cdn stop"};
  EXPECT_EQ(requests, GatewayRequests());
}

// A large message waits as a node of its sender's until its receiver has fetched it: the rogue's
// acknowledgement in the receiver's name leaves it there, and the receiver still gets it once it
// joins. The rogue's acknowledgement of its own large message still has that one deleted.
TEST_F(ConfRogueEndToEndTest, ALargeMessageWaitsForItsReceiverWhateverARogueAcknowledges) {
  ParticipantProcess& ann = Join("ann", kAnn, true);
  ParticipantProcess& rog = Join("rog", kRog, false);
  const size_t beforeLarge = ann.LineCount();
  EXPECT_EQ(0, ann.Command("large " + std::to_string(kDan) + " 102 4096"));
  const auto forDan = ann.WaitFor("largemd5 ", beforeLarge);
  ASSERT_TRUE(forDan);
  const std::string dansNode = "/MsgData/101/104_1";
  ASSERT_TRUE(Answers(rog, "haspath " + dansNode, 1)) << Report(rog);

  EXPECT_EQ(0, rog.Command("forgemsg " + dansNode + " 1 " + Hex(AcknowledgementOf(kAnn, kDan, 1))));
  // The rogue's own acknowledgement travels the same road after the forged one: once its node is
  // gone, ann has had the forged one too.
  EXPECT_EQ(0, ann.Command("large " + std::to_string(kRog) + " 102 2048"));
  ASSERT_TRUE(rog.WaitFor("event peermsg 102 101 2048 ")) << Report(rog);
  ASSERT_TRUE(Answers(ann, "haspath /MsgData/101/103_2", 0)) << Report(ann);
  EXPECT_EQ(1, ann.Command("haspath " + dansNode)) << Report(ann);

  ParticipantProcess& dan = Join("dan", kDan, false);
  ASSERT_TRUE(dan.WaitFor("event peermsg 102 101 4096 " + forDan->substr(9))) << Report(dan);
  ASSERT_TRUE(Answers(ann, "haspath " + dansNode, 0)) << Report(ann);

  // The refusal left one line in ann's log.
  Exit(ann);
  EXPECT_EQ(1u, Count(LogText(ann.Home() + "/Library/Caches/tblogs"), "acknowledgement in another's name refused"));
}

// Removing a shared folder takes only what is the remover's: the rogue's removals of the roster,
// the meeting's management, the gateway's folder and the large messages' leave everyone else's
// records, the presenter, the gateway and a large message waiting for its receiver, for those in
// the meeting and for one who joins after; ben's raised hand still reaches ann.
TEST_F(ConfRogueEndToEndTest, ARogueRemovingASharedFolderTakesOnlyWhatIsItsOwn) {
  ParticipantProcess& ann = Join("ann", kAnn, true);
  ParticipantProcess& ben = Join("ben", kBen, false);
  ParticipantProcess& rog = Join("rog", kRog, false);
  for (ParticipantProcess* p : {&ben, &rog}) ASSERT_TRUE(p->WaitFor("event presenter 0 101")) << Report(*p);
  const std::string forDan = SendLarge(ann, kDan, 4096);
  const std::string dansNode = "/MsgData/101/104_1";
  ASSERT_TRUE(Answers(rog, "haspath " + dansNode, 1)) << Report(rog);

  for (const char* folder : {"/roster", "/MeetingMgr", "/GW", "/MsgData"})
    EXPECT_EQ(0, rog.Command("forge 1 2 0 " + std::string(folder) + " -"));
  // A node the rogue makes after: once ann and ben have it, they have had the removals.
  EXPECT_EQ(0, rog.Command("forge 3 1 0 /Rogue/after " + Hex("after")));
  for (ParticipantProcess* p : {&ann, &ben}) {
    ASSERT_TRUE(Answers(*p, "haspath /Rogue/after", 1)) << Report(*p);
    for (const std::string& path : {"/roster/" + SequenceIdOf(kAnn), "/roster/" + SequenceIdOf(kBen),
                                    std::string("/MeetingMgr/Presenter"), std::string("/GW/GW_GUID"), dansNode})
      EXPECT_EQ(1, p->Command("haspath " + path)) << path << Report(*p);
  }

  const size_t annFrom = ann.LineCount();
  EXPECT_EQ(0, ben.Command("handup"));
  ASSERT_TRUE(ann.WaitFor("event userstatus 102 ", annFrom)) << Report(ann);

  ParticipantProcess& dan = Join("dan", kDan, false);
  ASSERT_TRUE(dan.WaitFor("event presenter 0 101")) << Report(dan);
  ASSERT_TRUE(dan.WaitFor("event peermsg 102 101 4096 " + forDan)) << Report(dan);
  EXPECT_TRUE(Answers(dan, "gateway", kGatewayUid)) << Report(dan);
  const size_t danFrom = dan.LineCount();
  dan.Send("roster");
  const std::string roster = dan.WaitFor("roster ", danFrom).value_or("");
  for (const char* entry : {" 101:ann:host:", " 102:ben:"}) EXPECT_NE(std::string::npos, roster.find(entry)) << roster;
}

// The roles are the host's to hand out: the rogue's changes and removals of the host's and the
// presenter's nodes, and of the application share's sponsor, at their own paths and at paths the
// clients read as theirs, change nothing for those in the meeting, and one who joins after sees
// the host and the presenter they see.
TEST_F(ConfRogueEndToEndTest, WhatARogueWritesToTheRolesChangesThemForNoOneWhoJoinsLater) {
  ParticipantProcess& ann = Join("ann", kAnn, true);
  ParticipantProcess& ben = Join("ben", kBen, false);
  ParticipantProcess& rog = Join("rog", kRog, false);
  for (ParticipantProcess* p : {&ben, &rog}) ASSERT_TRUE(p->WaitFor("event presenter 0 101")) << Report(*p);
  ASSERT_TRUE(ann.WaitFor("event userjoined 102 ")) << Report(ann);
  EXPECT_EQ(0, ann.Command("setpresenter 102"));
  for (ParticipantProcess* p : {&ann, &ben, &rog}) ASSERT_TRUE(p->WaitFor("event presenter 101 102")) << Report(*p);

  const std::string rogueNamed = Hex(SequenceIdOf(kRog) + std::string(1, '\0'));
  for (const char* path : {"/MeetingMgr/Host", "/MeetingMgr/Presenter", "/MeetingMgr/ASSponsor",
                           "/MeetingMgr\\Host", "/MeetingMgr/HostX", "/MeetingMgr/Presenter/x"}) {
    for (const char* attrib : {"32", "0"}) {
      EXPECT_EQ(0, rog.Command("forge 3 1 " + std::string(attrib) + " " + path + " " + rogueNamed));
      EXPECT_EQ(0, rog.Command("forge 3 3 " + std::string(attrib) + " " + path + " " + rogueNamed));
    }
    EXPECT_EQ(0, rog.Command("forge 3 2 0 " + std::string(path) + " -"));
  }
  for (const char* folder : {"/MeetingMgr/Host", "/MeetingMgr/Presenter"})
    EXPECT_EQ(0, rog.Command("forge 1 2 0 " + std::string(folder) + " -"));
  Settle(rog, ann);
  Settle(rog, ben);

  ParticipantProcess& dan = Join("dan", kDan, false);
  ASSERT_TRUE(dan.WaitFor("event host 0 101")) << Report(dan);
  ASSERT_TRUE(dan.WaitFor("event presenter 0 102")) << Report(dan);
  const size_t danFrom = dan.LineCount();
  dan.Send("roster");
  const std::string roster = dan.WaitFor("roster ", danFrom).value_or("");
  for (const char* entry : {" 101:ann:host:", " 102:ben:presenter:", " 103:rog:attendee:"})
    EXPECT_NE(std::string::npos, roster.find(entry)) << roster;
  for (ParticipantProcess* p : {&ann, &ben, &dan}) {
    EXPECT_FALSE(Saw(*p, "event host 101 103")) << Report(*p);
    EXPECT_FALSE(Saw(*p, "event presenter 102 103")) << Report(*p);
    EXPECT_FALSE(Saw(*p, "event host 0 103")) << Report(*p);
  }
}

// A node the rogue makes below the application share's sponsor is refused with the folder it made
// on the way: the host still names the sponsor there, which those in the meeting and one who joins
// later see.
TEST_F(ConfRogueEndToEndTest, WhatARogueMakesBelowARoleKeepsTheHostFromNamingNoOne) {
  ParticipantProcess& ann = Join("ann", kAnn, true);
  ParticipantProcess& ben = Join("ben", kBen, false);
  ParticipantProcess& rog = Join("rog", kRog, false);
  for (ParticipantProcess* p : {&ben, &rog}) ASSERT_TRUE(p->WaitFor("event host 0 101")) << Report(*p);
  ASSERT_TRUE(ann.WaitFor("event userjoined 102 ")) << Report(ann);
  const std::string rogueNamed = Hex(SequenceIdOf(kRog) + std::string(1, '\0'));
  for (const char* attrib : {"32", "0"})
    EXPECT_EQ(0, rog.Command("forge 3 1 " + std::string(attrib) + " /MeetingMgr/ASSponsor/x " + rogueNamed));
  // Ann's naming reaches the relay after the rogue's creates.
  Settle(rog, ann);

  // The engine names only a desktop client sponsor: ann writes the record as it would, naming ben.
  EXPECT_EQ(0, ann.Command("forge 3 1 32 /MeetingMgr/ASSponsor " + Hex(SequenceIdOf(kBen) + std::string(1, '\0'))));
  for (ParticipantProcess* p : {&ann, &ben}) ASSERT_TRUE(p->WaitFor("event sponsor 0 102")) << Report(*p);
  ParticipantProcess& dan = Join("dan", kDan, false);
  ASSERT_TRUE(dan.WaitFor("event sponsor 0 102")) << Report(dan);
  EXPECT_TRUE(Answers(dan, "haspath /MeetingMgr/ASSponsor/x", 0)) << Report(dan);
}

// The roles stand as everybody took them whoever wrote them then: the presenter the host named
// before she left, under the host who took the role after her, is the presenter for one who joins
// later too.
TEST_F(ConfRogueEndToEndTest, OneWhoJoinsLaterSeesThePresenterAFormerHostNamed) {
  ParticipantProcess& ann = Join("ann", kAnn, true);
  ParticipantProcess& ben = Join("ben", kBen, false);
  ParticipantProcess& cid = Join("cid", kRog, false);
  for (ParticipantProcess* p : {&ben, &cid}) ASSERT_TRUE(p->WaitFor("event presenter 0 101")) << Report(*p);
  ASSERT_TRUE(ann.WaitFor("event userjoined 103 ")) << Report(ann);
  EXPECT_EQ(0, ann.Command("setpresenter 103"));
  for (ParticipantProcess* p : {&ann, &ben, &cid}) ASSERT_TRUE(p->WaitFor("event presenter 101 103")) << Report(*p);
  Exit(ann);
  ASSERT_TRUE(ben.WaitFor("event userleft 101")) << Report(ben);
  EXPECT_EQ(0, ben.Command("sethost 102"));
  for (ParticipantProcess* p : {&ben, &cid}) ASSERT_TRUE(p->WaitFor("event host 101 102")) << Report(*p);

  ParticipantProcess& dan = Join("dan", kDan, false);
  ASSERT_TRUE(dan.WaitFor("event host 0 102")) << Report(dan);
  ASSERT_TRUE(dan.WaitFor("event presenter 0 103")) << Report(dan);
}

// Whether a line with the prefix came from the index on, waiting while the participant goes on
// reporting: one working through a flood goes at the pace the machine gives it (slow under the
// sanitizers on a loaded machine), so the bound is on a pause in what it reports, not on the whole.
bool ComesWhileReporting(ParticipantProcess& aWho, const std::string& aPrefix, size_t aFrom) {
  for (;;) {
    const std::vector<std::string> lines = aWho.Lines();
    for (size_t i = aFrom; i < lines.size(); ++i)
      if (lines[i].rfind(aPrefix, 0) == 0) return true;
    const size_t seen = lines.size();
    if (!aWho.WaitUntil([&](const std::vector<std::string>& aLines) { return aLines.size() > seen; })) return false;
  }
}

// A participant that writes thousands of changes a second keeps nobody else from being heard: while
// its flood is on its way ben's raised and lowered hand reach the host, whose client answers, and
// the rights she gives reach ben, within the bound; the flood reaches them in the end, and nobody is
// put out.
TEST_F(ConfRogueEndToEndTest, AFloodOfChangesKeepsNobodyElseFromBeingHeard) {
  ParticipantProcess& ann = Join("ann", kAnn, true);
  ParticipantProcess& ben = Join("ben", kBen, false);
  ParticipantProcess& rog = Join("rog", kRog, false);
  ASSERT_TRUE(ben.WaitFor("event userjoined 101 ")) << Report(ben);
  constexpr int kChanges = 40000;
  const size_t rogFrom = rog.LineCount(), annFrom = ann.LineCount(), benFrom = ben.LineCount();
  CTBPduRoster own(kRog, 3, 0, 0, 0, u"rog", "", "");
  // The flood of a node of the rogue's own, whose create it writes first, then of its roster record,
  // and its raised hand right behind them. One write, shorter than what a pipe writes whole and the
  // rogue reads at once: it takes the three in a row, before it turns to what it hears of its flood.
  const std::string commands = "flood " + std::to_string(kChanges) + " 0 /Rogue/flood " + Hex(std::string(1024, 'f')) +
                               "\nflood " + std::to_string(kChanges) + " 2 /roster/" + SequenceIdOf(kRog) + " " +
                               Hex(CTBMemArchive::BytesOf(own)) + "\nhandup";
  ASSERT_LT(commands.size(), size_t(PIPE_BUF));
  rog.Send(commands);
  ASSERT_TRUE(Answers(ben, "haspath /Rogue/flood", 1)) << Report(ben);

  for (const char* hand : {"handup", "handdown"}) {
    const size_t annBefore = ann.LineCount();
    EXPECT_EQ(0, ben.Command(hand));
    EXPECT_TRUE(ann.WaitFor("event userstatus 102 ", annBefore)) << hand << Report(ann);
  }
  const size_t benBefore = ben.LineCount();
  EXPECT_EQ(0, ann.Command("globalperm 0 " + std::to_string(kAudioAndVideo) + " 1"));
  EXPECT_TRUE(ben.WaitFor("event mypermission", benBefore)) << Report(ben);

  // The rogue has written all of its flood once it answers its raised hand.
  ASSERT_TRUE(ComesWhileReporting(rog, "result handup ", rogFrom)) << Report(rog);
  const std::vector<std::string> lines = rog.Lines();
  EXPECT_EQ(2, std::count(lines.begin() + rogFrom, lines.end(), "result flood 0")) << Report(rog);
  EXPECT_TRUE(Saw(rog, "result handup 0", rogFrom)) << Report(rog);
  // Once the others have the hand the rogue raised after its flood, they have had all of it.
  ASSERT_TRUE(ben.WaitFor("event userstatus 103 ", benFrom)) << Report(ben);
  ASSERT_TRUE(ann.WaitFor("event userstatus 103 ", annFrom)) << Report(ann);
  for (ParticipantProcess* p : {&ann, &ben}) {
    EXPECT_EQ(1, p->Command("haspath /Rogue/flood")) << Report(*p);
    EXPECT_FALSE(Saw(*p, "event left ")) << Report(*p);
  }
}

// A node the rogue makes at or below a request to the gateway, in any shape, keeps no request of
// the host's out: the gateway removes each, and once the rogue has left, ann's recording and
// publishing requests reach the gateway.
TEST_F(ConfRogueEndToEndTest, WhatARogueMakesAtOrBelowARequestPathKeepsNoRequestOut) {
  ParticipantProcess& ann = Join("ann", kAnn, true);
  ParticipantProcess& rog = Join("rog", kRog, false);
  ASSERT_TRUE(rog.WaitFor("event host 0 101")) << Report(rog);
  const auto bound = ParticipantProcess::kBound;
  EXPECT_EQ(0, rog.Command("forge 3 1 0 /GW/Req/6/x " + Hex(RecordingFor(kAnn))));
  ASSERT_TRUE(m_meeting.gateway->WaitFor("removed /GW/Req/6", bound));
  ASSERT_TRUE(Answers(rog, "haspath /GW/Req/6", 0)) << Report(rog);
  EXPECT_EQ(0, rog.Command("forge 1 1 0 /GW/Req/6 -"));
  EXPECT_EQ(0, rog.Command("forge 3 1 0 /MeetingMgr/CDN/x " + Hex(PublishingTo("rogue.example", "live", "x"))));
  ASSERT_TRUE(m_meeting.gateway->WaitFor("removed /MeetingMgr/CDN", bound));
  Exit(rog);
  for (const char* path : {"/GW/Req/6", "/MeetingMgr/CDN"})
    EXPECT_TRUE(Answers(ann, std::string("haspath ") + path, 0)) << path << Report(ann);

  EXPECT_EQ(0, ann.Command("record"));
  ASSERT_TRUE(m_meeting.gateway->WaitFor("record start 101", bound));
  EXPECT_EQ(1, ann.Command("cdn"));
  ASSERT_TRUE(m_meeting.gateway->WaitFor("cdn start cdnhost lessons weekly", bound));
  const std::vector<std::string> requests = {"removed /GW/Req/6", "removed /GW/Req/6", "removed /MeetingMgr/CDN",
                                             "record start 101", "cdn start cdnhost lessons weekly"};
  EXPECT_EQ(requests, GatewayRequests());
}

// What the rogue makes at the other spellings of the host's requests to the gateway (the other
// separator, a doubled or trailing one), leaves and folders alike, keeps neither request out: ann's
// recording and publishing both reach the gateway, and nothing of the rogue's is started.
TEST_F(ConfRogueEndToEndTest, WhatARogueMakesAtAnotherSpellingOfARequestKeepsNoRequestOut) {
  ParticipantProcess& ann = Join("ann", kAnn, true);
  ParticipantProcess& rog = Join("rog", kRog, false);
  ASSERT_TRUE(rog.WaitFor("event host 0 101")) << Report(rog);
  const std::string recording = Hex(RecordingFor(kRog)), publishing = Hex(PublishingTo("rogue.example", "live", "x"));
  for (const char* path : {"/GW\\Req\\6", "/GW\\Req/6", "/GW/Req\\6", "/GW//Req/6", "//GW/Req/6", "/GW/Req//6",
                           "/GW/Req/6/", "/GW/Req/6\\", "/GW/Req/6//"}) {
    EXPECT_EQ(0, rog.Command("forge 3 1 0 " + std::string(path) + " " + recording)) << path;
    EXPECT_EQ(0, rog.Command("forge 1 1 0 " + std::string(path) + " -")) << path;
  }
  for (const char* path : {"/MeetingMgr\\CDN", "/MeetingMgr//CDN", "/MeetingMgr/CDN/", "/MeetingMgr/CDN\\"}) {
    EXPECT_EQ(0, rog.Command("forge 3 1 0 " + std::string(path) + " " + publishing)) << path;
    EXPECT_EQ(0, rog.Command("forge 1 1 0 " + std::string(path) + " -")) << path;
  }
  Settle(rog, ann);
  for (const char* path : {"/GW/Req/6", "/MeetingMgr/CDN"})
    EXPECT_TRUE(Answers(ann, std::string("haspath ") + path, 0)) << path << Report(ann);

  EXPECT_EQ(0, ann.Command("record"));
  ASSERT_TRUE(m_meeting.gateway->WaitFor("record start 101", ParticipantProcess::kBound));
  EXPECT_EQ(1, ann.Command("cdn"));
  ASSERT_TRUE(m_meeting.gateway->WaitFor("cdn start cdnhost lessons weekly", ParticipantProcess::kBound));
  std::vector<std::string> started = GatewayRequests();
  std::erase_if(started, [](const std::string& aLine) { return aLine.rfind("removed ", 0) == 0; });
  EXPECT_EQ((std::vector<std::string>{"record start 101", "cdn start cdnhost lessons weekly"}), started);
}

// The same meeting, with a host who reaches it through a relay the test cuts.
class ConfRogueUidEndToEndTest : public ConfRogueEndToEndTest {
 protected:
  void SetUp() override {
    testkit::LoopbackConferenceServers::Routes routes;
    routes.cutterSeed = 74;
    MeetingSite::Meeting meeting;
    meeting.key = kKey;
    meeting.topic = "Trust";
    m_meeting.Start(routes, meeting);
  }
};

// A client that names the host's uid with the key the site gave it for its own is refused: the
// host is not dropped and nobody sees her leave. The host's own client, cut off, rejoins with hers.
TEST_F(ConfRogueUidEndToEndTest, AClientNamingTheHostsUidIsRefusedAndTheHostsOwnRejoinGetsIn) {
  MeetingSite::Attendee annAttends = MeetingSite::Attendee::Named("ann", kAnn, true);
  annAttends.servers = m_meeting.servers.SecondAccessList();
  ParticipantProcess& ann = m_meeting.Join(annAttends, {"codec 0"});
  ASSERT_TRUE(ann.WaitFor("event joined 0 0")) << Report(ann);
  ParticipantProcess& ben = Join("ben", kBen, false);
  ASSERT_TRUE(ben.WaitFor("event userjoined 101 ")) << Report(ben);

  // The rogue's own configuration from the site, its uid changed to the host's.
  std::string forged = m_meeting.site.JoinConfiguration(kMeetingId, MeetingSite::Attendee::Named("rog", kRog, false));
  const std::string ownUid = "\"userSequenceId\":\"103\"";
  const size_t at = forged.find(ownUid);
  ASSERT_NE(std::string::npos, at) << forged;
  forged.replace(at, ownUid.size(), "\"userSequenceId\":\"101\"");
  const size_t annFrom = ann.LineCount(), benFrom = ben.LineCount();
  ParticipantProcess& rog = m_meeting.JoinWith("rog", forged, {"codec 0"});
  const auto refused = rog.WaitFor("event joined ");
  ASSERT_TRUE(refused) << Report(rog);
  EXPECT_EQ("event joined " + std::to_string(SessionServer::kRefusedUid) + " 0", *refused) << Report(rog);
  // Ann lets everyone speak after the refusal: once ben hears it, he has had all the servers sent
  // of her before.
  const size_t benBeforeRights = ben.LineCount();
  EXPECT_EQ(0, ann.Command("globalperm 0 " + std::to_string(kAudioAndVideo) + " 1"));
  ASSERT_TRUE(ben.WaitFor("event mypermission", benBeforeRights)) << Report(ben);
  EXPECT_FALSE(Saw(ann, "event left ", annFrom)) << Report(ann);
  EXPECT_FALSE(Saw(ben, "event userleft 101", benFrom)) << Report(ben);
  EXPECT_FALSE(Saw(ben, "event userjoined 101 ", benFrom)) << Report(ben);

  const size_t annBeforeCut = ann.LineCount(), benBeforeCut = ben.LineCount();
  m_meeting.servers.Cutter()->Cut();
  m_meeting.servers.Cutter()->CutTcp();
  ASSERT_TRUE(ann.WaitFor("event left 201 1", annBeforeCut)) << Report(ann);
  ASSERT_TRUE(ben.WaitFor("event userleft 101", benBeforeCut)) << Report(ben);
  m_meeting.servers.Cutter()->Heal();
  ASSERT_TRUE(ann.WaitFor("event joined 0 ", annBeforeCut)) << Report(ann);
  EXPECT_TRUE(ben.WaitFor("event userjoined 101 ", benBeforeCut)) << Report(ben);
}

}  // namespace conf_rogue_end_to_end
