// The conference engine takes a change of the meeting's roles, options, state, roll calls and roster
// only from the participant the change is for: a participant without the right changes nothing for
// the others, whatever it writes, and the rightful writer still does.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "ZAVudeRIV/src/conf/engine/TBPrimaryVideoInfo.h"
#include "ZAVudeRIV/src/conf/engine/pdu/CTBPduConfPrimaryVideoInfo.h"
#include "ZAVudeRIV/src/conf/engine/pdu/CTBPduMeetingState.h"
#include "ZAVudeRIV/src/conf/engine/pdu/CTBPduSynchrInfo.h"
#include "ZAVudeRIV/src/conf/engine/pdu/CTBPduVideoLayout.h"
#include "ZAVudeRIV/src/conf/engine/pdu/CTBPduVideoPollingInfo.h"
#include "ZAVudeRIV/src/conf/tests/BusinessMeetingTest.h"
#include "platform/sdemp/tests/SdempLogSupport.h"

namespace business_meeting {
namespace {

// The meeting of every case: the host, the presenter, an assistant and an attendee beside the local
// user, who is an attendee too.
constexpr uint16_t kHost = 20, kPresenter = 21, kAssistant = 22, kAttendee = 30, kNewcomer = 40;

std::string Word(uint32_t aValue) { return std::string(reinterpret_cast<const char*>(&aValue), sizeof aValue); }

std::string Named(uint16_t aUid) { return SeqID(aUid) + std::string(1, '\0'); }

std::string SyncTo(uint32_t aPage) {
  CTBPduSynchrInfo pdu;
  pdu.nModuleType = 2;
  pdu.nDocId = 1;
  pdu.nPageId = aPage;
  return CTBMemArchive::BytesOf(pdu);
}

std::string MeetingState(uint8_t aState) {
  CTBPduMeetingState pdu;
  pdu.SetState(aState);
  return CTBMemArchive::BytesOf(pdu);
}

std::string Layout(uint32_t aValue) {
  CTBPduVideoLayout pdu;
  pdu.SetLayoutValue1(aValue);
  return CTBMemArchive::BytesOf(pdu);
}

std::string Primary(uint16_t aUid) {
  CTBPduConfPrimaryVideoInfo pdu(true, false, aUid, 1, 0, 0);
  return CTBMemArchive::BytesOf(pdu);
}

std::string Polling(uint16_t aUid) {
  CTBPduVideoPollingInfo pdu;
  pdu.AddPollingItem({aUid, 1});
  return CTBMemArchive::BytesOf(pdu);
}

class CTBConfBusinessWriterRulesTest : public BusinessMeetingTest {
 protected:
  void SetUp() override {
    BusinessMeetingTest::SetUp();
    m_engine.SetEduEvHandler(&m_edu);
    AddUser(kHost);
    Update(3, "/MeetingMgr/Host", Named(kHost), 0, kHost);
    AddUser(kPresenter);
    Role("Presenter", kPresenter);
    Publish(kAssistant, 3, 0x8000, 0);
    AddUser(kAttendee);
    ASSERT_EQ(kHost, m_engine.GetHostUid());
    ASSERT_EQ(kPresenter, m_engine.GetPresenterUid());
  }

  // What the local user's meeting shows: roles, options, state, polling, the roster, and every
  // event its sink and classroom handler were told.
  std::string State() {
    const TBGlobalOption* option = m_engine.GetGlobalOption();
    const TBSYNCINFO* sync = m_engine.GetSyncInfo();
    const TBPrimaryVideoInfo* primary = m_engine.GetPrimaryVideoInfo();
    std::string state = std::to_string(m_engine.GetHostUid()) + " " + std::to_string(m_engine.GetPresenterUid()) + " " +
                        std::to_string(m_engine.GetASSponsorUid()) + " " + std::to_string(option->permission) + " " +
                        std::to_string(option->control) + " " + std::to_string(m_engine.GetHostVideoSubscribeStatus()) +
                        " " + std::to_string(m_engine.GetConfSynchr()) + " " + std::to_string(sync->nPageId) + " " +
                        std::to_string(m_engine.GetSyncData()[0]) + " " + std::to_string(primary->uidPrimary) + " " +
                        std::to_string(m_engine.GetMtgStatus()) + " " + std::to_string(m_engine.GetReqIntrctStatus()) +
                        " " + std::to_string(m_engine.GetMediaMgr().IsPollingActive()) + " " +
                        std::to_string(m_engine.GetUserCount()) + " " + std::to_string(m_engine.IsJoined());
    for (const std::string& event : m_sink.events) state += "|" + event;
    for (const std::string& event : m_edu.events) state += "|" + event;
    return state;
  }

