// A meeting of processes over the loopback conference servers (in this process, on the real clock)
// with one participant that tries to make the relay hold more than its share: it makes more nodes
// than its bound, and sends everyone large messages while another participant's process is stopped.
// The others go on hearing each other, a joiner is answered, and the stopped participant is let go
// and rejoins once it runs again. What the relay held is printed.

#include <gtest/gtest.h>

#include <signal.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <string>

#include "ZAVudeRIV/src/conf/tests/LoopbackMeeting.h"
#include "platform/network/tests/RuntimeThreads.h"
#include "platform/sdemp/CDempPeer.h"
#include "servers/conference/DempServerConf.h"
#include "servers/conference/ParticipantNodeBudget.h"

namespace conf_rogue_bounds_end_to_end {

using namespace loopback_meeting;

constexpr uint16_t kAnn = 101, kBen = 102, kRog = 103, kDan = 104;

// A numbered node below "/Rogue", of one length whatever its number.
std::string RoguesNode(size_t aNumber) {
  char path[32];
  std::snprintf(path, sizeof path, "/Rogue/n%06zu", aNumber);
  return path;
}

class ConfRogueBoundsEndToEndTest : public ::testing::Test {
 protected:
  void SetUp() override {
    MeetingSite::Meeting meeting;
    meeting.key = "Rogue-Bounds-Key";
    meeting.topic = "Bounds";
    m_meeting.Start({}, meeting);
  }
  void TearDown() override { m_meeting.Stop(); }

  ParticipantProcess& Join(const std::string& aName, uint16_t aUid, bool aHost) {
    ParticipantProcess& p = m_meeting.Join(MeetingSite::Attendee::Named(aName, aUid, aHost), {"codec 0"});
    EXPECT_TRUE(p.WaitFor("event joined 0 0")) << Report(p);
    return p;
  }

  // The other has had everything the rogue wrote before once it hears the rogue's raised hand.
  static void Settle(ParticipantProcess& aRogue, ParticipantProcess& aOther) {
    const size_t before = aOther.LineCount();
    EXPECT_EQ(0, aRogue.Command("handup"));
    ASSERT_TRUE(aOther.WaitFor("event userstatus 103 ", before)) << Report(aOther);
    EXPECT_EQ(0, aRogue.Command("handdown"));
  }

  static bool Answers(ParticipantProcess& aWho, const std::string& aCommand, int aValue) {
    return AnswerComes(aWho, aCommand, [&](int aAnswer) { return aAnswer == aValue; }, 400);
  }

  uint32_t RelayTreeNodes() {
    uint32_t nodes = 0;
    RunOn(m_meeting.servers.NetworkThread(),
          [&] { nodes = m_meeting.servers.Server().GetConf().GetTree().GetNodeCount(); });
    return nodes;
  }

  // Raises the figures to what waits now at the relay for the participant's link, when it has one.
  void WhatWaitsFor(uint16_t aUid, uint64_t& aMostBytes, size_t& aMostPdus) {
    RunOn(m_meeting.servers.NetworkThread(), [&] {
      for (auto& [handle, peer] : m_meeting.servers.Server().GetConf().GetPeers()) {
        if (peer->GetPeerUid() != aUid) continue;
        aMostBytes = std::max(aMostBytes, peer->GetQueuedCommandBytes());
        aMostPdus = std::max(aMostPdus, peer->GetCommandQueueSize());
      }
    });
  }

