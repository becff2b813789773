// The rogue's meeting again: what a participant may learn of another's messages and say in another's
// name. A message to a participant the gateway serves reaches that participant and the gateway's
// copy stays with the gateway; a request or reminder names the one who sent it, whoever it names
// inside; and only the host ends the meeting for everyone.

#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <string>
#include <vector>

#include "ZAVudeRIV/src/conf/tests/ConfRogueMeeting.h"
#include "servers/conference/DempServerConf.h"

namespace conf_rogue_sender_end_to_end {

using conf_rogue_end_to_end::kAnn;
using conf_rogue_end_to_end::kBen;
using conf_rogue_end_to_end::kDan;
using conf_rogue_end_to_end::kRog;
using loopback_meeting::Report;
using loopback_meeting::Saw;
using loopback_meeting::SendLarge;

class ConfRogueSenderEndToEndTest : public conf_rogue_end_to_end::ConfRogueEndToEndTest {};

constexpr uint16_t kVic = 106;
// A room system: a client the gateway serves, so that what is sent to it is copied to the gateway.
constexpr int kRoomSystem = 6;
// What the engine reports of the gateway's copy of a message, and the node that holds it.
constexpr const char* kGatewayCopy = "event msgdata ";
constexpr const char* kGatewayCopyPath = "/MeetingMgr/MsgData";

// The participant the gateway serves, joined as a room system.
ParticipantProcess& JoinRoomSystem(loopback_meeting::LoopbackMeeting& aMeeting) {
  ParticipantProcess& vic = aMeeting.Join(MeetingSite::Attendee::Named("vic", kVic, false),
                                          {"codec 0", "clienttype " + std::to_string(kRoomSystem)});
  EXPECT_TRUE(vic.WaitFor("event joined 0 0")) << Report(vic);
  return vic;
}

// The host turns the meeting's synchronisation to the value, which the others see: they have had
// all she wrote before.
void SynchroSeen(ParticipantProcess& aHost, int aValue, std::initializer_list<ParticipantProcess*> aOthers) {
  std::vector<size_t> from;
  for (ParticipantProcess* p : aOthers) from.push_back(p->LineCount());
  EXPECT_EQ(0, aHost.Command("synchro " + std::to_string(aValue)));
  size_t at = 0;
  for (ParticipantProcess* p : aOthers)
    ASSERT_TRUE(p->WaitFor("event confsynchr " + std::to_string(aValue), from[at++])) << Report(*p);
}

// Ann sends vic, a room system, a short message and one of 600 bytes; her engine copies each to
// the gateway as well. Vic has both, and nobody else reads them: not ben, not the rogue that makes
// the copy's node anew to have it handed back, not dan who joins after.
TEST_F(ConfRogueSenderEndToEndTest, AMessageToARoomSystemIsReadByItAndNotByTheOthers) {
  ParticipantProcess& ann = Join("ann", kAnn, true);
  ParticipantProcess& ben = Join("ben", kBen, false);
  ParticipantProcess& rog = Join("rog", kRog, false);
  ParticipantProcess& vic = JoinRoomSystem(m_meeting);
  ASSERT_TRUE(ann.WaitFor("event userjoined " + std::to_string(kVic) + " ")) << Report(ann);

  EXPECT_EQ(0, ann.Command("msg " + std::to_string(kVic) + " 102 hello"));
  const std::string large = SendLarge(ann, kVic, 600);
  ASSERT_TRUE(vic.WaitFor("event peermsg 102 101 0 ")) << Report(vic);
  ASSERT_TRUE(vic.WaitFor("event peermsg 102 101 600 " + large)) << Report(vic);
  // The engine keeps the copy it wrote.
  EXPECT_EQ(1, ann.Command(std::string("haspath ") + kGatewayCopyPath)) << Report(ann);
  SynchroSeen(ann, 0, {&ben, &rog});

  EXPECT_EQ(0, rog.Command(std::string("forge 3 1 0 ") + kGatewayCopyPath + " -"));
  Settle(rog, ann);
  SynchroSeen(ann, 1, {&rog});

  ParticipantProcess& dan = Join("dan", kDan, false);
  ASSERT_TRUE(dan.WaitFor("event host 0 101")) << Report(dan);
  for (ParticipantProcess* p : {&ben, &rog, &dan}) EXPECT_FALSE(Saw(*p, kGatewayCopy)) << Report(*p);
  for (ParticipantProcess* p : {&ben, &dan})
    EXPECT_EQ(0, p->Command(std::string("haspath ") + kGatewayCopyPath)) << Report(*p);
}

// A request to go interactive (26) and a low-attention reminder (29) name a participant in their
// first parameter. The rogue's, naming ben, dan and ann, come to ann and ben as the rogue's own;
// ben's request comes to ann as his.
TEST_F(ConfRogueSenderEndToEndTest, ARequestOrReminderInAnothersNameComesAsItsSendersOwn) {
  ParticipantProcess& ann = Join("ann", kAnn, true);
  ParticipantProcess& ben = Join("ben", kBen, false);
  ParticipantProcess& rog = Join("rog", kRog, false);
  ASSERT_TRUE(ann.WaitFor("event userjoined 103 ")) << Report(ann);
  ASSERT_TRUE(ben.WaitFor("event userjoined 103 ")) << Report(ben);
  const std::string toAnn = "msg " + std::to_string(kAnn), toBen = "msg " + std::to_string(kBen);

  for (const uint16_t named : {kBen, kDan}) EXPECT_EQ(0, rog.Command(toAnn + " 26 - " + std::to_string(named)));
  EXPECT_EQ(0, rog.Command(toBen + " 29 - " + std::to_string(kAnn)));
  ASSERT_TRUE(ann.WaitFor("event requpgrade 103")) << Report(ann);
  ASSERT_TRUE(ben.WaitFor("event lowattention 103")) << Report(ben);
  EXPECT_EQ(0, ben.Command(toAnn + " 26 - 0"));
  ASSERT_TRUE(ann.WaitFor("event requpgrade 102")) << Report(ann);
  Settle(rog, ann);
  Settle(rog, ben);

  // Ann heard two requests of the rogue's and one of ben's, none of dan's.
  std::vector<std::string> requests;
  for (const std::string& line : ann.Lines())
    if (line.rfind("event requpgrade ", 0) == 0) requests.push_back(line);
  std::sort(requests.begin(), requests.end());
  EXPECT_EQ((std::vector<std::string>{"event requpgrade 102", "event requpgrade 103", "event requpgrade 103"}),
            requests);
  EXPECT_FALSE(Saw(ben, "event lowattention 101")) << Report(ben);
}

}  // namespace conf_rogue_sender_end_to_end