  size_t Refusals(const std::string& aPath) { return Count(LogText(), "refused a change without the right, path=" + aPath + ","); }

  EduRecorder m_edu;
};

// For every family: the change from a participant without the right leaves the meeting as it was
// and is logged once; the same change from the rightful writer is taken.
TEST_F(CTBConfBusinessWriterRulesTest, OnlyTheRightfulWriterChangesWhatTheMeetingShows) {
  struct Case {
    const char* family;
    uint8_t action;
    std::string path;
    std::string block;
    uint16_t rogue;
    uint16_t rightful;
    // What must stand first (a switch to turn off, a roll call to answer).
    std::function<void()> before = nullptr;
    // The change shows (some families change nothing the local user can see).
    bool shows = true;
    uint32_t kind = 0;
  };
  const auto restricted = [this] { Update(1, "/MeetingMgr/VSubscribe", {}, 0, kHost); };
  const auto sponsored = [this] { Update(3, "/MeetingMgr/ASSponsor", Named(kPresenter), 0, kHost); };
  const auto polling = [this] { Update(1, "/MeetingMgr/PollVideo", Polling(kPresenter), 0, kHost); };
  const std::string attendance = Attendance(kAssistant, 1, 5);
  const std::vector<Case> cases = {
      {"host", 3, "/MeetingMgr/Host", Named(kAttendee), kAttendee, kHost},
      {"host, a longer name", 3, "/MeetingMgr/HostX", Named(kAttendee), kAttendee, kHost},
      {"presenter", 3, "/MeetingMgr/Presenter", Named(kAttendee), kAttendee, kHost},
      {"sponsor", 3, "/MeetingMgr/ASSponsor", Named(kAttendee), kAttendee, kHost},
      {"sponsor withdrawn", 2, "/MeetingMgr/ASSponsor", {}, kPresenter, kHost, sponsored},
      {"rights of all", 3, kGlobalOption, OptionBytes(0x3, 0, 0x3), kAssistant, kHost, nullptr, true, 1},
      {"video restriction", 1, "/MeetingMgr/VSubscribe", {}, kPresenter, kHost},
      {"video restriction lifted", 2, "/MeetingMgr/VSubscribe", {}, kAttendee, kHost, restricted},
      {"page shown", 3, "/MeetingMgr/SyncInfo", SyncTo(4), kHost, kPresenter},
      {"lesson state", 3, "/MeetingMgr/MtgState", MeetingState(2), kAttendee, kPresenter},
      {"interaction requests", 3, "/MeetingMgr/ReqIntrctStatus", Word(5), kHost, kPresenter},
      {"synchronisation", 3, "/MeetingMgr/ConfSynchr", Word(1), kPresenter, kHost},
      {"locked screens", 3, "/MeetingMgr/LockScreen", Word(1), kAttendee, kHost, nullptr, false},
      {"video layout", 3, "/MeetingMgr/VideoSynchr", Layout(4), kAttendee, kPresenter},
      {"primary video", 3, "/MeetingMgr/PrimaryVideo", Primary(kAttendee), kAttendee, kHost},
      {"polling", 1, "/MeetingMgr/PollVideo", Polling(kPresenter), kPresenter, kHost},
      {"polling ended", 2, "/MeetingMgr/PollVideo", {}, kAttendee, kHost, polling},
      {"roll call by an attendee", 1, "/MeetingMgr/CallRoll/" + std::to_string(kAttendee),
       Attendance(kAttendee, 1, 5), kAttendee, 0},
      {"roll call in another's name", 1, "/MeetingMgr/CallRoll/" + std::to_string(kAssistant), attendance, kAttendee,
       kAssistant},
      {"answer in another's name", 1, "/MeetingMgr/CallRoll/7_" + std::to_string(kAttendee), {}, kPresenter, kAttendee},
      {"someone else's roster record", 1, "/roster/" + SeqID(kNewcomer), RosterBytes(kNewcomer, 3, 0, u"new"), kAttendee,
       kNewcomer},
      // The local user's identity taken over, written as the attendee's own record.
      {"a record of another in one's own", 1, "/roster/" + SeqID(kAttendee), RosterBytes(kMe, 9, 0, u"me"), kAttendee,
       0},
      {"someone else leaving", 2, "/roster/" + SeqID(kPresenter), {}, kAttendee, kPresenter},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.family);
    TearDown();
    m_sink.events.clear();
    m_edu.Take();
    SetUp();
    if (c.before) c.before();
    m_sink.events.clear();
    m_edu.Take();
    const size_t refused = Refusals(c.path);
    const std::string before = State();
    Update(c.action, c.path, c.block, c.kind, c.rogue);
    EXPECT_EQ(before, State());
    if (c.rightful == 0) continue;
    EXPECT_EQ(refused + 1, Refusals(c.path));
    Update(c.action, c.path, c.block, c.kind, c.rightful);
    EXPECT_EQ(refused + 1, Refusals(c.path));
    if (c.shows) {
      EXPECT_NE(before, State());
    }
  }
}

// A role's node that stood on the tree at the join stands as the relay kept it, whoever wrote it
// then (a host that has left since, say); the same record live, and a standing record of another
// family, are still judged by the writer.
TEST_F(CTBConfBusinessWriterRulesTest, ARoleStandingAtTheJoinIsTakenAsTheRelayKeptIt) {
  const struct {
    const char* path;
    bool standing;
    bool taken;
  } cases[] = {
      {"/MeetingMgr/Presenter", false, false},
      {"/MeetingMgr/VSubscribe", true, false},
      {"/MeetingMgr/Presenter", true, true},
      {"/MeetingMgr/ASSponsor", true, true},
      {"/MeetingMgr/Host", true, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.path) + (c.standing ? " standing" : " live"));
    const std::string before = State();
    DeliverConfResource(m_engine, 3, c.path, Named(kAttendee), 0, kNewcomer, c.standing);
    EXPECT_EQ(c.taken, before != State());
  }
  EXPECT_EQ(kAttendee, m_engine.GetHostUid());
  EXPECT_EQ(kAttendee, m_engine.GetPresenterUid());
  EXPECT_EQ(kAttendee, m_engine.GetASSponsorUid());
}

