// Host and presenter passed on between the engines of one meeting: what a participant without the
// role asks of the host, what the host then writes, and the rights each side is left with.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "ZAVudeRIV/src/conf/engine/TBGlobalOption.h"
#include "ZAVudeRIV/src/conf/engine/pdu/CTBMemArchive.h"
#include "ZAVudeRIV/src/conf/engine/pdu/CTBPduRoster.h"
#include "ZAVudeRIV/src/conf/tests/BusinessMeetingTest.h"
#include "ZAVudeRIV/src/conf/tests/RoleMeeting.h"

namespace conf_roles_test {

using business_meeting::BusinessMeetingTest;
using business_meeting::kGlobalOption;
using business_meeting::kMe;
using offline_meeting::SeqID;

constexpr uint16_t kHost = 20, kOther = 21;

// The host (20), the local user (7) made presenter by the host, and another attendee (21).
class PresenterMeetingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const uint16_t uid : {kHost, kMe, kOther}) m_meeting.Join(uid);
    m_meeting.Settle();
    ASSERT_EQ(0, m_meeting[kHost].TakeBackHost());
    m_meeting.Settle();
    ASSERT_EQ(0, m_meeting[kHost].SetPresenter(m_meeting.User(kHost, kMe)));
    m_meeting.Settle();
    ASSERT_TRUE(m_meeting[kHost].IsMeHost());
    ASSERT_TRUE(m_meeting[kMe].IsMePresenter());
    m_meeting.TakeLog();
    for (const uint16_t uid : {kHost, kMe, kOther}) m_meeting[uid].TakeWrites();
  }

  // The presenter as every engine sees it.
  std::vector<uint16_t> Presenters() {
    std::vector<uint16_t> seen;
    for (const uint16_t uid : {kHost, kMe, kOther}) seen.push_back(m_meeting[uid].GetPresenterUid());
    return seen;
  }

  RoleMeeting m_meeting;
};

// A presenter who is not host may not write the role: it asks the host, who writes it.
TEST_F(PresenterMeetingTest, APresenterWhoIsNotHostHasTheHostHandThePresenterRoleOn) {
  EXPECT_EQ(0, m_meeting[kMe].SetPresenter(m_meeting.User(kMe, kOther)));
  EXPECT_TRUE(m_meeting[kMe].TakeWrites().empty());
  m_meeting.Settle();
  EXPECT_EQ((std::vector<std::string>{"7 sends 16 to 20 21", "20 names Presenter 21"}), m_meeting.TakeLog());
  EXPECT_EQ((std::vector<uint16_t>{kOther, kOther, kOther}), Presenters());
  EXPECT_FALSE(m_meeting.User(kOther, kMe)->status & 0x2);
  EXPECT_TRUE(m_meeting[kOther].IsMePresenter());

  // No longer presenter, the local user asks nobody and writes nothing.
  EXPECT_EQ(0, m_meeting[kMe].SetPresenter(m_meeting.User(kMe, kHost)));
  m_meeting.Settle();
  EXPECT_TRUE(m_meeting.TakeLog().empty());
  EXPECT_EQ((std::vector<uint16_t>{kOther, kOther, kOther}), Presenters());
}

// The presenter who leaves gives the role back to the host on the way out; one that is cut off
// says nothing, and the host takes the role back when its roster node goes.
TEST_F(PresenterMeetingTest, ThePresentersLeavingHandsThePresenterRoleBackToTheHost) {
  m_meeting.Leave(kMe);
  m_meeting.Settle();
  const std::vector<std::string> log = m_meeting.TakeLog();
  ASSERT_LE(3u, log.size());
  EXPECT_EQ("7 sends 16 to 20 20", log[0]);
  EXPECT_EQ("7 deletes /roster/" + SeqID(kMe), log[1]);
  for (size_t i = 2; i < log.size(); ++i) EXPECT_EQ("20 names Presenter 20", log[i]);
  EXPECT_TRUE(m_meeting[kHost].IsMePresenter());
  EXPECT_EQ(kHost, m_meeting[kOther].GetPresenterUid());
}

TEST_F(PresenterMeetingTest, APresenterCutOffWithoutAWordLeavesTheRoleToTheHost) {
  DeliverConfResource(m_meeting[kHost], 2, "/roster/" + SeqID(kMe));
  DeliverConfResource(m_meeting[kOther], 2, "/roster/" + SeqID(kMe));
  m_meeting.Settle();
  EXPECT_EQ(std::vector<std::string>{"20 names Presenter 20"}, m_meeting.TakeLog());
  EXPECT_EQ(kHost, m_meeting[kOther].GetPresenterUid());
}

