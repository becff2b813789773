// Telephone participants in the roster: binding to the computer participant of the same bind key,
// the local user's own call while he keeps VoIP, and another client taking over the local identity.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "ZAVudeRIV/src/conf/engine/CTBConfBusiness.h"
#include "ZAVudeRIV/src/conf/engine/ITbConfBusinessSink.h"
#include "ZAVudeRIV/src/conf/engine/cfg/CConfCfg.h"
#include "ZAVudeRIV/src/conf/tests/RosterMeeting.h"

namespace telephone_roster_test {

using roster_meeting::kMe;
using roster_meeting::kTelephone;
using roster_meeting::kWindows;

struct RosterEvents : ITbConfBusinessSink {
  std::vector<std::string> events;
  bool useVoip = true;
  bool TbConfSink_OnMeetingLeft(uint32_t aReason, bool aRejoin) override {
    events.push_back("meeting left " + std::to_string(aReason) + " " + std::to_string(aRejoin));
    return true;
  }
  void TbConfSink_OnUserJoined(CTBUserEx* aUser) override { events.push_back("joined " + std::to_string(aUser->uid)); }
  void TbConfSink_OnUserLeft(CTBUserEx* aUser, bool) override { events.push_back("left " + std::to_string(aUser->uid)); }
  void TbConfSink_OnPstnBindChanged(CTBUserEx* aComputer, CTBUserEx* aPstn, bool aBound) override {
    events.push_back("bind " + std::to_string(aComputer->uid) + " " + std::to_string(aPstn->uid) + " " +
                     std::to_string(aBound));
  }
  bool TbConfSink_IsUseVoip() override { return useVoip; }
  std::vector<std::string> Take() { return std::exchange(events, {}); }
};

class CTBConfBusinessTelephoneTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine.SetSink(&sink);
    offline_meeting::JoinWithoutNetwork(engine, kMe, "k");
    sink.Take();
    engine.Take();
  }

  // A roster node as the data exchange delivers it: action 1 creates, 3 modifies.
  void Publish(uint8_t aAction, uint16_t aUid, uint16_t aClientType, const std::string& aBindKey) {
    CTBPduRoster pdu(aUid, aClientType, 0, 0, 0, u"user", aBindKey, "");
    DeliverConfResource(engine, aAction, "/roster/" + offline_meeting::SeqID(aUid), CTBMemArchive::BytesOf(pdu));
  }

  RosterEvents sink;
  roster_meeting::RecordingRosterEngine engine;
};

// A telephone participant given another bind key leaves the computer participant it was bound to
// and is bound to the one of its new key.
TEST_F(CTBConfBusinessTelephoneTest, ATelephoneParticipantGivenAnotherBindKeyIsBoundToThatKeysComputer) {
  Publish(1, 30, kWindows, "K1");
  Publish(1, 32, kWindows, "K2");
  Publish(1, 31, kTelephone, "K1");
  ASSERT_EQ(engine.GetUserByUid(30)->pBindUser, engine.GetPstnUserByUid(31));
  sink.Take();

  Publish(3, 31, kTelephone, "K2");
  EXPECT_EQ((std::vector<std::string>{"bind 30 31 0", "left 31", "bind 32 31 1"}), sink.Take());
  EXPECT_EQ(nullptr, engine.GetUserByUid(30)->pBindUser);
  ASSERT_NE(nullptr, engine.GetPstnUserByUid(31));
  EXPECT_EQ(engine.GetUserByUid(32)->pBindUser, engine.GetPstnUserByUid(31));
  EXPECT_EQ("K2", engine.GetPstnUserByUid(31)->szPstnBindKey);
  // Bound, it is shown through its computer participant only.
  EXPECT_EQ(nullptr, engine.GetUserByUid(31));

  // The same key again changes no binding.
  Publish(3, 31, kTelephone, "K2");
  EXPECT_EQ(engine.GetUserByUid(32)->pBindUser, engine.GetPstnUserByUid(31));
  EXPECT_EQ(nullptr, engine.GetUserByUid(30)->pBindUser);
}

// The local user's own telephone call is bound only when he gives up VoIP for it; kept on VoIP,
// the call stays a participant of its own and is told so (message 33), and his audio stays on VoIP.
TEST_F(CTBConfBusinessTelephoneTest, TheLocalUsersCallIsBoundOnlyWhenHeGivesUpVoip) {
  struct Case {
    const char* name;
    bool useVoip;
    std::vector<std::string> events;
    std::vector<std::string> sent;
    int voipModeAfter;
  };
  const Case cases[] = {
      {"keeps VoIP", false, {"joined 31"}, {"msg 33 to 31"}, 1},
      // The local audio leaves VoIP for the telephone.
      {"gives up VoIP", true, {"bind 30 31 1"}, {"stop audio"}, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RosterEvents events;
    roster_meeting::RecordingRosterEngine meeting;
    meeting.SetSink(&events);
    offline_meeting::JoinWithoutNetwork(meeting, kMe, "k");
    meeting.GetMyUserInfo()->szPstnBindKey = "K1";
    static_cast<CConfCfg*>(meeting.GetConfCfg())->SetVoipMode(1);
    events.useVoip = c.useVoip;
    CTBPduRoster computer(30, kWindows, 0, 0, 0, u"user", "K1", "");
    DeliverConfResource(meeting, 1, "/roster/" + offline_meeting::SeqID(30), CTBMemArchive::BytesOf(computer));
    events.Take();
    meeting.Take();

    CTBPduRoster call(31, kTelephone, 0, 0, 0, u"user", "K1", "");
    DeliverConfResource(meeting, 1, "/roster/" + offline_meeting::SeqID(31), CTBMemArchive::BytesOf(call));
    EXPECT_EQ(c.events, events.Take());
    EXPECT_EQ(c.sent, meeting.Take());
    EXPECT_EQ(c.voipModeAfter, static_cast<CConfCfg*>(meeting.GetConfCfg())->GetVoipMode());
    EXPECT_EQ(c.useVoip, meeting.GetUserByUid(30)->pBindUser == meeting.GetPstnUserByUid(31));
    EXPECT_EQ(c.useVoip, meeting.GetUserByUid(31) == nullptr);
  }
}

// An instant-messaging client (type 9) joining under the local uid takes the identity over: the
// local meeting ends with 235. The same type under another uid is an ordinary participant.
TEST_F(CTBConfBusinessTelephoneTest, AnotherClientTakingOverTheLocalIdentityEndsTheMeetingWith235) {
  Publish(1, 40, 9, "");
  EXPECT_EQ(std::vector<std::string>{"joined 40"}, sink.Take());
  // The own node of the local client is no takeover.
  Publish(1, kMe, 3, "");
  EXPECT_TRUE(sink.Take().empty());
  ASSERT_NE(0u, engine.IsJoined());

  Publish(1, kMe, 9, "");
  EXPECT_EQ(std::vector<std::string>{"meeting left 235 0"}, sink.Take());
  EXPECT_EQ(0u, engine.IsJoined());
}

}  // namespace telephone_roster_test