// Ids from 20000 on may be the servers' own writers', which speak for the participant a roster path
// names; attendees hold such ids too. A writer in the roster is a participant, whatever its id: it
// changes only its own record. A server's writer, which is no participant, still speaks for others.
TEST_F(CTBConfBusinessWriterRulesTest, AParticipantWhoseIdIsAServersSpeaksOnlyForItself) {
  constexpr uint16_t kHigh = 25000, kServer = 30000;
  AddUser(kHigh);
  const std::string hostsRecord = "/roster/" + SeqID(kHost);
  m_sink.events.clear();
  const std::string before = State();
  // The host's record with the assistant's mark, the host's record gone, then itself named host.
  Update(3, hostsRecord, RosterBytes(kHost, 3, 0x8000, u"user"), 0, kHigh);
  Update(2, hostsRecord, {}, 0, kHigh);
  Update(3, "/MeetingMgr/Host", Named(kHigh), 0, kHigh);
  EXPECT_EQ(before, State());
  ASSERT_NE(nullptr, m_engine.GetUserByUid(kHost));
  EXPECT_EQ(0u, m_engine.GetUserByUid(kHost)->status & 0x8000);

  // Its own record is its own.
  Update(3, "/roster/" + SeqID(kHigh), RosterBytes(kHigh, 3, 0x4, u"user"), 0, kHigh);
  EXPECT_EQ(0x4u, m_engine.GetUserByUid(kHigh)->status & 0x4);
  Update(3, hostsRecord, RosterBytes(kHost, 3, 0x4, u"user"), 0, kServer);
  EXPECT_EQ(0x4u, m_engine.GetUserByUid(kHost)->status & 0x4);
  Update(2, "/roster/" + SeqID(kAttendee), {}, 0, kServer);
  EXPECT_EQ(nullptr, m_engine.GetUserByUid(kAttendee));
}

