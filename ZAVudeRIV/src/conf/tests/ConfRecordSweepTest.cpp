// The conference engine reads every record of the roster and of "/MeetingMgr" that its rightful
// writer may send in any malformed form (cut short, oversized, with lengths that lie) without going
// past it: a roster record that does not name its own participant shows nobody, no text runs past
// its bound, and a whole record written after them is read as it stands.

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "ZAVudeRIV/src/conf/engine/TBPrimaryVideoInfo.h"
#include "ZAVudeRIV/src/conf/engine/TBVideoLayout.h"
#include "ZAVudeRIV/src/conf/engine/pdu/CTBPduCDNCall.h"
#include "ZAVudeRIV/src/conf/engine/pdu/CTBPduConfPrimaryVideoInfo.h"
#include "ZAVudeRIV/src/conf/engine/pdu/CTBPduMeetingState.h"
#include "ZAVudeRIV/src/conf/engine/pdu/CTBPduSynchrInfo.h"
#include "ZAVudeRIV/src/conf/engine/pdu/CTBPduVideoLayout.h"
#include "ZAVudeRIV/src/conf/engine/pdu/CTBPduVideoPollingInfo.h"
#include "ZAVudeRIV/src/conf/tests/BusinessMeetingTest.h"
#include "ZAVudeRIV/src/conf/tests/MalformedRecords.h"
#include "oskit/foundation/Utf16Text.h"

namespace business_meeting {
namespace {

using malformed_records::Form;

constexpr uint16_t kHost = 20, kPresenter = 21, kAttendee = 30, kNewcomer = 40;
// A roster text is read with at most 99 bytes, 49 UTF-16 units.
constexpr size_t kMaxNameUnits = 49;

std::string Word(uint32_t aValue) { return std::string(reinterpret_cast<const char*>(&aValue), sizeof aValue); }

std::string Named(uint16_t aUid) { return SeqID(aUid) + std::string(1, '\0'); }

class ConfRecordSweepTest : public BusinessMeetingTest {
 protected:
  void SetUp() override {
    BusinessMeetingTest::SetUp();
    AddUser(kHost);
    Update(3, "/MeetingMgr/Host", Named(kHost), 0, kHost);
    AddUser(kPresenter);
    Role("Presenter", kPresenter);
    AddUser(kAttendee);
    ASSERT_EQ(kPresenter, m_engine.GetPresenterUid());
  }

