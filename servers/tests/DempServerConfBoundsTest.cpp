// What one client of the relay can make it hold: the nodes it makes, the PDUs that wait for it while
// it reads nothing, the paths it turns off and the buffer sizes it sets are each bounded, and a join
// the relay cannot answer ends with a reason the joiner hears.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/network/RtThreadManager.h"
#include "platform/sdemp/CSdempClientPdu.h"
#include "platform/sdemp/CSdempPduModifyRequest.h"
#include "platform/sdemp/CSdempPduPath.h"
#include "platform/sdemp/CSdempPduServer.h"
#include "platform/sdemp/CSdempPduTimeSync.h"
#include "platform/sdemp/tests/FakeSessionPeer.h"
#include "platform/sdemp/tests/SdempTestSupport.h"
#include "servers/conference/DempServerConf.h"

namespace {

constexpr uint64_t kRogue = 103, kAnn = 101, kBen = 102;

// A numbered path below the folder, of one length whatever its number, so that no path's text holds
// another's.
std::string Numbered(const std::string& aFolder, size_t aNumber) {
  char name[16];
  std::snprintf(name, sizeof name, "/n%06zu", aNumber);
  return aFolder + name;
}

SdempDataPtr Create(const std::string& aPath) {
  return MakeUpdate(SDEMP_DATA_TYPE_BINARY, SDEMP_ACTION_CREATE, aPath, "v", true);
}

// The client's PDUs of the type as its session peer was given them.
size_t CountOf(const FakeSessionPeer& aSession, int aType) {
  const std::vector<int> types = aSession.Types(0);
  return static_cast<size_t>(std::count(types.begin(), types.end(), aType));
}

// Whether the session was given an update of the path with the action.
bool Given(const FakeSessionPeer& aSession, const std::string& aPath, uint8_t aAction) {
  for (const std::string& pdu : aSession.m_sent[0]) {
    const size_t at = pdu.find(aPath);
    // The action is the byte before the path's length (two bytes) in an update's wire form.
    if (at != std::string::npos && at >= 3 && static_cast<uint8_t>(pdu[at - 3]) == aAction) return true;
  }
  return false;
}

class DempServerConfBoundsTest : public ::testing::Test {
 protected:
  void SetUp() override { CRtThreadManager::Instance(); }
  void TearDown() override {
    for (FakeSessionPeer* session : {&m_rogueSession, &m_annSession, &m_benSession})
      if (session->m_sink) session->m_sink->OnPeerDisconnect(0);
    m_conf = nullptr;
  }

  CDempPeer* Join(FakeSessionPeer& aSession, uint64_t aUid) {
    CDempPeer* peer = m_conf->AddClient(&aSession, aUid);
    Deliver(*peer, CSdempPduTimeSyncRequest(1, aUid));
    Deliver(*peer, CSdempPduPeerRequest(SdempDataList{}, nullptr));
    aSession.m_sent[0].clear();
    return peer;
  }

  // The client creates the numbered nodes below the folder, as many to a request as a client sends.
  static void CreateNumbered(CDempPeer& aPeer, const std::string& aFolder, size_t aFrom, size_t aTo) {
    for (size_t first = aFrom; first < aTo; first += 500) {
      SdempDataList batch;
      for (size_t n = first; n < std::min(aTo, first + 500); ++n) batch.push_back(Create(Numbered(aFolder, n)));
      Deliver(aPeer, CSdempPduModifyRequest(0, batch, nullptr));
    }
  }