  LoopbackMeeting m_meeting;
};

// The rogue makes a hundred nodes more than its bound: the relay takes them up to it and refuses the
// rest, which the rogue's own tree gives back and nobody else ever holds. Ann's large message still
// reaches ben, and dan's join is answered with the tree as it stands.
TEST_F(ConfRogueBoundsEndToEndTest, ARoguesNodesPastItsBoundReachNobodyAndEveryJoinIsAnswered) {
  constexpr size_t kBound = ParticipantNodeBudget::kNodesPerParticipant;
  ParticipantProcess& ann = Join("ann", kAnn, true);
  ParticipantProcess& ben = Join("ben", kBen, false);
  ParticipantProcess& rog = Join("rog", kRog, false);
  const uint32_t before = RelayTreeNodes();
  for (size_t n = 0; n < kBound + 100; ++n) rog.Send("forge 3 1 0 " + RoguesNode(n) + " -");
  Settle(rog, ann);
  Settle(rog, ben);
  size_t held = 0, taken = 0;
  RunOn(m_meeting.servers.NetworkThread(), [&] {
    DempServerConf& relay = m_meeting.servers.Server().GetConf();
    held = relay.GetNodeBudget().HeldBy(kRog);
    while (relay.GetTree().Find(RoguesNode(taken))) ++taken;
  });
  std::printf("relay tree: %u nodes before the rogue's %zu creates, %u after; the rogue holds %zu, %zu of them its "
              "numbered nodes\n", before, kBound + 100, RelayTreeNodes(), held, taken);
  EXPECT_EQ(kBound, held);
  // Its own roster record and the rest of what its client made, and its folder, are among what it holds.
  ASSERT_GT(taken, kBound - 100);
  ASSERT_LT(taken, kBound);
  const std::string lastTaken = RoguesNode(taken - 1), firstRefused = RoguesNode(taken);
  for (ParticipantProcess* p : {&ann, &ben}) {
    EXPECT_EQ(1, p->Command("haspath " + lastTaken)) << Report(*p);
    EXPECT_EQ(0, p->Command("haspath " + firstRefused)) << Report(*p);
  }
  EXPECT_TRUE(Answers(rog, "haspath " + RoguesNode(kBound + 99), 0)) << Report(rog);
  EXPECT_EQ(1, rog.Command("haspath " + lastTaken)) << Report(rog);

  const std::string forBen = SendLarge(ann, kBen, 4096);
  ASSERT_TRUE(ben.WaitFor("event peermsg 102 101 4096 " + forBen)) << Report(ben);

  const auto start = std::chrono::steady_clock::now();
  ParticipantProcess& dan = Join("dan", kDan, false);
  std::printf("dan's join answered in %lld ms\n",
              static_cast<long long>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                         std::chrono::steady_clock::now() - start).count()));
  EXPECT_EQ(1, dan.Command("haspath " + lastTaken)) << Report(dan);
  EXPECT_EQ(0, dan.Command("haspath " + firstRefused)) << Report(dan);
}

// Ben's process stops while the rogue sends everyone messages of 60,000 bytes: the relay lets ben go
// once more than its bound waits for him, ann goes on hearing the rogue, and ben, running again,
// rejoins as after any loss of his link.
TEST_F(ConfRogueBoundsEndToEndTest, AParticipantThatReadsNothingIsLetGoAndRejoins) {
  ParticipantProcess& ann = Join("ann", kAnn, true);
  ParticipantProcess& ben = Join("ben", kBen, false);
  ParticipantProcess& rog = Join("rog", kRog, false);
  ASSERT_TRUE(ann.WaitFor("event userjoined 103 ")) << Report(ann);
  ASSERT_TRUE(ben.Signal(SIGSTOP));
  const size_t annFrom = ann.LineCount(), benFrom = ben.LineCount();
  // Enough to fill the sockets' buffers and the relay's bound for ben twice over.
  const size_t messages = 2 * (CDempPeer::kMaxQueuedCommandBytes / 60000) + 200;
  const std::string text(60000, 'm');
  const auto start = std::chrono::steady_clock::now();
  uint64_t mostWaiting = 0;
  size_t mostPdus = 0;
  for (size_t i = 0; i < messages; ++i) {
    rog.Send("msg 0 999 " + text);
    if (i % 10 == 0) WhatWaitsFor(kBen, mostWaiting, mostPdus);
  }
  ASSERT_TRUE(ann.WaitFor("event userleft 102", annFrom)) << Report(ann);
  std::printf("ben let go after %lld ms of the rogue's %zu messages of 60000 bytes; at most %llu bytes in %zu PDUs "
              "waited for him (bound %u bytes)\n",
              static_cast<long long>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                         std::chrono::steady_clock::now() - start).count()),
              messages, static_cast<unsigned long long>(mostWaiting), mostPdus, CDempPeer::kMaxQueuedCommandBytes);
  EXPECT_LE(mostWaiting, CDempPeer::kMaxQueuedCommandBytes);
  Settle(rog, ann);

  ASSERT_TRUE(ben.Signal(SIGCONT));
  ASSERT_TRUE(ben.WaitFor("event left ", benFrom)) << Report(ben);
  ASSERT_TRUE(ben.WaitFor("event joined 0 ", benFrom)) << Report(ben);
  EXPECT_TRUE(ann.WaitFor("event userjoined 102 ", annFrom)) << Report(ann);
  Settle(rog, ben);
}

}  // namespace conf_rogue_bounds_end_to_end