// Handing the host role to the host of the moment, or to nobody, is refused: the presenter's role
// stays where it is.
TEST_F(PresenterMeetingTest, HandingTheHostRoleToTheHostItselfMovesNoRole) {
  EXPECT_EQ(1, m_meeting[kMe].ChangeHost(m_meeting.User(kMe, kHost), 1));
  m_meeting.Settle();
  EXPECT_TRUE(m_meeting.TakeLog().empty());
  EXPECT_EQ((std::vector<uint16_t>{kMe, kMe, kMe}), Presenters());
  EXPECT_EQ(1, m_meeting[kMe].ChangeHost(nullptr, 1));
}

// The host who presents too leaves without asking anybody: there is nobody to hand it back to.
TEST(RoleMeetingTest, AHostWhoPresentsLeavesWithoutAHandBack) {
  RoleMeeting meeting;
  meeting.Join(kHost);
  meeting.Join(kMe);
  meeting.Settle();
  meeting[kHost].TakeBackHost();
  meeting.Settle();
  meeting[kHost].TakePresenter();
  meeting.Settle();
  ASSERT_EQ(kHost, meeting[kMe].GetPresenterUid());
  meeting.TakeLog();
  meeting.Leave(kHost);
  meeting.Settle();
  EXPECT_EQ(std::vector<std::string>{"20 deletes /roster/" + SeqID(kHost)}, meeting.TakeLog());
}

// The meeting's own host gave the role away and takes it back: it asks the host of the moment with
// message 15, which hands the role back. A participant without the role moves nobody else.
TEST(RoleMeetingTest, TheMeetingsOwnHostTakesTheHostRoleBackThroughTheHostOfTheMoment) {
  RoleMeeting meeting;
  for (const uint16_t uid : {kHost, kMe, kOther}) meeting.Join(uid);
  meeting.Settle();
  meeting[kHost].TakeBackHost();
  meeting.Settle();
  EXPECT_EQ(0, meeting[kHost].ChangeHost(meeting.User(kHost, kMe), 0));
  meeting.Settle();
  ASSERT_TRUE(meeting[kMe].IsMeHost());
  meeting.TakeLog();

  // Another attendee can move the role to nobody, itself included.
  EXPECT_EQ(0, meeting[kOther].SetHost(meeting.User(kOther, kHost)));
  EXPECT_EQ(0, meeting[kOther].TakeBackHost());
  meeting.Settle();
  EXPECT_EQ(std::vector<std::string>{"21 sends 15 to 7 21"}, meeting.TakeLog());
  EXPECT_EQ(kMe, meeting[kOther].GetHostUid());

  EXPECT_EQ(0, meeting[kHost].TakeBackHost());
  meeting.Settle();
  EXPECT_EQ((std::vector<std::string>{"20 sends 15 to 7 20", "7 names Host 20"}), meeting.TakeLog());
  for (const uint16_t uid : {kHost, kMe, kOther}) EXPECT_EQ(kHost, meeting[uid].GetHostUid());
}

class RolesTest : public BusinessMeetingTest {
 protected:
  // The meeting-wide option with the presenter's rights besides.
  static std::string OptionWithPresenterRights(uint32_t aPermission, uint32_t aPresenterPermission) {
    TBGlobalOption option;
    option.permission = aPermission;
    option.presenter_permission = aPresenterPermission;
    uint8_t bytes[TBGlobalOption::kWireSize];
    option.ToWire(bytes);
    return std::string(reinterpret_cast<const char*>(bytes), sizeof bytes);
  }
};

// Message 15 asks the host to hand the role back to the meeting's own host: once that host has
// left, a message still on its way moves the role to nobody.
TEST_F(RolesTest, AHandBackAskedByAHostNoLongerInTheRosterIsNotDone) {
  AddUser(kHost);
  Role("Host", kHost);
  Role("Host", kMe);
  m_engine.TakeWrites();
  Message(kHost, 15, kHost, kHost);
  EXPECT_EQ(std::vector<std::string>{"1 /MeetingMgr/Host"}, m_engine.TakeWrites());

  Update(2, "/roster/" + SeqID(kHost));
  Message(kHost, 15, kHost, kHost);
  EXPECT_TRUE(m_engine.TakeWrites().empty());
  EXPECT_TRUE(m_engine.IsMeHost());
  // Named by another participant it is refused as well.
  AddUser(kOther);
  Message(kOther, 15, kHost, kOther);
  EXPECT_TRUE(m_engine.TakeWrites().empty());
}