// The gateway is known by its presence, which a participant cannot make. A participant of the
// roster holding the gateway's uid still gets none of its rights: shared pictures, another's
// document information and background pictures, the mixes, the presence itself.
TEST_F(CTBConfBusinessWriterRulesTest, AParticipantHoldingTheGatewaysUidGetsNoGatewayRight) {
  constexpr uint16_t kGatewayUid = 254;
  const std::string gatewayText = SeqID(kGatewayUid);
  sdemp_update_record presence;
  presence.data_type = 3;
  presence.action = 1;
  presence.path = "/GW/GW_GUID";
  presence.uid.len = 2;
  presence.uid.data = gatewayText.data();
  CMobileAudioVideoMgr::OnGatewayMessage(&m_engine.GetMediaMgr(), 1, SDEMP_MSG_TYPE_RESOURCE_UPDATE, 0, 1, &presence);
  ASSERT_EQ(kGatewayUid, m_engine.GatewayUid());

  const std::string attendeesDoc = std::to_string((uint32_t(kAttendee) << 16) | 1);
  struct Case {
    uint8_t action;
    std::string path;
  };
  const std::vector<Case> cases = {
      {1, "/MeetingMgr/Info/DS/DocId"},
      {1, "/BGPIC/picture"},
      {3, "/MeetingMgr/Info/DS/" + attendeesDoc},
      {1, "/BGPIC/DS/" + attendeesDoc + "/100"},
      {1, "/GW/A/ALL/G711U"},
      {2, "/GW/GW_GUID"},
  };
  const auto allowed = [&](const Case& aCase) {
    sdemp_update_record record;
    record.data_type = 3;
    record.action = aCase.action;
    record.path = aCase.path.c_str();
    record.uid.len = 2;
    record.uid.data = gatewayText.data();
    TBWriterRules rules;
    return rules.Allows(record, m_engine);
  };
  // The gateway itself, no participant, has them.
  for (const Case& c : cases) EXPECT_TRUE(allowed(c)) << c.path;
  AddUser(kGatewayUid);
  ASSERT_NE(nullptr, m_engine.GetUserByUid(kGatewayUid));
  for (const Case& c : cases) EXPECT_FALSE(allowed(c)) << c.path;
}

// A roster path is read by its whole names, names parted by "/" or "\\", as the writer rules judge its
// writer: only "/roster/SEQID" is a participant's node. The attendee's record in the host's name at
// paths that only look like a node (a name run on, an empty name, a name more, another case, a
// trailing separator, its own node by the other separator), and its removals of the host's, leave
// the host's record, the roster and the host as they were; the attendee then cannot name itself host.
TEST_F(CTBConfBusinessWriterRulesTest, ARosterPathIsReadByItsWholeNames) {
  const std::string hosts = SeqID(kHost), own = SeqID(kAttendee);
  const std::string hostInTheAttendeesWords = RosterBytes(kHost, 9, 0, u"rogue");
  const auto shown = [this] {
    const CTBUserEx* host = m_engine.GetUserByUid(kHost);
    return State() + (host ? "|" + host->szNameUtf8 + " " + std::to_string(host->status) + " " +
                                 std::to_string(host->permission)
                           : std::string("|no host"));
  };
  const std::string before = shown();
  const std::vector<std::string> lookAlikes = {"/roster" + hosts,        "/roster\\" + own,      "/roster//" + own,
                                               "/roster/" + own + "/more", "/Roster/" + hosts,      "/roster/" + own + "/",
                                               "/roster/" + hosts + "/",  "/roster\\" + hosts};
  for (const std::string& path : lookAlikes) {
    SCOPED_TRACE(path);
    Update(1, path, hostInTheAttendeesWords, 0, kAttendee);
    Update(3, path, hostInTheAttendeesWords, 0, kAttendee);
    EXPECT_EQ(before, shown());
  }
  for (const std::string& path : {"/roster" + hosts, "/Roster/" + hosts, "/roster/" + hosts + "/", "/roster\\" + hosts}) {
    SCOPED_TRACE(path);
    Update(2, path, {}, 0, kAttendee);
    EXPECT_EQ(before, shown());
  }
  Update(3, "/MeetingMgr/Host", Named(kAttendee), 0, kAttendee);
  EXPECT_EQ(before, shown());

  // Its own node, by either separator, is its own to change.
  Update(3, "/roster\\" + own, RosterBytes(kAttendee, 3, 0x4, u"own"), 0, kAttendee);
  EXPECT_EQ(0x4u, m_engine.GetUserByUid(kAttendee)->status & 0x4);
}