  // The uids the roster shows.
  std::vector<uint16_t> Uids() {
    std::vector<uint16_t> uids;
    for (uint32_t i = 0; i < m_engine.GetUserCount(); ++i) uids.push_back(m_engine.GetUserByIndex(i)->uid);
    return uids;
  }
};

// A newcomer's record in every malformed form, each made and taken away again: only the newcomer
// ever shows, with a name within its bound, and not at all from a record too short to name it or
// from one that names another; its whole record then shows it as written.
TEST_F(ConfRecordSweepTest, AMalformedRosterRecordShowsNobodyButItsOwnParticipant) {
  CTBPduRoster newcomer(kNewcomer, 3, 0, 0x4, 0x7, u"newcomer", "bind-key", "5550100");
  CTBPduRosterChannel camera;
  camera.channel_id = 1;
  camera.name = u"front";
  newcomer.AddChannel(camera);
  const std::string record = CTBMemArchive::BytesOf(newcomer);
  const std::string path = "/roster/" + SeqID(kNewcomer);
  const std::vector<uint16_t> before = Uids();
  for (const Form& form : malformed_records::FormsOf(record)) {
    SCOPED_TRACE(form.name);
    Update(1, path, form.bytes, 0, kNewcomer);
    std::vector<uint16_t> shown = Uids();
    const CTBUserEx* user = m_engine.GetUserByUid(kNewcomer);
    if (user) {
      shown.pop_back();
      EXPECT_LE(oskit::Utf16Text::length(user->szNameUtf8), kMaxNameUnits);
    }
    EXPECT_EQ(before, shown);
    // Version and type: a record that holds no more names nobody.
    if ((form.kind == Form::kCut && form.bytes.size() < 4) || form.name == "1 MiB of 0xFF") {
      EXPECT_EQ(nullptr, user);
    }
    Update(2, path, {}, 0, kNewcomer);
  }
  Update(1, path, record, 0, kNewcomer);
  const CTBUserEx* user = m_engine.GetUserByUid(kNewcomer);
  ASSERT_NE(nullptr, user);
  EXPECT_EQ("newcomer", user->szNameUtf8);
  EXPECT_EQ(0x4u, user->status & 0x4);
}

// Each resource of "/MeetingMgr" in every malformed form, from the writer its rules ask for: none
// is read past its end, and the whole record written after them shows as it stands.
TEST_F(ConfRecordSweepTest, EveryMeetingResourceReadsItsMalformedRecordsWithinThem) {
  CTBPduSynchrInfo sync;
  sync.nModuleType = 2;
  sync.nDocId = 1;
  sync.nPageId = 4;
  CTBPduMeetingState state;
  state.SetState(2);
  CTBPduVideoLayout layout;
  layout.SetLayoutValue1(4);
  CTBPduConfPrimaryVideoInfo primary(true, false, kAttendee, 1, 0, 0);
  CTBPduVideoPollingInfo polling;
  polling.AddPollingItem({kAttendee, 1});
  CTBPduCDNCall cdn("cdnhost", "lessons", "weekly");
  struct Family {
    const char* path;
    std::string record;
    uint16_t writer;
    // What the meeting shows of the resource, and what it shows once the whole record is taken.
    std::function<uint32_t()> shown;
    uint32_t whole;
    uint32_t kind = 0;
    // Polling starts with its node's create.
    uint8_t wholeAction = 3;
  };
  const std::vector<Family> families = {
      {"/MeetingMgr/Presenter", Named(kPresenter), kHost, [&] { return uint32_t(m_engine.GetPresenterUid()); },
       kPresenter},
      {"/MeetingMgr/ASSponsor", Named(kAttendee), kHost, [&] { return uint32_t(m_engine.GetASSponsorUid()); },
       kAttendee},
      {kGlobalOption.c_str(), OptionBytes(0x3, 0x6), kHost,
       [&] { return m_engine.GetGlobalOption()->control; }, 0x6},
      {"/MeetingMgr/SyncInfo", CTBMemArchive::BytesOf(sync), kPresenter,
       [&] { return uint32_t(m_engine.GetSyncInfo()->nPageId); }, 4},
      {"/MeetingMgr/MtgState", CTBMemArchive::BytesOf(state), kPresenter, [&] { return m_engine.GetMtgStatus(); }, 2},
      {"/MeetingMgr/ReqIntrctStatus", Word(5), kPresenter, [&] { return m_engine.GetReqIntrctStatus(); }, 5},
      {"/MeetingMgr/ConfSynchr", Word(1), kHost, [&] { return m_engine.GetConfSynchr(); }, 1},
      {"/MeetingMgr/LockScreen", Word(1), kHost, [] { return 0u; }, 0},
      {"/MeetingMgr/VideoSynchr", CTBMemArchive::BytesOf(layout), kPresenter,
       [&] {
         TBVideoLayout shown;
         std::memcpy(&shown, m_engine.GetSyncData(), sizeof shown);
         return shown.values[0];
       },
       4},
      {"/MeetingMgr/PrimaryVideo", CTBMemArchive::BytesOf(primary), kHost,
       [&] { return uint32_t(m_engine.GetPrimaryVideoInfo()->uidPrimary); }, kAttendee},
      {"/MeetingMgr/PollVideo", CTBMemArchive::BytesOf(polling), kHost,
       [&] { return uint32_t(m_engine.GetMediaMgr().IsPollingActive()); }, 1, 0, 1},
      {"/MeetingMgr/CallRoll/21", Attendance(kPresenter, 1, 5), kPresenter, [] { return 0u; }, 0},
      {"/MeetingMgr/CDN", CTBMemArchive::BytesOf(cdn), kAttendee, [] { return 0u; }, 0},
      // The host's node last: a malformed one may name a host no longer in the roster.
      {"/MeetingMgr/Host", Named(kHost), kHost, [&] { return uint32_t(m_engine.GetHostUid()); }, kHost},
  };
  for (const Family& family : families) {
    SCOPED_TRACE(family.path);
    for (const Form& form : malformed_records::FormsOf(family.record)) {
      SCOPED_TRACE(form.name);
      Update(3, family.path, form.bytes, family.kind, family.writer);
      ASSERT_TRUE(m_engine.IsJoined());
    }
    Update(family.wholeAction, family.path, family.record, family.kind, family.writer);
    EXPECT_EQ(family.whole, family.shown());
  }
}

// A message from the host in every malformed form, as a large message's content: none is read past
// its end, and whole messages after them still give and take the local user's video right.
TEST_F(ConfRecordSweepTest, AMalformedMessageFromAPeerIsReadWithinIt) {
  CTBPduSwstpMsgData message(kMe, 4, 1, 0, 0);
  message.SetText("a text of the host's");
  message.SetData(std::string(64, 'd'));
  const std::string whole = CTBMemArchive::BytesOf(message);
  for (const Form& form : malformed_records::FormsOf(whole)) {
    SCOPED_TRACE(form.name);
    CTBConfBusiness::OnLargeMessage(&m_engine, reinterpret_cast<const unsigned char*>(form.bytes.data()),
                                    static_cast<uint32_t>(form.bytes.size()), kHost);
    ASSERT_TRUE(m_engine.IsJoined());
  }
  const auto fromTheHost = [this](CTBPduSwstpMsgData& aMessage) {
    const std::string bytes = CTBMemArchive::BytesOf(aMessage);
    CTBConfBusiness::OnLargeMessage(&m_engine, reinterpret_cast<const unsigned char*>(bytes.data()),
                                    static_cast<uint32_t>(bytes.size()), kHost);
  };
  CTBPduSwstpMsgData allowVideo(kMe, 3, 1, 0, 0);
  fromTheHost(allowVideo);
  EXPECT_EQ(0x2u, m_engine.GetMyPermission() & 0x2);
  fromTheHost(message);
  EXPECT_EQ(0u, m_engine.GetMyPermission() & 0x2);
}

}  // namespace
}  // namespace business_meeting