// What rights the local user is left with when it hands on a role, under the meeting-wide option
// (send audio 0x1, send video 0x2; presenter's rights 0x4): in a classroom only a presenter sends
// video, and host, presenter and assistant hold the working bit 0x8 besides the attendees' rights.
TEST_F(RolesTest, EachRoleIsLeftWithTheRightsOfTheMeetingKind) {
  enum class Was { kAttendee, kAssistant, kHost, kPresenter, kHostAndPresenter };
  struct Case {
    const char* name;
    bool classroom;
    Was was;
    uint32_t rights;
  };
  const Case cases[] = {
      {"attendee", false, Was::kAttendee, 0x3},
      {"attendee in a classroom", true, Was::kAttendee, 0x1},
      {"assistant", false, Was::kAssistant, 0x3},
      {"assistant in a classroom", true, Was::kAssistant, 0x9},
      {"former host", false, Was::kHost, 0x3},
      {"former host in a classroom", true, Was::kHost, 0x9},
      {"former presenter", false, Was::kPresenter, 0x3},
      {"former presenter in a classroom", true, Was::kPresenter, 0x9},
      {"host and presenter handing on the host role", false, Was::kHostAndPresenter, 0x4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string settings = c.classroom ? R"(,{"industryVersion":"2"})" : "";
    if (c.was == Was::kAssistant) settings += R"(,{"isAssistant":"1"})";
    Join("Secret-Key-0815", {}, kMe, settings);
    AddUser(kHost);
    Role("Host", kHost);
    const bool host = c.was == Was::kHost || c.was == Was::kHostAndPresenter;
    const bool presenter = c.was == Was::kPresenter || c.was == Was::kHostAndPresenter;
    if (host) Role("Host", kMe);
    if (presenter) Role("Presenter", kMe);
    Update(3, kGlobalOption, OptionWithPresenterRights(0x3, 0x4));
    if (host) Role("Host", kHost);
    if (c.was == Was::kPresenter) Role("Presenter", kHost);
    EXPECT_EQ(c.rights, m_engine.GetMyPermission());
  }
}

// In a classroom a presenter on a phone or a terminal starts the lesson on taking the role; on a
// computer it does so only where the meeting's manager does not keep the lesson's state.
TEST_F(RolesTest, AClassroomPresenterStartsTheLessonByItsKindOfClient) {
  struct Case {
    uint16_t clientType;
    bool stateKeptByTheManager;
    uint32_t state;
  };
  const Case cases[] = {{3, true, 2}, {4, true, 2}, {8, true, 2}, {1, true, 0}, {1, false, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.clientType) + (c.stateKeptByTheManager ? " kept" : ""));
    std::string settings = R"(,{"industryVersion":"2"})";
    if (c.stateKeptByTheManager)
      settings += R"(,{"Permissions":"[{\"ModuleName\":\"confStatusMgr\",\"value\":\"0\"}]"})";
    Join("Secret-Key-0815", {}, kMe, settings);
    m_engine.GetMyUserInfo()->wClientType = c.clientType;
    AddUser(kHost);
    Role("Host", kHost);
    ASSERT_EQ(0u, m_engine.GetMtgStatus());
    Role("Presenter", kMe);
    EXPECT_EQ(c.state, m_engine.GetMtgStatus());
  }
}

