#include "servers/conference/MeetingHostWatch.h"

#include <gtest/gtest.h>

#include "servers/tests/MeetingRecords.h"
#include "testing/AllocationCounter.h"

// The host as the clients judge it, from the records the relay passes on with their writers.
namespace meeting_host_watch_test {

namespace records = meeting_records;

constexpr uint16_t kAnn = 101, kBen = 102, kRog = 40000;

class MeetingHostWatchTest : public ::testing::Test {
 protected:
  void Joins(uint16_t aUid, uint32_t aStatus = 0) {
    m_watch.OnUpdate(*records::Written(aUid, SDEMP_ACTION_CREATE, records::RosterPath(aUid),
                                       records::RosterRecord(aUid, aStatus)));
  }
  void RecordSays(uint16_t aUid, uint32_t aStatus) {
    m_watch.OnUpdate(*records::Written(aUid, SDEMP_ACTION_MODIFY, records::RosterPath(aUid),
                                       records::RosterRecord(aUid, aStatus)));
  }
  void NamesHost(uint16_t aWriter, uint16_t aHost) {
    m_watch.OnUpdate(*records::Written(aWriter, SDEMP_ACTION_MODIFY, "/MeetingMgr/Host", records::HostRecord(aHost)));
  }

  MeetingHostWatch m_watch;
};

// While no host is in the roster anyone names one; then only the host does, and a roster record
// speaks only for its own participant.
TEST_F(MeetingHostWatchTest, TheHostIsNamedByTheHostOrByAnyoneWhileNoneIsThere) {
  EXPECT_FALSE(m_watch.IsHost(kAnn));
  NamesHost(kAnn, kAnn);
  EXPECT_TRUE(m_watch.IsHost(kAnn));
  Joins(kAnn, 0x1);
  Joins(kRog);
  NamesHost(kRog, kRog);
  EXPECT_FALSE(m_watch.IsHost(kRog));
  EXPECT_TRUE(m_watch.IsHost(kAnn));

  // Records of ann's written by another: her removal from the roster and a record saying she
  // is someone else. Neither is taken, so she is still there to hold the role.
  m_watch.OnUpdate(*records::Written(kRog, SDEMP_ACTION_DESTROY, records::RosterPath(kAnn)));
  m_watch.OnUpdate(*records::Written(kRog, SDEMP_ACTION_MODIFY, records::RosterPath(kAnn), records::RosterRecord(kRog, 0)));
  NamesHost(kRog, kRog);
  EXPECT_FALSE(m_watch.IsHost(kRog));

  // Once the host leaves, anyone may name one.
  m_watch.OnUpdate(*records::Written(kAnn, SDEMP_ACTION_DESTROY, records::RosterPath(kAnn)));
  NamesHost(kRog, kRog);
  EXPECT_TRUE(m_watch.IsHost(kRog));
  EXPECT_FALSE(m_watch.IsHost(kAnn));
}

// A host that hands the role on speaks as the host until its own record says it no longer is.
TEST_F(MeetingHostWatchTest, AHostThatHandedTheRoleOnSpeaksAsHostUntilItsRecordSaysItNoLongerIs) {
  NamesHost(kAnn, kAnn);
  Joins(kAnn, 0x1);
  Joins(kBen);
  NamesHost(kAnn, kBen);
  EXPECT_TRUE(m_watch.IsHost(kBen));
  EXPECT_TRUE(m_watch.IsHost(kAnn));
  RecordSays(kAnn, 0x1);
  EXPECT_TRUE(m_watch.IsHost(kAnn));
  RecordSays(kAnn, 0);
  EXPECT_FALSE(m_watch.IsHost(kAnn));
  EXPECT_TRUE(m_watch.IsHost(kBen));
  // A writer the relay does not name is nobody.
  EXPECT_FALSE(m_watch.IsHost(0));
}

// A record its writer wrote of itself counts only when it is whole and names that writer: else the
// gateway would keep a host that the clients no longer see.
TEST_F(MeetingHostWatchTest, ARosterRecordCutShortOrNamingAnotherLeavesItsWriterAbsent) {
  const struct {
    const char* what;
    std::string record;
  } cases[] = {
      {"cut inside its status", records::RosterRecord(kAnn, 0x1).substr(0, 9)},
      {"cut before its status", records::RosterRecord(kAnn, 0x1).substr(0, 5)},
      {"naming another uid", records::RosterRecord(kBen, 0x1)},
  };
  for (const auto& c : cases) {
    MeetingHostWatch watch;
    watch.OnUpdate(*records::Written(kAnn, SDEMP_ACTION_MODIFY, "/MeetingMgr/Host", records::HostRecord(kAnn)));
    watch.OnUpdate(*records::Written(kAnn, SDEMP_ACTION_CREATE, records::RosterPath(kAnn), c.record));
    // No host in the roster: anyone may name one.
    watch.OnUpdate(*records::Written(kRog, SDEMP_ACTION_MODIFY, "/MeetingMgr/Host", records::HostRecord(kRog)));
    EXPECT_TRUE(watch.IsHost(kRog)) << c.what;
    EXPECT_FALSE(watch.IsHost(kAnn)) << c.what;
  }
}

// Paths are read by the names the clients read them by, parted by "/" or "\\": a removal at another
// spelling of the host's own node takes her out of the roster, as it does for the clients, and a
// host named at another spelling of the host's node is named; paths that only look like her node
// (a name run on, a name more, another case) are nobody's and change nothing.
TEST_F(MeetingHostWatchTest, PathsAreReadByTheNamesTheClientsReadThemBy) {
  NamesHost(kAnn, kAnn);
  Joins(kAnn, 0x1);
  const std::string anns = records::SeqIdOf(kAnn);
  for (const std::string& path : {"/roster" + anns, "/roster/" + anns + "/more", "/Roster/" + anns})
    m_watch.OnUpdate(*records::Written(kAnn, SDEMP_ACTION_DESTROY, path));
  NamesHost(kRog, kRog);
  EXPECT_FALSE(m_watch.IsHost(kRog));

  m_watch.OnUpdate(*records::Written(kAnn, SDEMP_ACTION_DESTROY, "/roster\\" + anns + "/"));
  NamesHost(kRog, kRog);
  EXPECT_TRUE(m_watch.IsHost(kRog));
  m_watch.OnUpdate(*records::Written(kRog, SDEMP_ACTION_MODIFY, "/MeetingMgr\\Host", records::HostRecord(kBen)));
  EXPECT_TRUE(m_watch.IsHost(kBen));
}

// Every update the relay takes is asked whether it is of a role's node, each audio packet and video
// frame too: a role's path is known at every spelling the clients read as one, and any other path
// whose first name is not the roles' folder is told apart without a byte of memory taken.
TEST_F(MeetingHostWatchTest, ARolesPathIsKnownAtEverySpellingAndAnyOtherCheaply) {
  const struct {
    std::string path;
    bool role;
  } cases[] = {
      {"/MeetingMgr/Host", true},
      {"/MeetingMgr/ASSponsor/x", true},
      {"\\MeetingMgr\\Presenter", true},
      {"//MeetingMgr//HostX/", true},
      {"MeetingMgr/Presenter", true},
      {"/MeetingMgr", false},
      {"/MeetingMgr/CDN", false},
      {"/MeetingMgrX/Host", false},
      {"/meetingmgr/Host", false},
      {"/x/MeetingMgr/Host", false},
      {"", false},
      {"//", false},
  };
  for (const auto& c : cases) EXPECT_EQ(c.role, MeetingHostWatch::IsRolePath(c.path)) << c.path;

  const std::string media[] = {"/Audio/AB", "/Video/101/1/1", "/GW/A/ALL/G711U", "\\roster\\AB", "/Meeting/Host"};
  for (const std::string& path : media) {
    testkit::AllocationCounter memory;
    EXPECT_FALSE(MeetingHostWatch::IsRolePath(path)) << path;
    EXPECT_EQ(0, memory.peakBytes()) << path;
  }
}

}  // namespace meeting_host_watch_test