  CRtAutoPtr<DempServerConf> m_conf{new DempServerConf("7-1", nullptr)};
  FakeSessionPeer m_rogueSession, m_annSession, m_benSession;
};

// The rogue makes more nodes than its bound: the relay takes them up to it (its folder counts) and
// refuses the rest with their removal, which the rogue hears and ann never hears of. Ann still makes
// her own, and once the rogue removes its folder it may make as many again.
TEST_F(DempServerConfBoundsTest, NodesPastAParticipantsBoundAreRefusedWithTheirRemovalToTheirWriter) {
  constexpr size_t kBound = ParticipantNodeBudget::kNodesPerParticipant;
  CDempPeer* rogue = Join(m_rogueSession, kRogue);
  CDempPeer* ann = Join(m_annSession, kAnn);
  CreateNumbered(*rogue, "/Rogue", 0, kBound + 100);
  std::printf("relay tree after %zu creates of the rogue: %u nodes, %zu held by the rogue\n", kBound + 100,
              m_conf->GetTree().GetNodeCount(), m_conf->GetNodeBudget().HeldBy(kRogue));

  const std::string lastTaken = Numbered("/Rogue", kBound - 2), firstRefused = Numbered("/Rogue", kBound - 1);
  EXPECT_NE(nullptr, m_conf->GetTree().Find(lastTaken));
  EXPECT_EQ(nullptr, m_conf->GetTree().Find(firstRefused));
  EXPECT_EQ(nullptr, m_conf->GetTree().Find(Numbered("/Rogue", kBound + 99)));
  EXPECT_EQ(kBound, m_conf->GetNodeBudget().HeldBy(kRogue));
  EXPECT_TRUE(Given(m_annSession, lastTaken, SDEMP_ACTION_CREATE));
  EXPECT_FALSE(Given(m_annSession, firstRefused, SDEMP_ACTION_CREATE));
  EXPECT_TRUE(Given(m_rogueSession, firstRefused, SDEMP_ACTION_DESTROY));
  EXPECT_TRUE(Given(m_rogueSession, Numbered("/Rogue", kBound + 99), SDEMP_ACTION_DESTROY));
  EXPECT_FALSE(Given(m_rogueSession, lastTaken, SDEMP_ACTION_DESTROY));

  Deliver(*ann, CSdempPduModifyRequest(0, {Create("/Ann/own")}, nullptr));
  EXPECT_NE(nullptr, m_conf->GetTree().Find("/Ann/own"));

  const SdempDataPtr removal = MakeUpdate(SDEMP_DATA_TYPE_FOLDER, SDEMP_ACTION_DESTROY, "/Rogue");
  Deliver(*rogue, CSdempPduModifyRequest(0, {removal}, nullptr));
  EXPECT_EQ(0u, m_conf->GetNodeBudget().HeldBy(kRogue));
  CreateNumbered(*rogue, "/Again", 0, kBound - 1);
  EXPECT_NE(nullptr, m_conf->GetTree().Find(Numbered("/Again", kBound - 2)));
}

// Nodes deep in folders made on the way count as many as they make; a user that leaves and joins
// again holds what it made before.
TEST_F(DempServerConfBoundsTest, FoldersMadeOnTheWayAndARejoinCountAgainstTheBound) {
  constexpr size_t kBound = ParticipantNodeBudget::kNodesPerParticipant;
  CDempPeer* rogue = Join(m_rogueSession, kRogue);
  std::string deep;
  for (int depth = 0; depth < 40; ++depth) deep += "/d";
  Deliver(*rogue, CSdempPduModifyRequest(0, {Create(deep + "/leaf")}, nullptr));
  EXPECT_EQ(41u, m_conf->GetNodeBudget().HeldBy(kRogue));

  rogue->OnPeerDisconnect(0);
  FakeSessionPeer again;
  CDempPeer* back = Join(again, kRogue);
  CreateNumbered(*back, "/Rogue", 0, kBound);
  EXPECT_EQ(kBound, m_conf->GetNodeBudget().HeldBy(kRogue));
  EXPECT_EQ(nullptr, m_conf->GetTree().Find(Numbered("/Rogue", kBound - 42)));
  back->OnPeerDisconnect(0);
}

// Within its own bound a participant still cannot take the meeting's tree past the meeting's bound,
// so no engine's tree passes its bound.
TEST_F(DempServerConfBoundsTest, TheMeetingsTreeStaysWithinItsBound) {
  constexpr size_t kMeeting = ParticipantNodeBudget::kNodesPerMeeting;
  for (size_t n = 0; n < kMeeting - 100; ++n) m_conf->Publish(Create(Numbered("/Server", n)).Get());
  CDempPeer* rogue = Join(m_rogueSession, kRogue);
  CreateNumbered(*rogue, "/Rogue", 0, 200);
  std::printf("relay tree: %u nodes, %zu held by the rogue\n", m_conf->GetTree().GetNodeCount(),
              m_conf->GetNodeBudget().HeldBy(kRogue));
  EXPECT_EQ(kMeeting, m_conf->GetTree().GetNodeCount());
  EXPECT_EQ(100u - 1, m_conf->GetNodeBudget().HeldBy(kRogue));
  EXPECT_TRUE(Given(m_rogueSession, Numbered("/Rogue", 99), SDEMP_ACTION_DESTROY));
  EXPECT_LT(kMeeting, SDEMP_MAX_PATH_COUNT);
}

// A tree no announcement can carry: the joiner is told the meeting is closed to it, with the reason,
// and its link never opens.
TEST_F(DempServerConfBoundsTest, AJoinWhoseTreeCannotBeSentEndsWithAReasonTheJoinerHears) {
  for (size_t n = 0; n < 0x10000; ++n) m_conf->Publish(Create(Numbered("/Server", n)).Get());
  CDempPeer* joiner = m_conf->AddClient(&m_annSession, kAnn);
  Deliver(*joiner, CSdempPduTimeSyncRequest(1, kAnn));
  Deliver(*joiner, CSdempPduPeerRequest(SdempDataList{}, nullptr));
  EXPECT_NE(SDEMP_PEER_STATE_OPEN, joiner->GetState());
  ASSERT_EQ(1u, CountOf(m_annSession, SDEMP_PDU_TYPE_MEETING_CLOSE));
  const std::string& last = m_annSession.m_sent[0].back();
  CSdempMeetingClose close;
  CRtMessageBlock block(static_cast<uint32_t>(last.size()));
  block.Write(last.data(), static_cast<uint32_t>(last.size()));
  ASSERT_EQ(RT_OK, close.Decode(block));
  EXPECT_EQ(DempServerConf::kJoinTreeTooLargeReason, close.reason);
}

// Ann reads nothing while the rogue sends everyone messages of 60,000 bytes: what waits for her stays
// within the bound, she is let go at the next timer, and ben hears every message.
TEST_F(DempServerConfBoundsTest, AClientThatReadsNothingIsLetGoWithinTheBound) {
  CDempPeer* rogue = Join(m_rogueSession, kRogue);
  CDempPeer* ann = Join(m_annSession, kAnn);
  Join(m_benSession, kBen);
  m_annSession.m_full[0] = true;
  const std::string text(60000, 'm');
  CSdempClientPduMessageData message("", reinterpret_cast<const unsigned char*>(text.data()),
                                     static_cast<uint32_t>(text.size()));
  CRtMessageBlock payload(message.GetLength());
  payload.Write(message.GetBuffer(), message.GetLength());
  constexpr int kMessages = 400;
  uint64_t mostWaiting = 0;
  size_t mostPdus = 0;
  for (int i = 0; i < kMessages; ++i) {
    Deliver(*rogue, CSdempPduClientData(&payload));
    mostWaiting = std::max(mostWaiting, ann->GetQueuedCommandBytes());
    mostPdus = std::max(mostPdus, ann->GetCommandQueueSize());
  }
  std::printf("waiting for the reader that reads nothing at most: %llu bytes in %zu PDUs (bound %u)\n",
              static_cast<unsigned long long>(mostWaiting), mostPdus, CDempPeer::kMaxQueuedCommandBytes);
  EXPECT_LE(mostWaiting, CDempPeer::kMaxQueuedCommandBytes);
  EXPECT_TRUE(ann->HasFallenBehind());
  EXPECT_EQ(0u, ann->GetQueuedCommandBytes());
  EXPECT_FALSE(m_annSession.m_disconnected);

  m_conf->OnTimer();
  EXPECT_TRUE(m_annSession.m_disconnected);
  EXPECT_EQ(2u, m_conf->GetClientCount());
  EXPECT_EQ(static_cast<size_t>(kMessages), CountOf(m_benSession, SDEMP_PDU_TYPE_CLIENT_DATA));
  m_annSession.m_sink = nullptr;
}

// The rogue turns off many paths and sets many buffer sizes: a link keeps turned off only paths that
// stand, as far as its bound; the relay keeps one setting a path, as many of the rogue's as its
// bound, and hands ann no more than it keeps.
TEST_F(DempServerConfBoundsTest, TurnOffsAndBufferSizesAreKeptOncePerPathWithinTheirBounds) {
  CDempPeer* rogue = Join(m_rogueSession, kRogue);
  CDempPeer* ann = Join(m_annSession, kAnn);
  CreateNumbered(*ann, "/Ann", 0, CDempPeer::kMaxTurnedOffPaths + 100);
  for (size_t n = 0; n < CDempPeer::kMaxTurnedOffPaths + 100; ++n)
    Deliver(*rogue, CSdempPduDataSubscribe(1, Numbered("/Ann", n)));
  for (size_t n = 0; n < 20000; ++n) Deliver(*rogue, CSdempPduDataSubscribe(1, Numbered("/Nowhere", n)));
  std::printf("paths the rogue's link keeps turned off: %zu\n", rogue->GetTurnedOffCount());
  EXPECT_EQ(CDempPeer::kMaxTurnedOffPaths, rogue->GetTurnedOffCount());
  EXPECT_TRUE(rogue->IsPathTurnedOff(Numbered("/Ann", 0)));
  EXPECT_FALSE(rogue->IsPathTurnedOff(Numbered("/Nowhere", 0)));

  m_annSession.m_sent[0].clear();
  for (size_t n = 0; n < 30000; ++n) Deliver(*rogue, CSdempPduSetBufferSize(1, Numbered("/Sizes", n), 100));
  for (uint32_t max = 0; max < 100; ++max) Deliver(*rogue, CSdempPduSetBufferSize(2, Numbered("/Sizes", 0), max));
  std::printf("buffer sizes kept: %zu, sent on to ann: %zu\n", m_conf->GetBufferSizeRecords().size(),
              CountOf(m_annSession, SDEMP_PDU_TYPE_SET_BUFFER_SIZE));
  EXPECT_EQ(CDempConf::kMaxBufferSizeRecordsPerPeer, m_conf->GetBufferSizeRecords().size());
  EXPECT_EQ(99u, m_conf->GetBufferSizeRecords().at(Numbered("/Sizes", 0)).max);
  EXPECT_EQ(CDempConf::kMaxBufferSizeRecordsPerPeer + 100, CountOf(m_annSession, SDEMP_PDU_TYPE_SET_BUFFER_SIZE));
  // Ann's own setting is hers to make, past the rogue's bound.
  Deliver(*ann, CSdempPduSetBufferSize(1, "/Ann", 100));
  EXPECT_EQ(1u, m_conf->GetBufferSizeRecords().count("/Ann"));

  // Once the rogue leaves, its settings go.
  rogue->OnPeerDisconnect(0);
  EXPECT_EQ(1u, m_conf->GetBufferSizeRecords().size());
}

}  // namespace
