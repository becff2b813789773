// The business object fed with what the data exchange delivers, without a network: the roster,
// roles and options, roll calls, and what it does with its own channels.

#include "ZAVudeRIV/src/conf/engine/CTBConfBusiness.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <random>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "ZAVudeRIV/src/conf/engine/media/VideoStreamHeader.h"
#include "ZAVudeRIV/src/conf/engine/pdu/CTBPduConfPrimaryVideoInfo.h"
#include "ZAVudeRIV/src/conf/engine/pdu/CTBPduVideoLayout.h"
#include "ZAVudeRIV/src/conf/tests/BusinessMeetingTest.h"
#include "platform/sdemp/tests/SdempLogSupport.h"

namespace {

using namespace business_meeting;

class CTBConfBusinessTest : public BusinessMeetingTest {};

TEST_F(CTBConfBusinessTest, RosterNodesJoinChangeAndLeaveAndTheLocalRecordSurvivesItsOwnDelete) {
  AddUser(20);
  ASSERT_TRUE(m_sink.Has("joined 20"));
  Update(3, "/roster/" + SeqID(20), RosterBytes(20, 3, 0x4, u"user"));
  EXPECT_TRUE(m_sink.Has("status 20 " + std::to_string(0x4 | 0x2000 | 0x10000)));
  // A second create of a known uid changes nothing.
  AddUser(20);
  EXPECT_EQ(2u, m_engine.GetUserCount());

  // A delete naming the local user leaves the embedded record in place.
  Update(2, "/roster/" + SeqID(kMe));
  ASSERT_EQ(2u, m_engine.GetUserCount());
  EXPECT_EQ(m_engine.GetMyUserInfo(), m_engine.GetUserByUid(kMe));
  EXPECT_EQ("me", std::string(m_engine.GetMyName()));

  // An id of three characters names nobody; the uid's own delete removes it.
  Update(2, "/roster/abc");
  EXPECT_EQ(2u, m_engine.GetUserCount());
  Update(2, "/roster/" + SeqID(20));
  EXPECT_TRUE(m_sink.Has("left 20"));
  EXPECT_EQ(1u, m_engine.GetUserCount());
}

// A rejoining participant's node can be created a second time; however large the meeting, it
// stays one participant and is gone after its delete.
TEST_F(CTBConfBusinessTest, ARepeatedCreateNeverListsAParticipantTwiceInALargeMeeting) {
  for (uint16_t uid = 100; uid < 201; ++uid) AddUser(uid);
  ASSERT_EQ(102u, m_engine.GetUserCount());
  AddUser(150);
  AddUser(kMe);
  EXPECT_EQ(102u, m_engine.GetUserCount());
  EXPECT_EQ(1u, m_sink.Count("joined 150"));

  Update(2, "/roster/" + SeqID(150));
  EXPECT_EQ(101u, m_engine.GetUserCount());
  EXPECT_EQ(nullptr, m_engine.GetUserByUid(150));
  EXPECT_EQ(1u, m_sink.Count("left 150"));
  // Back again after leaving: listed once more.
  AddUser(150);
  EXPECT_NE(nullptr, m_engine.GetUserByUid(150));
  EXPECT_EQ(102u, m_engine.GetUserCount());

  // A telephone participant, bound or not, is not taken twice either.
  AddUser(300, 1, "K9");
  AddUser(301, 5, "K9");
  AddUser(301, 5, "K9");
  AddUser(302, 5);
  AddUser(302, 5);
  EXPECT_EQ(2u, m_engine.GetPstnUserCount());
  EXPECT_EQ(104u, m_engine.GetUserCount());
}

// Leaving ends with the local user alone, whatever the roster held: a telephone participant bound
// to a computer participant does not come back as a new participant on the way out.
TEST_F(CTBConfBusinessTest, LeavingEmptiesTheRosterAndRaisesOnlyLeft) {
  AddUser(30, 1, "K1");
  AddUser(31, 5, "K1");
  AddUser(32);
  AddUser(33, 5);
  ASSERT_TRUE(m_sink.Has("bind 30 31 1"));
  m_sink.events.clear();

  CTBConfBusiness::OnConfMessage(&m_engine, 1, SDEMP_MSG_TYPE_LEFT, 40024, 0, nullptr);
  EXPECT_TRUE(m_sink.events.empty());
  m_engine.HeartBeat();
  for (const std::string& event : m_sink.events) EXPECT_EQ(std::string::npos, event.find("joined")) << event;
  EXPECT_TRUE(m_sink.Has("left 30"));
  EXPECT_TRUE(m_sink.Has("left 32"));
  EXPECT_TRUE(m_sink.Has("left 33"));
  EXPECT_EQ(1u, m_engine.GetUserCount());
  EXPECT_EQ(m_engine.GetMyUserInfo(), m_engine.GetUserByIndex(0));
  EXPECT_EQ(0u, m_engine.GetPstnUserCount());
  EXPECT_FALSE(m_engine.IsJoined());
}

TEST_F(CTBConfBusinessTest, ControlMessagesActOnlyWhenTheRosterGivesTheSenderTheRole) {
  AddUser(20);
  AddUser(21);
  Update(3, "/MeetingMgr/Host", SeqID(20) + std::string(1, '\0'));
  ASSERT_EQ(20, m_engine.GetHostUid());

  // An attendee claiming to be the host is not believed; the host is.
  Message(21, 19, 0, 20);
  EXPECT_FALSE(m_sink.Has("kicked"));
  Message(20, 19, 0, 20);
  EXPECT_TRUE(m_sink.Has("kicked"));

  // Permission messages: an attendee's change nothing, the host's do.
  const uint32_t before = m_engine.GetMyPermission();
  Message(21, 7, 0, 21);
  EXPECT_EQ(before, m_engine.GetMyPermission());
  Message(20, 7, 0, 20);
  EXPECT_EQ(before | 0x8, m_engine.GetMyPermission());

  // A sender unknown to the roster is refused whatever it claims.
  Message(99, 8, 0, 20);
  EXPECT_EQ(before | 0x8, m_engine.GetMyPermission());
}

TEST_F(CTBConfBusinessTest, BoundTelephoneRecordsGoWithTheMeetingAndNeverDangle) {
  AddUser(30, 1, "K1");
  AddUser(31, 5, "K1");
  ASSERT_TRUE(m_sink.Has("bind 30 31 1"));
  EXPECT_EQ(nullptr, m_engine.GetUserByUid(31));
  ASSERT_NE(nullptr, m_engine.GetPstnUserByUid(31));
  // The computer participant leaves: its telephone comes back into the roster.
  Update(2, "/roster/" + SeqID(30));
  ASSERT_NE(nullptr, m_engine.GetUserByUid(31));
  EXPECT_EQ(nullptr, m_engine.GetUserByUid(31)->pBindUser);

  // Bound again, then the next join empties both lists; what arrives then is new.
  AddUser(32, 1, "K2");
  AddUser(33, 5, "K2");
  ASSERT_TRUE(m_sink.Has("bind 32 33 1"));
  Join("Secret-Key-0815");
  EXPECT_EQ(0u, m_engine.GetPstnUserCount());
  EXPECT_EQ(1u, m_engine.GetUserCount());
  Update(2, "/roster/" + SeqID(33));
  Update(2, "/roster/" + SeqID(32));
  AddUser(33, 5, "K2");
  EXPECT_EQ(1u, m_engine.GetPstnUserCount());
}

TEST_F(CTBConfBusinessTest, SortOrderIsAStrictWeakOrderingAcrossTheWholeClockRange) {
  std::mt19937 random(11);
  std::vector<CTBUserEx> users(60);
  const uint32_t times[] = {0, 1, 1000, 0x7FFFFFFF, 0x80000000u, 0xFFFFFFFEu, 0xFFFFFFFFu};
  for (size_t i = 0; i < users.size(); ++i) {
    users[i].SetUid(static_cast<uint16_t>(i % 50));
    users[i].weight = static_cast<uint8_t>(random() % 3 == 0 ? random() % 120 : 0);
    users[i].status = (random() % 2) ? 0x4 : 0;
    users[i].dwHandupTimestamp = times[random() % 7];
    users[i].SetName(i % 5 ? std::u16string(1, static_cast<char16_t>(u'a' + random() % 4)) : u"");
  }
  auto before = [&](const CTBUserEx& a, const CTBUserEx& b) { return m_engine.CompareUsers(&a, &b) > 0; };
  for (const CTBUserEx& a : users) {
    EXPECT_FALSE(before(a, a));
    for (const CTBUserEx& b : users) {
      EXPECT_FALSE(before(a, b) && before(b, a));
      for (const CTBUserEx& c : users) {
        if (before(a, b) && before(b, c)) {
          ASSERT_TRUE(before(a, c));
        }
      }
    }
  }
  std::sort(users.begin(), users.end(), before);
  EXPECT_TRUE(std::is_sorted(users.begin(), users.end(), before));
}

TEST_F(CTBConfBusinessTest, BecomingHostQueriesTheSiteWithoutLoggingTheKeyAndEscapesItsTexts) {
  Join("Key\\\"With'Quotes-4711", "main\\\"db");
  Update(3, "/MeetingMgr/Host", SeqID(kMe) + std::string(1, '\0'));
  ASSERT_TRUE(m_engine.IsMeHost());
  const std::string log = LogText();
  EXPECT_NE(std::string::npos, log.find("call main\\\"db.PSAChangeHost(0,\"***\",7)")) << log;
  EXPECT_EQ(std::string::npos, log.find("With'Quotes-4711"));
  // The host holds every permission.
  EXPECT_EQ(0xFFFFFFFFu, m_engine.GetMyPermission());
}

TEST_F(CTBConfBusinessTest, LocalChannelSettingsFollowTheirChannelAndTheirDeviceKinds) {
  for (int32_t channel : {1, 2, 3}) m_engine.SetVideoDevice(1, channel, 0);
  CTBUserEx& me = *m_engine.GetMyUserInfo();
  // Picture size: unknown channel, stored, then the same size again.
  EXPECT_EQ(1, m_engine.SetVideoResolution(9, 640, 480));
  EXPECT_EQ(0, m_engine.SetVideoResolution(1, 640, 480));
  EXPECT_EQ(2, m_engine.SetVideoResolution(1, 640, 480));
  EXPECT_EQ(640, me.FindChannel(1)->width);
  // One scanner at a time.
  m_engine.SetVideoScannerChannel(1, 2);
  m_engine.SetVideoScannerChannel(1, 3);
  EXPECT_EQ(0, me.FindChannel(2)->dev_type);
  EXPECT_EQ(5, me.FindChannel(3)->dev_type);
  m_engine.SetVideoScannerChannel(0, 3);
  EXPECT_EQ(0, me.FindChannel(3)->dev_type);
  // Removing a camera removes that one only.
  m_engine.SetVideoDevice(1, 8, 0);
  m_engine.SetVideoDevice(0, 8, 0);
  EXPECT_EQ(3u, me.vecVideo.size());
  EXPECT_EQ(nullptr, me.FindChannel(8));
  // Faults: a camera channel takes one, the microphone only when there is one.
  m_engine.SetVideoDeviceFault(1, 1);
  EXPECT_TRUE(me.FindChannel(1)->status & 0x100000);
  m_engine.SetAudioDeviceFault(1);
  EXPECT_FALSE(me.status & 0x200000);
  m_engine.SetAudioDevice(1);
  m_engine.SetAudioDeviceFault(1);
  EXPECT_TRUE(me.status & 0x200000);
  // A dual stream comes on at once and stops without a request left.
  m_engine.AddMcuVideoChannel(7);
  ASSERT_TRUE(me.FindChannel(7));
  EXPECT_EQ(2, me.FindChannel(7)->dev_type);
  EXPECT_EQ(0xC20u, me.FindChannel(7)->status & 0xFFFF);
  m_engine.StopDualStream(7);
  EXPECT_EQ(0x820u, me.FindChannel(7)->status & 0xFFFF);
  // The forced stop marks the channel stopped by the network, the plain one does not.
  m_engine.StopVideo(1, TBForcedStop{});
  EXPECT_TRUE(me.FindChannel(1)->status & 0x800000);
  m_engine.StopVideo(2);
  EXPECT_FALSE(me.FindChannel(2)->status & 0x800000);
}

// The camera's frames come on the video engine's capture thread while the main thread adds and
// removes the own channels: the capture thread never reads the own record the main thread changes.
TEST_F(CTBConfBusinessTest, OwnFramesMayComeFromTheCaptureThreadWhileTheOwnChannelsChange) {
  std::atomic<bool> stop{false};
  std::atomic<int> sent{0};
  std::thread capture([&] {
    VideoStreamHeader header;
    header.subType = 1;
    const uint8_t frame[16] = {};
    while (!stop) sent += m_engine.SendVideoData(&header, frame, sizeof frame) != 0;
  });
  for (int32_t channel = 1; channel <= 300; ++channel) m_engine.SetVideoDevice(1, channel, 0);
  for (int32_t channel = 1; channel <= 300; ++channel) m_engine.SetVideoDevice(0, channel, 0);
  stop = true;
  capture.join();
  // No channel was ever enabled, so nothing went out.
  EXPECT_EQ(0, sent.load());
}

TEST_F(CTBConfBusinessTest, AnotherParticipantsVideoIsRefusedAndTakenAgainOnce) {
  AddUser(20);
  Update(3, "/roster/" + SeqID(20), RosterBytes(20, 3, 0x20, u"user"));
  CTBUserEx* other = m_engine.GetUserByUid(20);
  ASSERT_TRUE(other);
  if (!other->FindChannel(1)) {
    ROSTER_VIDEO_STATUS_EX channel;
    channel.channel_id = 1;
    other->vecVideo.push_back(channel);
  }
  EXPECT_EQ(1, m_engine.AcceptRemoteVideo(nullptr, 1));
  EXPECT_EQ(1, m_engine.AcceptRemoteVideo(m_engine.GetMyUserInfo(), 1));
  EXPECT_EQ(1, m_engine.RejectRemoteVideo(nullptr, 1));
  EXPECT_EQ(0, m_engine.RejectRemoteVideo(other, 1));
  EXPECT_EQ(0, m_engine.RejectRemoteVideo(other, 1));
  EXPECT_EQ(1u, m_sink.Count("rejected 20 1"));
  // Without per-channel acceptance the refusal of a camera stands for the participant.
  m_engine.SetMultiVideoMode(0);
  EXPECT_EQ(0, m_engine.AcceptRemoteVideo(other, 1));
  EXPECT_EQ(1u, m_sink.Count("accepted 20 1"));
  EXPECT_FALSE(other->dwOperated & 0x4);
  m_engine.RejectRemoteVideo(other, 1);
  EXPECT_TRUE(other->dwOperated & 0x4);
  EXPECT_EQ(0, m_engine.RejectRemoteVideo(other, 9));
  EXPECT_EQ(2u, m_sink.Count("rejected 20 1"));
}

TEST_F(CTBConfBusinessTest, ReservedGettersAnswerNothingAndConfiguredTextsComeFromTheConfiguration) {
  for (const char* text : {m_engine.GetReservedText1(), m_engine.GetReservedText2(), m_engine.GetReservedText3(),
                           m_engine.GetReservedText4(), m_engine.GetReservedText5()})
    EXPECT_STREQ("", text);
  EXPECT_EQ(nullptr, m_engine.GetReservedPointer());
  EXPECT_EQ(0, m_engine.GetReservedUid());
  m_engine.ParseCfgInfo("[{\"meetingReallyStartTime\":\"2026-12-15 09:00:00\"},{\"getRoomListUrl\":\"http://rooms\"}]");
  EXPECT_STREQ("2026-12-15 09:00:00", m_engine.GetMeetingRealStartTime());
  EXPECT_STREQ("http://rooms", m_engine.GetRoomListUrl());
}

// The client type given at initialisation outlives the joins, whose configurations start afresh.
TEST_F(CTBConfBusinessTest, TheClientTypeOfTheInitialisationOutlivesAJoin) {
  m_engine.GetConfCfg()->SetClientType(3);
  Join("Another-Key");
  EXPECT_EQ(3, m_engine.GetConfCfg()->GetClientType());
}

// The gateway's presence names it by the update's two-character uid; only it withdraws it, and any
// other uid names nobody.
TEST_F(CTBConfBusinessTest, TheGatewayIsKnownByItsPresenceAndAMalformedUidNamesNobody) {
  CMobileAudioVideoMgr& media = m_engine.GetMediaMgr();
  auto deliver = [&](uint8_t aAction, const std::string& aUid) {
    sdemp_update_record item;
    item.data_type = 3;
    item.action = aAction;
    item.path = "/GW/GW_GUID";
    item.uid.len = static_cast<uint8_t>(aUid.size());
    item.uid.data = aUid.data();
    CMobileAudioVideoMgr::OnGatewayMessage(&media, 1, SDEMP_MSG_TYPE_RESOURCE_UPDATE, 0, 1, &item);
  };
  deliver(1, SeqID(254));
  EXPECT_EQ(254, media.GetGatewayUid());
  deliver(2, "");
  deliver(2, SeqID(30));
  EXPECT_EQ(254, media.GetGatewayUid());
  deliver(2, SeqID(254));
  EXPECT_EQ(0, media.GetGatewayUid());
  deliver(3, SeqID(254).substr(0, 1));
  EXPECT_EQ(0, media.GetGatewayUid());
  deliver(1, SeqID(300) + "x");
  EXPECT_EQ(0, media.GetGatewayUid());
}

// Ids run beyond a signed 16-bit number: the answers reach a caller of id 40000 from an answerer
// of id 64008, and a path naming no id within the range names nobody.
TEST_F(CTBConfBusinessTest, RollCallAnswersReachTheCallerWhateverItsIdAndForeignPathsNameNobody) {
  constexpr uint16_t kCaller = 40000;
  Join("Secret-Key-0815", {}, kCaller);
  EduRecorder edu;
  m_engine.SetEduEvHandler(&edu);
  ASSERT_EQ(kCaller, m_engine.GetMyUid());
  Update(1, "/MeetingMgr/CallRoll/40000_64008");
  Update(3, "/MeetingMgr/CallRoll/40000_40001");
  // Another caller's answers, and a delete, are not the caller's.
  Update(1, "/MeetingMgr/CallRoll/12_40001");
  Update(2, "/MeetingMgr/CallRoll/40000_40002");
  EXPECT_EQ((std::vector<std::string>{"answer 64008", "answer 40001"}), edu.Take());

  const std::string attendance = Attendance(40001, 1, 5);
  for (const char* path : {"40000_70000", "105536_5", "40000_-25536", "40000_", "_5", "40000_0", "40000_5x",
                           "40000_+5", "105537", "-25535", "0", "", "4e4"}) {
    SCOPED_TRACE(path);
    Update(1, std::string("/MeetingMgr/CallRoll/") + path, attendance);
    EXPECT_TRUE(edu.Take().empty());
  }
}

// An attendee is called, answers with a node of its own, and withdraws it when the caller ends the
// roll call; those who run roll calls (host, presenter, assistant) only see the state change.
TEST_F(CTBConfBusinessTest, AnAttendeeAnswersARollCallAndItsAnswerGoesWhenTheRollCallEnds) {
  EduRecorder edu;
  m_engine.SetEduEvHandler(&edu);
  // An assistant calls.
  Publish(40001, 3, 0x8000, 0);
  const std::string callPath = "/MeetingMgr/CallRoll/40001";
  Update(1, callPath, Attendance(40001, 1, 5));
  EXPECT_EQ((std::vector<std::string>{"callroll 40001 5"}), edu.Take());
  m_engine.TakeWrites();
  EXPECT_EQ(0, m_engine.SendCallRollResponse());
  const std::string answerPath = "/MeetingMgr/CallRoll/40001_" + std::to_string(kMe);
  EXPECT_EQ((std::vector<std::string>{"1 " + answerPath}), m_engine.TakeWrites());
  Update(2, callPath);
  EXPECT_EQ((std::vector<std::string>{"stop 40001"}), edu.Take());
  EXPECT_EQ((std::vector<std::string>{"2 " + answerPath}), m_engine.TakeWrites());
  EXPECT_EQ(0u, m_engine.tree.count(answerPath));

  // The host's own roll call, numbered anew with each start, ends with a delete of its node.
  Update(3, "/MeetingMgr/Host", SeqID(kMe) + std::string(1, '\0'));
  m_engine.TakeWrites();
  EXPECT_EQ(0, m_engine.SendStartCallRoll(9));
  EXPECT_EQ(0, m_engine.SendStartCallRoll(9));
  const auto writes = m_engine.writes;
  ASSERT_EQ(2u, writes.size());
  const std::string ownPath = "/MeetingMgr/CallRoll/" + std::to_string(kMe);
  EXPECT_EQ(ownPath, writes[0].path);
  EXPECT_EQ(1, writes[0].action);
  EXPECT_EQ(3, writes[1].action);
  EXPECT_EQ(Attendance(kMe, 1, 9, m_engine.GetMyUserId()), writes[0].block);
  EXPECT_EQ(Attendance(kMe, 2, 9, m_engine.GetMyUserId()), writes[1].block);
  m_engine.TakeWrites();
  EXPECT_EQ(0, m_engine.SendStopCallRoll());
  EXPECT_EQ((std::vector<std::string>{"2 " + ownPath}), m_engine.TakeWrites());
  Update(1, callPath, Attendance(40001, 2, 6));
  Update(2, callPath);
  EXPECT_EQ((std::vector<std::string>{"state 0", "state 1"}), edu.Take());
  EXPECT_TRUE(m_engine.TakeWrites().empty());
}

TEST_F(CTBConfBusinessTest, WhenTheHostRoleMovesOnlyTheNewHostHoldsTheHostBit) {
  AddUser(20);
  AddUser(21);
  auto hosts = [&] {
    std::vector<uint16_t> flagged;
    for (uint32_t i = 0; i < m_engine.GetUserCount(); ++i)
      if (m_engine.GetUserByIndex(i)->status & 0x1) flagged.push_back(m_engine.GetUserByIndex(i)->uid);
    return flagged;
  };
  Role("Host", 20);
  EXPECT_EQ(std::vector<uint16_t>{20}, hosts());
  m_sink.events.clear();
  Role("Host", 21);
  EXPECT_EQ(std::vector<uint16_t>{21}, hosts());
  EXPECT_TRUE(m_sink.Has("status 20 " + std::to_string(m_engine.GetUserByUid(20)->status)));

  // The local user takes the role, with every right, and gives it on: its record goes out without
  // the bit and its rights fall back to what it held before.
  const uint32_t rights = m_engine.GetMyPermission();
  Role("Host", kMe);
  EXPECT_EQ(std::vector<uint16_t>{kMe}, hosts());
  EXPECT_EQ(0xFFFFFFFFu, m_engine.GetMyPermission());
  m_engine.TakeWrites();
  m_sink.events.clear();
  Role("Host", 20);
  EXPECT_EQ(std::vector<uint16_t>{20}, hosts());
  EXPECT_EQ(rights, m_engine.GetMyPermission());
  EXPECT_TRUE(m_sink.Has("mystatus " + std::to_string(m_engine.GetMyStatus())));
  const std::vector<std::string> writes = m_engine.TakeWrites();
  EXPECT_NE(writes.end(), std::find(writes.begin(), writes.end(), "3 /roster/" + SeqID(kMe)));
  // The role's node deleted, or naming nobody, changes nothing.
  Update(2, "/MeetingMgr/Host");
  Update(3, "/MeetingMgr/Host");
  EXPECT_EQ(20, m_engine.GetHostUid());
}

// A bystander takes no meeting-wide option: neither the options nor the rights they give.
TEST_F(CTBConfBusinessTest, ABystanderTakesNoMeetingWideOptionNorTheRightsItGives) {
  Join("Secret-Key-0815", {}, kMe, R"(,{"isBystander":"1"})");
  ASSERT_TRUE(m_engine.GetMyStatus() & 0x4000);
  const uint32_t rights = m_engine.GetMyPermission();
  const TBGlobalOption before = *m_engine.GetGlobalOption();
  for (const uint8_t action : {1, 3})
    for (const uint32_t kind : {0u, 1u, 2u, 3u}) Update(action, kGlobalOption, OptionBytes(0x11F, 0x16, 0x11F), kind);
  EXPECT_EQ(rights, m_engine.GetMyPermission());
  EXPECT_EQ(before.permission, m_engine.GetGlobalOption()->permission);
  EXPECT_EQ(before.control, m_engine.GetGlobalOption()->control);

  // An attendee takes them, but not from a node one byte short.
  Join("Secret-Key-0815");
  Update(3, kGlobalOption, OptionBytes(0x11F, 0x16).substr(0, TBGlobalOption::kWireSize - 1), 1);
  EXPECT_NE(0x11Fu, m_engine.GetMyPermission());
  Update(3, kGlobalOption, OptionBytes(0x11F, 0x16), 1);
  EXPECT_EQ(0x11Fu, m_engine.GetMyPermission());
  Update(3, kGlobalOption, OptionBytes(0x11F, 0x16), 2);
  EXPECT_EQ(0x16u, m_engine.GetGlobalOption()->control);
}

// The host's change of the attendees' rights: imposed on all, each attendee adds and removes only
// the changed bits; otherwise each takes the new rights as a whole. Only the host writes it; an
// assistant asks the host, anybody else is refused.
TEST_F(CTBConfBusinessTest, TheHostsRightsChangeReachesEachAttendeeAndOthersMustAskTheHost) {
  AddUser(20);
  Role("Host", 20);
  Update(1, kGlobalOption, OptionBytes(0x100));
  Message(20, 7, 0, 20);  // the host gave this attendee 0x8 besides
  ASSERT_EQ(0x108u, m_engine.GetMyPermission());
  m_engine.TakeWrites();
  EXPECT_EQ(-1, m_engine.SendModifyGlobalPermission(0, 0x3, 1));
  EXPECT_TRUE(m_engine.TakeWrites().empty());
  EXPECT_TRUE(m_engine.TakeMessages().empty());

  TreeRecordingEngine host;
  offline_meeting::JoinWithoutNetwork(host, 20, "k");
  DeliverConfResource(host, 3, "/MeetingMgr/Host", SeqID(20) + std::string(1, '\0'));
  DeliverConfResource(host, 1, kGlobalOption, OptionBytes(0x100));
  host.tree.insert(kGlobalOption);
  for (const int toAll : {1, 0}) {
    host.writes.clear();
    ASSERT_EQ(0, host.SendModifyGlobalPermission(toAll ? 0x100 : 0x3, toAll ? 0x3 : 0x100, toAll));
    ASSERT_EQ(1u, host.writes.size());
    EXPECT_EQ(kGlobalOption, host.writes[0].path);
    EXPECT_EQ(1u, host.writes[0].kind);
    Update(host.writes[0].action, kGlobalOption, host.writes[0].block, host.writes[0].kind);
    EXPECT_EQ(toAll ? 0xBu : 0x100u, m_engine.GetMyPermission());
    EXPECT_EQ(toAll ? 0x3u : 0x100u, m_engine.GetGlobalOption()->permission);
  }

  // An assistant asks the host; without a host it writes itself.
  Join("Secret-Key-0815", {}, kMe, R"(,{"isAssistant":"1"})");
  AddUser(20);
  Role("Host", 20);
  m_engine.TakeMessages();
  m_engine.TakeWrites();
  EXPECT_EQ(0, m_engine.SendModifyGlobalPermission(0x4, 0x3, 1));
  ASSERT_EQ(1u, m_engine.messages.size());
  EXPECT_EQ(0x3, m_engine.messages[0].param2);
  EXPECT_EQ(1, m_engine.messages[0].param3);
  EXPECT_EQ((std::vector<std::string>{"44 to 20 4"}), m_engine.TakeMessages());
  EXPECT_TRUE(m_engine.TakeWrites().empty());
  Update(2, "/roster/" + SeqID(20));
  EXPECT_EQ(0, m_engine.SendModifyGlobalPermission(0x4, 0x3, 1));
  const std::vector<std::string> writes = m_engine.TakeWrites();
  ASSERT_FALSE(writes.empty());
  EXPECT_EQ("1 " + kGlobalOption, writes[0]);
}

TEST_F(CTBConfBusinessTest, OnlyTheHostSwitchesTheHostsVideoSubscriptionAndOnlyWhenItChanges) {
  m_engine.TakeWrites();
  EXPECT_EQ(-1, m_engine.SetHostVideoSubscribeStatus(1));
  EXPECT_TRUE(m_engine.TakeWrites().empty());
  Role("Host", kMe);
  m_engine.TakeWrites();
  m_sink.events.clear();
  EXPECT_EQ(0, m_engine.SetHostVideoSubscribeStatus(1));
  EXPECT_EQ(-1, m_engine.SetHostVideoSubscribeStatus(1));
  EXPECT_EQ(1, m_engine.GetHostVideoSubscribeStatus());
  EXPECT_EQ((std::vector<std::string>{"1 /MeetingMgr/VSubscribe"}), m_engine.TakeWrites());
  // Its own node coming back tells nothing new.
  Update(1, "/MeetingMgr/VSubscribe");
  EXPECT_EQ(1u, m_sink.Count("vsubscribe on"));
  // A write that fails leaves it on and says why.
  m_engine.writeResult = 7;
  EXPECT_EQ(7, m_engine.SetHostVideoSubscribeStatus(0));
  EXPECT_EQ(1, m_engine.GetHostVideoSubscribeStatus());
  m_engine.writeResult = 0;
  m_engine.TakeWrites();
  EXPECT_EQ(0, m_engine.SetHostVideoSubscribeStatus(0));
  EXPECT_EQ(-1, m_engine.SetHostVideoSubscribeStatus(0));
  EXPECT_EQ(0, m_engine.GetHostVideoSubscribeStatus());
  EXPECT_EQ((std::vector<std::string>{"2 /MeetingMgr/VSubscribe"}), m_engine.TakeWrites());
  EXPECT_EQ(1u, m_sink.Count("vsubscribe off"));
  EXPECT_EQ(0, m_engine.SetHostVideoSubscribeStatus(1));
  EXPECT_EQ((std::vector<std::string>{"1 /MeetingMgr/VSubscribe"}), m_engine.TakeWrites());
}

// The join by name takes the name, role bits and weight the caller gives.
TEST_F(CTBConfBusinessTest, AJoinByNameTakesTheGivenNameAndState) {
  m_engine.JoinMeetingWithName(0, 0, "Zo\xC3\xAB", 3, 0x4, 0x1, 9);
  EXPECT_STREQ("Zo\xC3\xAB", m_engine.GetMyName());
  EXPECT_EQ(u"Zo\u00EB", m_engine.GetMyUserInfo()->name);
  EXPECT_EQ(0x4u | 0x10000u, m_engine.GetMyStatus());
  EXPECT_EQ(0x1u, m_engine.GetMyPermission());
  EXPECT_EQ(9, m_engine.GetMyUserInfo()->weight);
}

// The configured role weights order the roster of a meeting its configured host opens; a classroom
// has weights of its own whatever the configuration says.
TEST_F(CTBConfBusinessTest, TheConfiguredHostWritesTheConfiguredRoleWeightsOrTheClassroomsOwn) {
  auto writtenWeights = [&] {
    std::string weights;
    for (const TreeRecordingEngine::Write& write : m_engine.writes)
      if (write.path == kGlobalOption && write.kind == 4) weights = write.block.substr(16, 9);
    return std::vector<int>(weights.begin(), weights.end());
  };
  m_engine.writes.clear();
  Join("Secret-Key-0815", {}, kMe, R"(,{"isUserHost":"1"},{"roleWeight":"{0:7,3:20,2:}"})");
  EXPECT_EQ(7, m_engine.GetMyUserInfo()->weight);
  EXPECT_EQ((std::vector<int>{0, 0, 20, 0, 0, 0, 0, 0, 0}), writtenWeights());
  m_engine.writes.clear();
  m_engine.tree.clear();
  Join("Secret-Key-0815", {}, kMe, R"(,{"isUserHost":"1"},{"industryVersion":"2"},{"roleWeight":"{3:20}"})");
  EXPECT_EQ((std::vector<int>{100, 80, 5, 10, 0, 0, 0, 0, 0}), writtenWeights());
}

// The primary video: each change is told once, and the local user's own status and channels show
// whether its video is the primary one.
TEST_F(CTBConfBusinessTest, ThePrimaryVideoIsToldOnceAndMarksTheLocalUserWhileItIsTheirs) {
  m_engine.SetVideoDevice(1, 1, 0);
  auto primary = [&](uint16_t aUid, uint32_t aChannel) {
    CTBPduConfPrimaryVideoInfo pdu(true, false, aUid, aChannel, 0, 0);
    Update(3, "/MeetingMgr/PrimaryVideo", CTBMemArchive::BytesOf(pdu));
  };
  primary(kMe, 1);
  primary(kMe, 1);
  EXPECT_EQ((std::vector<std::string>{"primary 7 1"}), Events("primary"));
  EXPECT_TRUE(m_engine.GetMyStatus() & 0x40000);
  EXPECT_TRUE(m_engine.GetMyUserInfo()->FindChannel(1)->status & 0x40000);
  primary(20, 2);
  EXPECT_EQ((std::vector<std::string>{"primary 7 1", "primary 20 2"}), Events("primary"));
  EXPECT_FALSE(m_engine.GetMyStatus() & 0x40000);
  EXPECT_FALSE(m_engine.GetMyUserInfo()->FindChannel(1)->status & 0x40000);
}

// The presenter's video layout is shown by those who follow and by bystanders, not by the others.
TEST_F(CTBConfBusinessTest, TheVideoLayoutIsShownByFollowersAndBystandersOnly) {
  CTBPduVideoLayout layout;
  layout.SetLayoutValue1(4);
  const std::string bytes = CTBMemArchive::BytesOf(layout);
  AddUser(20);
  Role("Presenter", 20);
  ASSERT_FALSE(m_engine.IsFollowing());
  Update(3, "/MeetingMgr/VideoSynchr", bytes);
  EXPECT_TRUE(Events("synchr ").empty());
  m_engine.SetFollowStatus(1);
  m_sink.events.clear();
  Update(3, "/MeetingMgr/VideoSynchr", bytes);
  EXPECT_EQ((std::vector<std::string>{"synchr 1"}), Events("synchr "));
  EXPECT_EQ(4u, m_engine.GetSyncData()[0]);

  // A bystander is shown it even while the synchronisation is suspended.
  Join("Secret-Key-0815", {}, kMe, R"(,{"isBystander":"1"})");
  AddUser(20);
  Role("Presenter", 20);
  m_engine.SetSynchrSuspended(1);
  ASSERT_FALSE(m_engine.IsFollowing());
  m_sink.events.clear();
  Update(3, "/MeetingMgr/VideoSynchr", bytes);
  EXPECT_EQ((std::vector<std::string>{"synchr 1"}), Events("synchr "));
}

// Init starts the data exchange on the network thread and tells the caller whether it started: a
// second engine finds it started already, and after the first one's shutdown it starts again.
TEST(CTBConfBusinessInitTest, InitReportsWhetherTheDataExchangeStarted) {
  CTBConfBusiness first, second;
  EXPECT_EQ(0, first.Init(1, 0, 3, 1));
  EXPECT_EQ(10003, second.Init(1, 0, 3, 1));
  EXPECT_EQ(0, first.Terminate());
  EXPECT_EQ(0, second.Init(1, 0, 3, 1));
  EXPECT_EQ(0, second.Terminate());
}

// A meeting, site, user or sequence id beyond its range refuses the join before anything is asked
// of the data exchange: the caller gets no handle, where the same reply with its ids in range joins.
TEST(CTBConfBusinessInitTest, AJoinWhoseIdIsOutOfItsRangeIsRefused) {
  CTBConfBusiness engine;
  ASSERT_EQ(0, engine.Init(1, 0, 3, 1));
  const auto reply = [](const std::string& aMeeting, const std::string& aSite, const std::string& aUser,
                        const std::string& aSequence = "7") {
    return R"([{"userSequenceId":")" + aSequence + R"("},{"userDisplayName":"bWU="},{"meetingKey":"k"},)"
           R"({"servIp":"127.0.0.1:1"},{"meetingId":")" + aMeeting + R"("},{"siteId":")" + aSite +
           R"("},{"userId":")" + aUser + R"("}])";
  };
  EXPECT_EQ(0u, engine.JoinMeetingWithConfig(3, reply("1099511627783", "5", "9").c_str()));
  EXPECT_EQ(0u, engine.JoinMeetingWithConfig(3, reply("7", "2147483648", "9").c_str()));
  EXPECT_EQ(0u, engine.JoinMeetingWithConfig(3, reply("7", "5", "-1").c_str()));
  EXPECT_NE(std::string::npos, LogText().find("JoinMeetingWithConfig() - id out of range: userId"));
  // 65637 would be 101 in 16 bits: another attendee's id.
  EXPECT_EQ(0u, engine.JoinMeetingWithConfig(3, reply("7", "5", "9", "65637").c_str()));
  EXPECT_NE(std::string::npos, LogText().find("JoinMeetingWithConfig() - id out of range: userSequenceId"));
  EXPECT_EQ(7u, engine.JoinMeetingWithConfig(3, reply("7", "5", "2147483647").c_str()));
  engine.Leave(0);
  EXPECT_EQ(0, engine.Terminate());
}

}  // namespace