// The new host takes over what waits for the host: the requests to speak and to show a camera are
// answered, and its own raised hand goes down, as it does for a new presenter.
TEST_F(RolesTest, ANewHostAnswersTheWaitingRequestsAndLowersItsOwnHand) {
  Join("Secret-Key-0815", {}, kMe,
       R"(,{"Permissions":"[{\"ModuleName\":\"audioNumber\",\"value\":\"1\"},)"
       R"({\"ModuleName\":\"videoBroadcastNumber\",\"value\":\"1\"}]"})");
  AddUser(kHost);
  Role("Host", kHost);
  Publish(kOther, 3, 0x90, 0x1);
  Publish(30, 3, 0, 0x2, {{1, 0x220}});
  ASSERT_EQ(0, m_engine.HandUp());
  m_engine.TakeMessages();
  Role("Host", kMe);
  EXPECT_EQ((std::vector<std::string>{"11 to 21 0", "13 to 30 1"}), m_engine.TakeMessages());
  EXPECT_FALSE(m_engine.GetMyStatus() & 0x4);

  Join("Secret-Key-0815");
  AddUser(kHost);
  Role("Host", kHost);
  ASSERT_EQ(0, m_engine.HandUp());
  Role("Presenter", kMe);
  EXPECT_FALSE(m_engine.GetMyStatus() & 0x4);
}

// The new host writes its roster record again with the host's mark, so that whoever reads the
// roster later sees who holds the role; so does a classroom's presenter, whose rights, all of them
// already, give it no other reason to write the record.
TEST_F(RolesTest, ANewHostsRosterRecordNamesItHost) {
  Join("Secret-Key-0815", {}, kMe, R"(,{"industryVersion":"2"})");
  AddUser(kHost);
  Role("Host", kHost);
  Role("Presenter", kMe);
  ASSERT_EQ(0xFFFFFFFFu, m_engine.GetMyPermission());
  m_engine.TakeWrites();
  Role("Host", kMe);
  const std::string path = "/roster/" + SeqID(kMe);
  const auto record = std::find_if(m_engine.writes.rbegin(), m_engine.writes.rend(),
                                   [&](const TreeRecordingEngine::Write& aWrite) { return aWrite.path == path; });
  ASSERT_NE(m_engine.writes.rend(), record);
  std::string bytes = record->block;
  CTBMemArchive archive(reinterpret_cast<unsigned char*>(bytes.data()), static_cast<uint32_t>(bytes.size()), false);
  CTBPduRoster pdu;
  pdu.SerializeFromArchive(archive);
  EXPECT_EQ(kMe, pdu.GetUid());
  EXPECT_EQ(0x3u, pdu.GetStatus() & 0x3);
}

// The host's changes of the meeting-wide option take effect here at once and are shown; one whose
// write fails leaves the option and the rights as they were and says why.
TEST_F(RolesTest, AFailedWriteOfTheMeetingWideOptionLeavesItAsItWas) {
  struct ControlShown : business_meeting::Recorder {
    void OnRecvModifyGlobalControl(uint32_t, uint32_t aNew) override {
      events.push_back("control " + std::to_string(aNew));
    }
  } shown;
  m_engine.SetSink(&shown);
  Role("Host", kMe);
  m_engine.tree.insert(kGlobalOption);
  m_engine.TakeWrites();
  shown.events.clear();
  const TBGlobalOption before = *m_engine.GetGlobalOption();

  m_engine.writeResult = 7;
  EXPECT_EQ(7, m_engine.SendModifyGlobalControl(0, 0x10));
  EXPECT_EQ(7, m_engine.SendModifyGlobalPermission(0x1, 0x2, 1));
  EXPECT_EQ(7, m_engine.SendModifyGlobalPresenterPermission(0, 0x4));
  EXPECT_EQ(before.control, m_engine.GetGlobalOption()->control);
  EXPECT_EQ(before.permission, m_engine.GetGlobalOption()->permission);
  EXPECT_EQ(before.presenter_permission, m_engine.GetGlobalOption()->presenter_permission);
  EXPECT_EQ(3u, m_engine.TakeWrites().size());

  m_engine.writeResult = 0;
  EXPECT_EQ(0, m_engine.SendModifyGlobalControl(0, 0x10));
  EXPECT_EQ(0, m_engine.SendModifyGlobalPresenterPermission(0, 0x4));
  EXPECT_EQ(before.control | 0x10, m_engine.GetGlobalOption()->control);
  EXPECT_EQ(std::vector<std::string>{"control " + std::to_string(before.control | 0x10)}, shown.events);
  EXPECT_EQ(before.presenter_permission | 0x4, m_engine.GetGlobalOption()->presenter_permission);
  ASSERT_EQ(2u, m_engine.writes.size());
  EXPECT_EQ(2u, m_engine.writes[0].kind);
  EXPECT_EQ(3u, m_engine.writes[1].kind);
}

// The host the site names creates the meeting-wide option when it opens the meeting and takes it at
// once; when it comes back to a meeting that has one, the option stands as the meeting holds it.
TEST_F(RolesTest, TheConfiguredHostCreatesTheMeetingWideOptionOnlyWhereThereIsNone) {
  m_engine.tree.clear();
  m_engine.TakeWrites();
  Join("Secret-Key-0815", {}, kMe, R"(,{"isUserHost":"1"})");
  const std::vector<std::string> opened = m_engine.TakeWrites();
  EXPECT_EQ(1, std::count(opened.begin(), opened.end(), "1 " + kGlobalOption));
  EXPECT_EQ(0x118u, m_engine.GetGlobalOption()->permission);

  Join("Secret-Key-0815", {}, kMe, R"(,{"isUserHost":"1"})");
  const std::vector<std::string> back = m_engine.TakeWrites();
  EXPECT_EQ(0, std::count(back.begin(), back.end(), "1 " + kGlobalOption));
}

// The host the site names comes back to a classroom whose host let the attendees speak: the site's
// defaults, which take that right away, do not overrule the option the meeting holds.
TEST_F(RolesTest, TheConfiguredHostComingBackLeavesTheMeetingsOptionAsItIs) {
  const std::string settings = R"(,{"isUserHost":"1"},{"industryVersion":"2"})";
  m_engine.tree.clear();
  Join("Secret-Key-0815", {}, kMe, settings);
  Role("Host", kMe);
  ASSERT_EQ(0x118u, m_engine.GetGlobalOption()->permission);
  ASSERT_EQ(0, m_engine.SendModifyGlobalPermission(0, 0x1, 0));

  Join("Secret-Key-0815", {}, kMe, settings);
  EXPECT_EQ(0x119u, m_engine.GetGlobalOption()->permission);
}

}  // namespace conf_roles_test