// Only the meeting's own host, the first the meeting named, takes the host role back, and only for
// itself: an attendee asking for itself, or the meeting's host asking for another, move nothing.
TEST_F(CTBConfBusinessWriterRulesTest, OnlyTheMeetingsOwnHostTakesTheHostRoleBack) {
  Update(3, "/MeetingMgr/Host", Named(kMe), 0, kHost);
  ASSERT_TRUE(m_engine.IsMeHost());
  const auto hostWrites = [this] {
    size_t count = 0;
    for (const std::string& write : m_engine.TakeWrites()) count += write.find("/MeetingMgr/Host") != std::string::npos;
    return count;
  };
  hostWrites();
  Message(kAttendee, 15, kAttendee, kAttendee);
  Message(kPresenter, 15, kPresenter, kPresenter);
  Message(kHost, 15, kAttendee, kHost);
  EXPECT_EQ(0u, hostWrites());
  Message(kHost, 15, kHost, kHost);
  EXPECT_EQ(1u, hostWrites());
}

// The host that hands the role on may have written as the host before it saw the role go (the
// primary video answering the presenter it set): that is taken, until its roster record shows it
// knows; then it is a participant like any other.
TEST_F(CTBConfBusinessWriterRulesTest, TheHostThatHandedTheRoleOnIsTakenUntilItKnows) {
  Update(3, "/MeetingMgr/Presenter", Named(kAttendee), 0, kHost);
  Update(3, "/MeetingMgr/Host", Named(kAttendee), 0, kHost);
  ASSERT_EQ(kAttendee, m_engine.GetHostUid());
  Update(3, "/MeetingMgr/PrimaryVideo", Primary(kAttendee), 0, kHost);
  EXPECT_EQ(kAttendee, m_engine.GetPrimaryVideoInfo()->uidPrimary);
  // Its record still with the host's bit: what it writes is still taken.
  Publish(kHost, 3, 0x1, 0);
  Update(3, "/MeetingMgr/PrimaryVideo", Primary(kPresenter), 0, kHost);
  EXPECT_EQ(kPresenter, m_engine.GetPrimaryVideoInfo()->uidPrimary);
  Publish(kHost, 3, 0, 0);
  Update(3, "/MeetingMgr/PrimaryVideo", Primary(kHost), 0, kHost);
  EXPECT_EQ(kPresenter, m_engine.GetPrimaryVideoInfo()->uidPrimary);
  // Nor does a host that took the role itself hand it on.
  Update(2, "/roster/" + SeqID(kAttendee), {}, 0, kAttendee);
  Update(3, "/MeetingMgr/Host", Named(kAssistant), 0, kAssistant);
  Update(3, "/MeetingMgr/PrimaryVideo", Primary(kHost), 0, kAttendee);
  EXPECT_EQ(kPresenter, m_engine.GetPrimaryVideoInfo()->uidPrimary);
}

// The assistant's mark stands in the participant's own roster record: it gives no right over
// another's rights, audio or video. The presenter's role, which the host gives, does.
TEST_F(CTBConfBusinessWriterRulesTest, AnAssistantsMarkGivesNoRightOverAnothersRightsAudioOrVideo) {
  struct Case {
    int32_t code;
    // The presenter's code that first sets the bit the other way.
    int32_t opposite;
    uint32_t bit;
  };
  const std::vector<Case> cases = {
      {1, 2, 0x1},    {2, 1, 0x1},    {3, 4, 0x2},     {4, 3, 0x2},     {5, 6, 0x20},    {6, 5, 0x20},
      {7, 8, 0x8},    {8, 7, 0x8},    {9, 10, 0x40},   {10, 9, 0x40},   {30, 31, 0x4},   {31, 30, 0x4},
      {38, 4, 0x2},   {40, 41, 0x100}, {41, 40, 0x100}, {42, 43, 0x200}, {43, 42, 0x200}, {49, 4, 0x2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    Message(kPresenter, c.opposite, 0, kPresenter);
    const uint32_t before = m_engine.GetMyPermission();
    Message(kAssistant, c.code, 0, kAssistant);
    EXPECT_EQ(before, m_engine.GetMyPermission());
    Message(kPresenter, c.code, 0, kPresenter);
    EXPECT_NE(before & c.bit, m_engine.GetMyPermission() & c.bit);
  }
}

}  // namespace
}  // namespace business_meeting
