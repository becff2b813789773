// The business object's audio and video: the host's admission of requests against the meeting's
// limits, the own camera, what the host's messages do to it, and the gateway's copy of messages.

#include "ZAVudeRIV/src/conf/engine/CTBConfBusiness.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ZAVudeRIV/src/conf/tests/BusinessMeetingTest.h"

namespace {

using namespace business_meeting;

class CTBConfBusinessRequestsTest : public BusinessMeetingTest {
 protected:
  // The own node as last written.
  CTBPduRoster OwnNode() {
    CTBPduRoster pdu;
    for (const TreeRecordingEngine::Write& write : m_engine.writes) {
      if (write.path != "/roster/" + SeqID(kMe)) continue;
      CTBMemArchive archive(reinterpret_cast<unsigned char*>(const_cast<char*>(write.block.data())),
                            static_cast<uint32_t>(write.block.size()), false);
      pdu = CTBPduRoster();
      pdu.SerializeFromArchive(archive);
    }
    return pdu;
  }
};

// One microphone and one camera may be on: the host admits the first request of each, refuses the
// next with the limit, and a telephone participant's audio is not counted against it.
TEST_F(CTBConfBusinessRequestsTest, TheHostAdmitsRequestsWithinTheMeetingsLimitsAndRefusesTheRest) {
  Join("Secret-Key-0815", {}, kMe,
       R"(,{"Permissions":"[{\"ModuleName\":\"audioNumber\",\"value\":\"1\"},)"
       R"({\"ModuleName\":\"videoBroadcastNumber\",\"value\":\"1\"}]"})");
  Role("Host", kMe);
  m_engine.TakeMessages();
  Publish(20, 3, 0x90, 0x1);
  Publish(21, 3, 0x90, 0x1);
  Publish(22, 5, 0x90, 0x1);
  // The host greets a telephone participant (52) before admitting it.
  EXPECT_EQ((std::vector<std::string>{"11 to 20 0", "12 to 21 0", "52 to 22 0", "11 to 22 0"}), m_engine.TakeMessages());
  EXPECT_TRUE(m_sink.Has("audio refused 21 1"));

  Publish(30, 3, 0, 0x2, {{1, 0x220}});
  Publish(31, 3, 0, 0x2, {{1, 0x220}});
  EXPECT_EQ((std::vector<std::string>{"13 to 30 1", "14 to 31 1"}), m_engine.TakeMessages());
  EXPECT_TRUE(m_sink.Has("video refused 31 1 1"));
  // The admitted camera counts among the meeting's video channels before it is on.
  EXPECT_EQ(1, m_engine.CountVideoChannels());
  // A request without the right to send video is not answered.
  Publish(32, 3, 0, 0, {{1, 0x220}});
  EXPECT_TRUE(m_engine.TakeMessages().empty());
}

// Audio slots: the host's own request is admitted at once, a slot the host frees goes to the one
// waiting, a camera request waiting for its right is admitted when the right comes.
TEST_F(CTBConfBusinessRequestsTest, TheHostSpeaksAtOnceAndWhatItFreesOrAllowsGoesToThoseWaiting) {
  Join("Secret-Key-0815", {}, kMe,
       R"(,{"Permissions":"[{\"ModuleName\":\"audioNumber\",\"value\":\"1\"},)"
       R"({\"ModuleName\":\"videoBroadcastNumber\",\"value\":\"1\"}]"})");
  Role("Host", kMe);
  m_engine.SetAudioDevice(1);
  EXPECT_EQ(0, m_engine.ReqAudio());
  EXPECT_TRUE(m_sink.Has("myaudio on"));
  ASSERT_TRUE(m_engine.GetMyStatus() & 0x100);
  m_engine.TakeMessages();
  Publish(20, 3, 0x90, 0x1);
  EXPECT_EQ((std::vector<std::string>{"12 to 20 0"}), m_engine.TakeMessages());
  m_engine.StopAudio();
  EXPECT_EQ((std::vector<std::string>{"11 to 20 0"}), m_engine.TakeMessages());

  Publish(30, 3, 0, 0, {{1, 0x220}});
  EXPECT_TRUE(m_engine.TakeMessages().empty());
  // The right and the standing request come in one change of the node: each is checked, and the
  // camera admitted.
  Publish(30, 3, 0, 0x2, {{1, 0x220}});
  const std::vector<std::string> answers = m_engine.TakeMessages();
  ASSERT_FALSE(answers.empty());
  for (const std::string& answer : answers) EXPECT_EQ("13 to 30 1", answer);
}

// An attendee asks for audio; the host's refusal reaches it with the limit, and another
// participant's audio is heard only with its right to speak.
TEST_F(CTBConfBusinessRequestsTest, AnAttendeesRefusedAudioRequestIsToldAndOthersAudioNeedsItsRight) {
  AddUser(20);
  Role("Host", 20);
  m_engine.SetAudioDevice(1);
  EXPECT_EQ(0, m_engine.ReqAudio());
  ASSERT_TRUE(m_engine.GetMyStatus() & 0x80);
  Message(20, 12, 0, 20, 3);
  EXPECT_EQ((std::vector<std::string>{"myaudio refused 3"}), Events("myaudio"));
  Message(20, 12, 0, 20, 3);
  EXPECT_EQ(1u, m_sink.Count("myaudio refused 3"));

  Publish(21, 3, 0x110, 0);
  Publish(22, 3, 0x110, 0x1);
  EXPECT_EQ((std::vector<std::string>{"audio on 22"}), Events("audio on"));
}

// The own camera comes on only with the right to send video, once, and goes out in the own node.// The own camera comes on only with the right to send video, once, and goes out in the own node.
TEST_F(CTBConfBusinessRequestsTest, TheOwnCameraComesOnOnlyWithTheRightToSendVideo) {
  m_engine.SetVideoDevice(1, 1, 0);
  ASSERT_EQ(0x20u, m_engine.GetMyUserInfo()->FindChannel(1)->status & 0x620);
  EXPECT_EQ(0, m_engine.EnabledVideo(1));
  EXPECT_FALSE(m_sink.Has("myvideo on 1"));
  AddUser(20);
  Role("Host", 20);
  Message(20, 3, 0, 20);  // the host allows video
  ASSERT_TRUE(m_engine.GetMyPermission() & 0x2);
  EXPECT_EQ(0, m_engine.EnabledVideo(9));
  EXPECT_EQ(0, m_engine.EnabledVideo(1));
  EXPECT_EQ(0, m_engine.EnabledVideo(1));
  EXPECT_EQ(1u, m_sink.Count("myvideo on 1"));
  const CTBPduRoster own = OwnNode();
  ASSERT_EQ(1, own.GetChannelCount());
  EXPECT_EQ(0x420, own.GetChannel(0)->status & 0x620);
}

// The host's right to send audio goes out in the own node, and a change of another participant's
// rights is taken and told.
TEST_F(CTBConfBusinessRequestsTest, RightsGivenGoOutInTheOwnNodeAndOthersRightsAreTaken) {
  AddUser(20);
  Role("Host", 20);
  Message(20, 1, 0, 20);
  ASSERT_TRUE(m_engine.GetMyPermission() & 0x1);
  EXPECT_EQ(m_engine.GetMyPermission(), OwnNode().GetPermissions());
  Message(20, 2, 0, 20);
  EXPECT_FALSE(OwnNode().GetPermissions() & 0x1);

  Publish(21, 3, 0, 0x3);
  Publish(21, 3, 0, 0x1);
  EXPECT_EQ(0x1u, m_engine.GetUserByUid(21)->permission);
  EXPECT_TRUE(m_sink.Has("permission 21 1"));
}

// The host's watching of the own camera is shown, only when the host says so.
TEST_F(CTBConfBusinessRequestsTest, TheHostWatchingTheOwnCameraIsShownOnlyWhenTheHostSaysSo) {
  m_engine.SetVideoDevice(1, 1, 0);
  AddUser(20);
  AddUser(21);
  Role("Host", 20);
  Message(21, 17, 1, 21);
  EXPECT_FALSE(m_sink.Has("host watches 1"));
  Message(20, 17, 1, 20);
  Message(20, 17, 9, 20);
  EXPECT_EQ((std::vector<std::string>{"host watches 1"}), Events("host "));
  EXPECT_TRUE(m_engine.GetMyUserInfo()->FindChannel(1)->status & 0x800);
  EXPECT_TRUE(OwnNode().GetChannel(0)->status & 0x800);
  Message(20, 18, 1, 20);
  EXPECT_EQ((std::vector<std::string>{"host watches 1", "host stops watching 1"}), Events("host "));
  EXPECT_FALSE(m_engine.GetMyUserInfo()->FindChannel(1)->status & 0x800);
}

// Telephones and hardware terminals hear from the meeting's gateway: a message to one of them, or
// to everybody, is also written where the gateway reads it; a message to a client is not.
TEST_F(CTBConfBusinessRequestsTest, MessagesToTerminalsOrToEverybodyAreCopiedForTheGateway) {
  const std::string copy = "/MeetingMgr/MsgData";
  AddUser(20, 3);
  AddUser(40, 6);
  m_engine.TakeWrites();
  m_engine.SendMsgToPeer(2, m_engine.GetUserByUid(20), 0, 0, 0, nullptr);
  EXPECT_TRUE(m_engine.TakeWrites().empty());
  m_engine.SendMsgToPeer(2, m_engine.GetUserByUid(40), 0, 0, 0, nullptr);
  ASSERT_EQ(2u, m_engine.writes.size());
  CTBPduSwstpMsgData first, second;
  for (auto [write, pdu] : {std::pair{&m_engine.writes[0], &first}, std::pair{&m_engine.writes[1], &second}}) {
    CTBMemArchive archive(reinterpret_cast<unsigned char*>(const_cast<char*>(write->block.data())),
                          static_cast<uint32_t>(write->block.size()), false);
    pdu->SerializeFromArchive(archive);
  }
  EXPECT_EQ((std::vector<std::string>{"1 " + copy, "3 " + copy}), m_engine.TakeWrites());
  EXPECT_EQ(0, first.GetMsg());
  EXPECT_EQ(2, second.GetMsg());
  EXPECT_EQ(40, second.GetTargetUid());
  m_engine.SendMsgToPeer(20, nullptr, 0, 0, 0, nullptr);
  EXPECT_EQ((std::vector<std::string>{"3 " + copy}), m_engine.TakeWrites());
  EXPECT_EQ((std::vector<std::string>{"2 to 20 0", "2 to 40 0", "20 to 0 0"}), m_engine.TakeMessages());

  // A client in telephone audio mode with its telephone bound: only the audio switches go to it.
  Publish(30, 1, 0x20000, 0, {}, "K1");
  Publish(31, 5, 0, 0, {}, "K1");
  m_engine.SendMsgToPeer(11, m_engine.GetUserByUid(30), 0, 0, 0, nullptr);
  EXPECT_TRUE(m_engine.TakeWrites().empty());
  m_engine.SendMsgToPeer(1, m_engine.GetUserByUid(30), 0, 0, 0, nullptr);
  EXPECT_EQ((std::vector<std::string>{"3 " + copy}), m_engine.TakeWrites());
}

// A bystander whom the host gave the right to speak keeps it while its own state changes; an
// attendee made bystander loses its rights to send audio and video.
TEST_F(CTBConfBusinessRequestsTest, ABystanderKeepsTheRightsTheHostGaveAndAnAttendeeMadeBystanderLosesThem) {
  Join("Secret-Key-0815", {}, kMe, R"(,{"isBystander":"1"})");
  AddUser(20);
  Role("Host", 20);
  Message(20, 1, 0, 20);
  ASSERT_TRUE(m_engine.GetMyPermission() & 0x1);
  m_engine.HandUp();
  ASSERT_TRUE(m_engine.GetMyStatus() & 0x4);
  EXPECT_TRUE(m_engine.GetMyPermission() & 0x1);

  Join("Secret-Key-0815");
  AddUser(20);
  Role("Host", 20);
  Message(20, 1, 0, 20);
  Message(20, 3, 0, 20);
  ASSERT_EQ(0x3u, m_engine.GetMyPermission() & 0x3);
  Message(20, 25, 0, 20);
  EXPECT_TRUE(m_engine.GetMyStatus() & 0x4000);
  EXPECT_EQ(0u, m_engine.GetMyPermission() & 0x3);
}

// With one refusal standing for the whole participant, the refusal covers its cameras, not the
// dual stream it sends for the multipoint unit.
TEST_F(CTBConfBusinessRequestsTest, ARefusedParticipantsDualStreamIsNotRefusedWithIt) {
  m_engine.SetMultiVideoMode(0);
  Publish(20, 3, 0x20, 0x2, {{2, 0x20}, {7, 0x20, 2}});
  CTBUserEx* user = m_engine.GetUserByUid(20);
  ASSERT_EQ(0, m_engine.RejectRemoteVideo(user, 2));
  ASSERT_TRUE(user->dwOperated & 0x4);
  Publish(20, 3, 0x20, 0x2, {{2, 0x420}, {7, 0x420, 2}});
  EXPECT_TRUE(user->FindChannel(2)->dwOperated & 0x4);
  EXPECT_FALSE(user->FindChannel(7)->dwOperated & 0x4);
}

// While the synchronisation is suspended the local user follows nobody; it is told once of each
// change, and follows again when it resumes.
TEST_F(CTBConfBusinessRequestsTest, ASuspendedSynchronisationIsNotFollowedUntilItResumes) {
  const uint32_t on = 1;
  Update(1, "/MeetingMgr/ConfSynchr", std::string(reinterpret_cast<const char*>(&on), sizeof on));
  ASSERT_TRUE(m_engine.IsFollowing());
  m_sink.events.clear();
  m_engine.SetSynchrSuspended(1);
  EXPECT_FALSE(m_engine.IsFollowing());
  m_engine.SetSynchrSuspended(1);
  EXPECT_EQ(1u, m_sink.Count("synchr changed"));
  m_engine.SetSynchrSuspended(0);
  EXPECT_TRUE(m_engine.IsFollowing());
  EXPECT_EQ(2u, m_sink.Count("synchr changed"));
}

}  // namespace
