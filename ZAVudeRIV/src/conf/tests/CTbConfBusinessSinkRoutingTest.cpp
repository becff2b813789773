// Where the sink sends each engine event: the conference kit, the roster kit, back to the engines.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "ZAVudeRIV/src/conf/core/ant/engine/CTBAntBusiness.h"
#include "ZAVudeRIV/src/conf/core/ant/engine/IAntRoster.h"
#include "ZAVudeRIV/src/conf/core/sink/CTbConfBusinessSink.h"
#include "ZAVudeRIV/src/conf/engine/cfg/CConfCfg.h"
#include "ZAVudeRIV/src/conf/sdk/TBConfDelegate.h"
#include "ZAVudeRIV/src/conf/sdk/TBUserListDelegate.h"
#include "ZAVudeRIV/src/conf/tests/RecordingAntDataTree.h"
#include "ZAVudeRIV/src/conf/tests/RecordingConfBusiness.h"
#include "oskit/foundation/LogCapture.h"
#include "oskit/ui/UIImage.h"

namespace sink_routing_test {

using Lines = std::vector<std::string>;
using UserPtr = std::shared_ptr<TBUserInfo>;

// Gives "20:Zoë" for the fixture's user. The pointer is dereferenced unchecked, so a receiver that
// was handed a null user would crash the test and not merely fail it.
std::string Who(const UserPtr& aUser) { return std::to_string(aUser->uid) + ":" + aUser->name; }

// Every receiver writes into one list, so that the order across receivers shows too.
struct Journal {
  void operator()(std::string aLine) { lines.push_back(std::move(aLine)); }
  // Hands the lines over and leaves the list empty, so a check sees just what was written since
  // the last Take. Call it and drop the result to discard the lines of a test's preparation.
  Lines Take() { return std::exchange(lines, {}); }
  Lines lines;
};

// Stands in for the conference kit: a callback writes its arguments as one line starting with
// "conf", which the tests compare as text. It keeps a reference to the journal, so the journal
// must outlive it.
struct ConfReceiver : TBConfDelegate {
  explicit ConfReceiver(Journal& aJournal) : log(aJournal) {}
  void TbConfSink_OnMeetingJoined_WithRejoin(uint32_t aResult, bool aRejoin) override {
    log("conf joined " + std::to_string(aResult) + " " + std::to_string(aRejoin));
  }
  // Answers false on purpose of the comparison below: the "left" route expects true from the sink,
  // so the sink's answer is not simply the one given here.
  bool TbConfSink_OnMeetingLeft_WithRejoin(uint32_t aReason, bool aRejoin) override {
    log("conf left " + std::to_string(aReason) + " " + std::to_string(aRejoin));
    return false;
  }
  void TbConfSink_OnUserJoined(const UserPtr& aUser) override { log("conf userjoined " + Who(aUser)); }
  void TbConfSink_OnUserLeft_WithCloseConf(const UserPtr& aUser, bool aClose) override {
    log("conf userleft " + Who(aUser) + " " + std::to_string(aClose));
  }
  void OnUserUpdate(const UserPtr& aUser) override { log("conf update " + Who(aUser)); }
  void TbConfSink_OnMyKickoutByHost() override { log("conf kickout"); }
  void OnMyAudioEnabled() override { log("conf myaudio 1"); }
  void OnMyAudioDisabled() override { log("conf myaudio 0"); }
  // The line holds the device and then the channel: "conf myvideo 1 0 1" is enabled, device 0,
  // channel 1.
  void OnMyVideoEnabled_WithChanel(uint8_t aDev, int64_t aChannel) override {
    log("conf myvideo 1 " + std::to_string(aDev) + " " + std::to_string(aChannel));
  }
  void OnMyVideoDisabled_WithChanel(uint8_t aDev, int64_t aChannel) override {
    log("conf myvideo 0 " + std::to_string(aDev) + " " + std::to_string(aChannel));
  }
  void TbConfSink_OnMyStatusChangedWithOldStatus_NewStatus(uint64_t aOld, uint64_t aNew) override {
    log("conf mystatus " + std::to_string(aOld) + " " + std::to_string(aNew));
  }
  void TbConfSink_OnMyPermissionChangedOldPermission_NewPermission(uint64_t aOld, uint64_t aNew) override {
    log("conf mypermission " + std::to_string(aOld) + " " + std::to_string(aNew));
  }
  // The device type is left out of the line, here and in the other callbacks that leave that
  // parameter unnamed, so the expected lines say nothing about it.
  void OnMyVideoStatusChanged_Chanel_OldStatus_NewStatus(uint8_t, int64_t aChannel, uint64_t aOld,
                                                         uint64_t aNew) override {
    log("conf myvideostatus " + std::to_string(aChannel) + " " + std::to_string(aOld) + " " + std::to_string(aNew));
  }
  void OnUserVideoEnabled_DevType_WithChannel(const UserPtr& aUser, uint8_t, int64_t aChannel) override {
    log("conf uservideo 1 " + Who(aUser) + " " + std::to_string(aChannel));
  }
  void OnUserVideoDisabled_DevType_WithChannel_Left(const UserPtr& aUser, uint8_t, int64_t aChannel,
                                                    bool aLeft) override {
    log("conf uservideo 0 " + Who(aUser) + " " + std::to_string(aChannel) + " " + std::to_string(aLeft));
  }
  // The audio callbacks receive the engine's own user record and not the shared user info, so the
  // line carries the uid alone, as in "conf useraudio 1 20".
  void OnUserAudioEnabled(const CTBUserEx* aUser) override { log("conf useraudio 1 " + std::to_string(aUser->uid)); }
  void OnUserAudioDisabled_WithLeaveConf(const CTBUserEx* aUser, bool aLeave) override {
    log("conf useraudio 0 " + std::to_string(aUser->uid) + " " + std::to_string(aLeave));
  }
  void TbConfSink_OnRecvModifyHostWithOldUid_NewUid(uint16_t aOld, uint16_t aNew) override {
    log("conf host " + std::to_string(aOld) + " " + std::to_string(aNew));
  }
  // The channel is not part of the engine's event. The sink adds it from the roster's user info: 3
  // for user 40, and -1 for a uid the roster does not know.
  void TbConfSink_OnRecvModifyPresenterWithOldUid_NewUid_PrimaryChannelID(uint16_t aOld, uint16_t aNew,
                                                                         int64_t aChannel) override {
    log("conf presenter " + std::to_string(aOld) + " " + std::to_string(aNew) + " " + std::to_string(aChannel));
  }
  void OnRecvModifyGlobalControlWithOld_WithNew(uint64_t aOld, uint64_t aNew) override {
    log("conf control " + std::to_string(aOld) + " " + std::to_string(aNew));
  }
  void OnRecvConfSynchrChanged() override { log("conf synchr"); }
  // The new position is the first parameter, but the line puts the old one first so that it reads
  // as a move. The old side has module and page, the new side module, document and page: "2/1 ->
  // 4/7/1" would be page 1 of document 7 in module 4.
  void TbConfSink_OnSyncInfoChanged_OldSyncInfo(const TBSYNCINFO& aNew, const TBSYNCINFO& aOld) override {
    log("conf sync " + std::to_string(aOld.nModuleType) + "/" + std::to_string(aOld.nPageId) + " -> " +
        std::to_string(aNew.nModuleType) + "/" + std::to_string(aNew.nDocId) + "/" + std::to_string(aNew.nPageId));
  }
  Journal& log;
};

// Stands in for the roster kit, and has two parts to play: it writes "roster" lines for what it is
// told, and it answers the sink's questions about the local user and about others by uid. The uid
// 5 and name "me" set here are what the expected "5:me" lines show.
struct RosterReceiver : TBUserListDelegate {
  explicit RosterReceiver(Journal& aJournal) : log(aJournal) {
    // Both user objects already exist here, because the default member initialisers run before the
    // constructor's body.
    self->uid = 5;
    self->name = "me";
    known->uid = 40;
    known->nPrimaryChannelId = 3;
  }
  UserPtr selfUserInfo() override { return self; }
  // Knows uid 40 and no other, not even the local user's 5. That is why a presenter change to 5 is
  // expected with channel -1 further down.
  UserPtr confUserInfoByUid(uint16_t aUid) override { return aUid == known->uid ? known : nullptr; }
  void onRecvMyWeightChanged(uint64_t aWeight) override { log("roster myweight " + std::to_string(aWeight)); }
  void onRecvMyStatusChangedWithOldStatus_WithNewStatus_WithHandUpTimeStamp(uint64_t aOld, uint64_t aNew,
                                                                            uint64_t aStamp) override {
    log("roster mystatus " + std::to_string(aOld) + " " + std::to_string(aNew) + " @" + std::to_string(aStamp));
  }
  void onRecvMyPermissionChanged(uint64_t aPermission) override {
    log("roster mypermission " + std::to_string(aPermission));
  }
  void onRecvMyNickNameChanged_SortName(const std::string& aName, const std::string&) override {
    log("roster myname " + aName);
  }
  void onRecvMyVideoStatusChangedDeviceType_Channel_OldStatus_NewStatus(uint8_t, int64_t aChannel, uint64_t aOld,
                                                                       uint64_t aNew) override {
    log("roster myvideostatus " + std::to_string(aChannel) + " " + std::to_string(aOld) + " " + std::to_string(aNew));
  }
  void onMyMicDeviceInsert() override { log("roster mic 1"); }
  void onMyMicDeviceRemove() override { log("roster mic 0"); }
  void onMySpeakerDeviceInsert() override { log("roster speaker 1"); }
  void onMySpeakerDeviceRemove() override { log("roster speaker 0"); }
  void onMyVideoDeviceInsertDeviceType_Channel(uint8_t, int64_t aChannel) override {
    log("roster mycamera 1 " + std::to_string(aChannel));
  }
  void onMyVideoDeviceRemoveDeviceType_Channel(uint8_t, int64_t aChannel) override {
    log("roster mycamera 0 " + std::to_string(aChannel));
  }
  void onRecvModifyHost() override { log("roster host"); }
  void onRecvModifyPresenter() override { log("roster presenter"); }
  void onRecvUserJoin(const UserPtr& aUser) override { log("roster join " + Who(aUser)); }
  void onRecvUserLeft(const UserPtr& aUser) override { log("roster left " + Who(aUser)); }
  // No expected list holds a "selfleft" or "leftremove" line, so a sink that took one of these
  // callbacks for an ordinary leave would fail the comparison.
  void onRecvSelfLeft(const UserPtr& aUser) override { log("roster selfleft " + Who(aUser)); }
  void onRecvUserLeft_WithRemove(const UserPtr& aUser, bool) override { log("roster leftremove " + Who(aUser)); }
  void onRecvUserWeightChanged(const UserPtr& aUser) override { log("roster weight " + Who(aUser)); }
  // The current status is read from the user info and the old one from the argument. "4 was 0"
  // therefore also proves that the info handed over already carries the new status.
  void onRecvUserStatusChanged_WithOldStatus(const UserPtr& aUser, uint64_t aOld) override {
    log("roster status " + Who(aUser) + " " + std::to_string(aUser->status) + " was " + std::to_string(aOld));
  }
  void onRecvUserPermissionChanged(const UserPtr& aUser) override { log("roster permission " + Who(aUser)); }
  void onRecvUserNickNameChanged(const UserPtr& aUser) override { log("roster name " + Who(aUser)); }
  void onUserVideoStatusChanged_DeviceType_Channel_OldStatus_NewStatus(const UserPtr& aUser, uint8_t, int64_t aChannel,
                                                                      uint64_t, uint64_t) override {
    log("roster videostatus " + Who(aUser) + " " + std::to_string(aChannel));
  }
  void onUserAudioDeviceInsert(const UserPtr& aUser) override { log("roster mic 1 " + Who(aUser)); }
  void onUserAudioDeviceRemove(const UserPtr& aUser) override { log("roster mic 0 " + Who(aUser)); }
  void onUserVideoDeviceInsert_DeviceType_Channel(const UserPtr& aUser, uint8_t, int64_t aChannel) override {
    log("roster camera 1 " + Who(aUser) + " " + std::to_string(aChannel));
  }
  void onUserVideoDeviceRemove_DeviceType_Channel(const UserPtr& aUser, uint8_t, int64_t aChannel) override {
    log("roster camera 0 " + Who(aUser) + " " + std::to_string(aChannel));
  }
  Journal& log;
  UserPtr self = std::make_shared<TBUserInfo>();
  UserPtr known = std::make_shared<TBUserInfo>();
};

// The engine's calls go to the journal as well.
struct JournaledEngine : RecordingConfBusiness {
  explicit JournaledEngine(Journal& aJournal) : log(aJournal) {}
  // Written to the shared journal, so that a test can see the call's place between the roster line
  // and the conference line.
  int HandDown() override {
    log("engine HandDown");
    return 0;
  }
  Journal& log;
};

// Grants everything to any uid. A refusal in the annotation tests therefore comes from the
// presenter and permission the annotation engine was told of, and not from the roster.
struct AnyoneMayAnnotate : IAntRoster {
  bool IsPresenter(uint16_t) override { return true; }
  bool MayAnnotate(uint16_t) override { return true; }
};

// Wires one sink between a recording engine and two recording receivers. The receivers refer to
// the journal and the sink points to the receivers and the engine, so the members are declared in
// that order and destroyed in the reverse one. The annotation engine is left out until a test asks
// for it, because the sink must also work without one.
class CTbConfBusinessSinkRoutingTest : public ::testing::Test {
 protected:
  CTbConfBusinessSinkRoutingTest() {
    sink.setConfSink(&conf);
    sink.setUserListSink(&roster);
    user.SetUid(20);
    // A name beyond ASCII, given in UTF-16 and expected in the lines as UTF-8, so the routes check
    // the conversion too.
    user.SetName(u"Zoë");
    user.status = 0x4;
  }
  // Connects both directions: the annotation engine reports to the sink, and the sink passes
  // presenter, permission and position on to it. Its uid 5 is the one the roster gives for the
  // local user, so a change to presenter 5 makes the local user the presenter.
  void AttachAnnotation() {
    ant = std::make_unique<CTBAntBusiness>(std::make_unique<RecordingAntDataTree>(), 5, "me");
    ant->SetRoster(&antRoster);
    ant->SetSink(&sink);
    sink.setAntBusiness(ant.get());
  }

  Journal journal;
  ConfReceiver conf{journal};
  RosterReceiver roster{journal};
  JournaledEngine engine{journal};
  CTbConfBusinessSink sink{&engine};
  CTBUserEx user;
  AnyoneMayAnnotate antRoster;
  // Declared last, so it is destroyed before the sink and the roster it holds plain pointers to.
  std::unique_ptr<CTBAntBusiness> ant;
};

// Raises the events one route at a time and compares the whole list of lines, so a missing, extra
// or reordered call fails. The order is part of the contract: a change of the local user's own
// state reaches the roster kit before the conference kit, while a change of another user's state
// updates the conference kit first. Joining and leaving go to the roster first.
TEST_F(CTbConfBusinessSinkRoutingTest, EachEngineEventReachesItsReceiversInOrder) {
  // The status event carries no time for the raised hand; the sink takes it from the engine's own
  // user, which gives the "@9" in the "own status" route.
  engine.me.dwHandupTimestamp = 9;
  // A route may raise two events in a row, such as on and off; its expected list then holds the
  // lines of both.
  struct Route {
    const char* event;
    std::function<void(CTbConfBusinessSink&, CTBUserEx&)> raise;
    Lines expected;
  };
  // Numbers are written in decimal: the status 0x14 shows as 20 and the video status 0x420 as
  // 1056. An unchanged value is dropped for the own weight, status and permission, but an
  // unchanged own video status still reaches the conference kit, though not the roster kit.
  const std::vector<Route> routes = {
      {"join failed", [](auto& s, auto&) { s.TbConfSink_OnMeetingJoined(7, true); }, {"conf joined 7 1"}},
      {"left", [](auto& s, auto&) { EXPECT_TRUE(s.TbConfSink_OnMeetingLeft(3, false)); }, {"conf left 3 0"}},
      {"user joined", [](auto& s, auto& u) { s.TbConfSink_OnUserJoined(&u); },
       {"roster join 20:Zoë", "conf userjoined 20:Zoë"}},
      {"user left", [](auto& s, auto& u) { s.TbConfSink_OnUserLeft(&u, true); },
       {"roster left 20:Zoë", "conf userleft 20:Zoë 1"}},
      {"kicked out", [](auto& s, auto&) { s.TbConfSink_OnMyKickoutByHost(); }, {"conf kickout"}},
      {"own audio", [](auto& s, auto&) { s.OnMyAudioEnabled(); s.OnMyAudioDisabled(); },
       {"conf myaudio 1", "conf myaudio 0"}},
      {"own video", [](auto& s, auto&) { s.OnMyVideoEnabled(0, 1); s.OnMyVideoDisabled(0, 1); },
       {"conf myvideo 1 0 1", "conf myvideo 0 0 1"}},
      {"own microphone", [](auto& s, auto&) { s.OnMyMicDeviceInsert(); s.OnMyMicDeviceRemove(); },
       {"roster mic 1", "conf update 5:me", "roster mic 0", "conf update 5:me"}},
      {"own speaker", [](auto& s, auto&) { s.OnMySpeakerDeviceInsert(); s.OnMySpeakerDeviceRemove(); },
       {"roster speaker 1", "conf update 5:me", "roster speaker 0", "conf update 5:me"}},
      {"own camera", [](auto& s, auto&) { s.OnMyVideoDeviceInsert(0, 2); s.OnMyVideoDeviceRemove(0, 2); },
       {"roster mycamera 1 2", "conf update 5:me", "roster mycamera 0 2", "conf update 5:me"}},
      {"own weight", [](auto& s, auto&) { s.OnMyWeightChanged(3); }, {"roster myweight 3", "conf update 5:me"}},
      {"own weight unchanged", [](auto& s, auto&) { s.OnMyWeightChanged(0); }, {}},
      {"own status", [](auto& s, auto&) { s.TbConfSink_OnMyStatusChanged(0x10, 0x14); },
       {"roster mystatus 16 20 @9", "conf mystatus 16 20", "conf update 5:me"}},
      {"own status unchanged", [](auto& s, auto&) { s.TbConfSink_OnMyStatusChanged(0x10, 0x10); }, {}},
      {"own permission", [](auto& s, auto&) { s.TbConfSink_OnMyPermissionChanged(0, 4); },
       {"roster mypermission 4", "conf mypermission 0 4", "conf update 5:me"}},
      {"own permission unchanged", [](auto& s, auto&) { s.TbConfSink_OnMyPermissionChanged(4, 4); }, {}},
      {"own video status", [](auto& s, auto&) { s.OnMyVideoStatusChanged(0, 1, 0x20, 0x420); },
       {"roster myvideostatus 1 32 1056", "conf update 5:me", "conf myvideostatus 1 32 1056"}},
      {"own video status unchanged", [](auto& s, auto&) { s.OnMyVideoStatusChanged(0, 1, 0x20, 0x20); },
       {"conf myvideostatus 1 32 32"}},
      {"own name", [](auto& s, auto&) { s.TbConfSink_OnMyNickNameChanged("Ann"); },
       {"roster myname Ann", "conf update 5:me"}},
      {"user weight", [](auto& s, auto& u) { s.TbConfSink_OnUserWeightChanged(&u, 1); },
       {"conf update 20:Zoë", "roster weight 20:Zoë"}},
      {"user status", [](auto& s, auto& u) { s.TbConfSink_OnUserStatusChanged(&u, 0); },
       {"conf update 20:Zoë", "roster status 20:Zoë 4 was 0"}},
      {"user permission", [](auto& s, auto& u) { s.TbConfSink_OnUserPermissionChanged(&u, 0); },
       {"conf update 20:Zoë", "roster permission 20:Zoë"}},
      {"user name", [](auto& s, auto& u) { s.TbConfSink_OnUserNickNameChanged(&u); },
       {"conf update 20:Zoë", "roster name 20:Zoë"}},
      {"user video name", [](auto& s, auto& u) { s.TbConfSink_OnUserVideoNameChanged(&u, 2); },
       {"conf update 20:Zoë"}},
      {"user video status", [](auto& s, auto& u) { s.TbConfSink_OnUserVideoStatusChanged(&u, 0, 2, 0, 0x20); },
       {"conf update 20:Zoë", "roster videostatus 20:Zoë 2"}},
      {"user audio", [](auto& s, auto& u) { s.OnUserAudioEnabled(&u); s.OnUserAudioDisabled(&u, true); },
       {"conf useraudio 1 20", "conf useraudio 0 20 1"}},
      {"user video", [](auto& s, auto& u) { s.OnUserVideoEnabled(&u, 0, 2); s.OnUserVideoDisabled(&u, 0, 2, true); },
       {"conf uservideo 1 20:Zoë 2", "conf uservideo 0 20:Zoë 2 1"}},
      {"user microphone",
       [](auto& s, auto& u) { s.TbConfSink_OnUserAudioDeviceInsert(&u); s.TbConfSink_OnUserAudioDeviceRemove(&u); },
       {"conf update 20:Zoë", "roster mic 1 20:Zoë", "conf update 20:Zoë", "roster mic 0 20:Zoë"}},
      {"user camera",
       [](auto& s, auto& u) {
         // Device 0 and channel 2; the user camera lines name the channel alone.
         s.TbConfSink_OnUserVideoDeviceInsert(&u, 0, 2);
         s.TbConfSink_OnUserVideoDeviceRemove(&u, 0, 2);
       },
       {"conf update 20:Zoë", "roster camera 1 20:Zoë 2", "conf update 20:Zoë", "roster camera 0 20:Zoë 2"}},
      {"host changed", [](auto& s, auto&) { s.TbConfSink_OnRecvModifyHost(1, 20); }, {"roster host", "conf host 1 20"}},
      {"presenter changed to a known user", [](auto& s, auto&) { s.TbConfSink_OnRecvModifyPresenter(1, 40); },
       {"roster presenter", "conf presenter 1 40 3"}},
      {"presenter changed to an unknown user", [](auto& s, auto&) { s.TbConfSink_OnRecvModifyPresenter(40, 41); },
       {"roster presenter", "conf presenter 40 41 -1"}},
      {"global control", [](auto& s, auto&) { s.OnRecvModifyGlobalControl(0, 0x10); }, {"conf control 0 16"}},
      {"synchronisation", [](auto& s, auto&) { s.OnRecvConfSynchrChanged(); s.OnMyFollowStatusChanged(false, true); },
       {"conf synchr"}},
      {"null users", [](auto& s, auto&) { s.TbConfSink_OnUserJoined(nullptr); s.TbConfSink_OnUserLeft(nullptr, 0); },
       {}},
  };
  // All routes share one sink and one user, and run in the order of the table. Taking the journal
  // after a route keeps its lines out of the next comparison.
  for (const Route& route : routes) {
    route.raise(sink, user);
    EXPECT_EQ(journal.Take(), route.expected) << route.event;
  }

  // Without receivers every event is dropped quietly.
  sink.setConfSink(nullptr);
  sink.setUserListSink(nullptr);
  // The "left" route checks the sink's answer inside its own lambda, so this second pass also
  // proves that leaving still answers true when nobody is listening.
  for (const Route& route : routes) route.raise(sink, user);
  EXPECT_EQ(journal.Take(), Lines{});
}

// The flag tells that a join has succeeded once, not that a meeting is going on now: it is still
// set after leaving and after a failed rejoin. Code that needs to know whether the meeting is
// running cannot rely on it alone.
TEST_F(CTbConfBusinessSinkRoutingTest, OnlyASuccessfulJoinCountsAndItIsNotUndoneByLeaving) {
  // Must exist before the first join, or the messages checked at the end would not be captured.
  oskit::LogCapture log;
  sink.TbConfSink_OnMeetingJoined(12, false);
  EXPECT_FALSE(sink.isInConference());
  sink.TbConfSink_OnMeetingJoined(0, false);
  EXPECT_TRUE(sink.isInConference());
  sink.TbConfSink_OnMeetingLeft(0, true);
  // A rejoin that fails with 12 does not clear what the join with result 0 set.
  sink.TbConfSink_OnMeetingJoined(12, true);
  EXPECT_TRUE(sink.isInConference());
  const auto lines = log.messages();
  // The messages are searched for, not compared as a whole list, so other log lines in between do
  // no harm.
  EXPECT_NE(std::find(lines.begin(), lines.end(), "join failed. 12"), lines.end());
  EXPECT_NE(std::find(lines.begin(), lines.end(), "join succeed."), lines.end());
}

TEST_F(CTbConfBusinessSinkRoutingTest, BecomingHostOrPresenterLowersTheOwnHand) {
  // The event alone does not lower the hand: in the table of routes, where this flag is not set,
  // the same event gives no HandDown.
  engine.host = true;
  sink.TbConfSink_OnRecvModifyHost(1, 5);
  EXPECT_EQ(journal.Take(), (Lines{"roster host", "engine HandDown", "conf host 1 5"}));
  // Cleared so that the second HandDown can come from the presenter's role alone.
  engine.host = false;
  engine.presenter = true;
  sink.TbConfSink_OnRecvModifyPresenter(1, 5);
  EXPECT_EQ(journal.Take(), (Lines{"roster presenter", "engine HandDown", "conf presenter 1 5 -1"}));
}

// The two rights are separate: adding a whiteboard page is refused for want of the presenter's
// role, and clearing strokes for want of permission. Both are given and taken away through sink
// events alone, so the test fails if the sink stops forwarding either.
TEST_F(CTbConfBusinessSinkRoutingTest, TheAnnotationEngineIsKeptToldOfThePresenterAndTheRightToAnnotate) {
  AttachAnnotation();
  EXPECT_EQ(ant->AddWhiteboardPage(), CTBAntBusiness::kNeedPresenter);
  EXPECT_EQ(ant->ClearAllStroke(), CTBAntBusiness::kNoPermission);
  sink.TbConfSink_OnRecvModifyPresenter(0, 5);
  sink.TbConfSink_OnMyPermissionChanged(0, 0x4);
  EXPECT_EQ(ant->AddWhiteboardPage(), CTBAntBusiness::kOk);
  // Checks just that the permission is no longer the obstacle; whatever else the call may answer
  // is not this test's matter.
  EXPECT_NE(ant->ClearAllStroke(), CTBAntBusiness::kNoPermission);

  // The new permission is not empty but lacks 0x4, so it is this bit that carries the right and
  // not just any non-zero value.
  sink.TbConfSink_OnMyPermissionChanged(0x4, 0x1);
  sink.TbConfSink_OnRecvModifyPresenter(5, 6);
  EXPECT_EQ(ant->AddWhiteboardPage(), CTBAntBusiness::kNeedPresenter);
  EXPECT_EQ(ant->ClearAllStroke(), CTBAntBusiness::kNoPermission);
}

// The shown page the engine reports, as the annotation engine and the conference kit receive it.
TEST_F(CTbConfBusinessSinkRoutingTest, ASynchronisationPositionIsShownOnlyWhereTheDocumentExists) {
  TBSYNCINFO position;
  position.nModuleType = 2;
  position.nDocId = CTBAntBusiness::kWhiteboardDoc;
  position.nPageId = 1;
  // Without an annotation engine nothing is shown.
  sink.TbConfSink_OnSyncInfoChanged(&position);
  // The position is a valid one, and the conference kit is listening; it is the lack of an
  // annotation engine that keeps the line back.
  EXPECT_EQ(journal.Take(), Lines{});

  AttachAnnotation();
  // Set on the annotation engine directly, not through the sink. Both come before
  // AddWhiteboardPage, which refuses a local user who is not the presenter.
  ant->SetPresenter(5);
  ant->SetAntPermission(1);
  ASSERT_EQ(ant->AddWhiteboardPage(), CTBAntBusiness::kOk);
  // The document and page are read back from the engine and used in the expected lines, so the
  // cases do not depend on how it numbers them.
  const TBSYNCINFO whiteboard = ant->GetMySyncInfo();
  ASSERT_EQ(whiteboard.nModuleType, 2);
  // Drops whatever adding the page reported, so the first case starts from an empty journal.
  journal.Take();

  struct Case {
    const char* what;
    int8_t module;
    int32_t doc, page;
    Lines expected;
  };
  // One prefix serves all cases, because none of them leaves the whiteboard. The old side has no
  // document number, as the receiver does not write it.
  const std::string from = "conf sync 2/" + std::to_string(whiteboard.nPageId) + " -> ";
  // An unknown document gives no line at all. The last two cases do give one although the view
  // stays where it was, with the same place on both sides of the arrow: a position that resolves
  // is reported even if nothing moves.
  const std::vector<Case> cases = {
      {"an unknown document", 4, 9, 1, {}},
      {"an unknown scanner", 12, 3, 1, {}},
      // Away from the documents the view stays on the whiteboard shown last.
      {"the main frame", 1, 0, 0,
       {from + "2/" + std::to_string(whiteboard.nDocId) + "/" + std::to_string(whiteboard.nPageId)}},
      {"the whiteboard", 2, whiteboard.nDocId, whiteboard.nPageId,
       {from + "2/" + std::to_string(whiteboard.nDocId) + "/" + std::to_string(whiteboard.nPageId)}},
  };
  for (const Case& each : cases) {
    TBSYNCINFO info;
    info.nModuleType = each.module;
    info.nDocId = each.doc;
    info.nPageId = each.page;
    sink.TbConfSink_OnSyncInfoChanged(&info);
    EXPECT_EQ(journal.Take(), each.expected) << each.what;
    // Holds after the refused positions too, and keeps the starting point the same for the next
    // case.
    EXPECT_EQ(ant->GetMySyncInfo().nModuleType, 2) << each.what;
  }
  // A null position is ignored: no line is written and nothing is dereferenced.
  sink.TbConfSink_OnSyncInfoChanged(nullptr);
  EXPECT_EQ(journal.Take(), Lines{});
}

// A position may name a document with page 0. The sink must turn that into page 1 both in what it
// reports and in what the annotation engine shows, so the test checks the line and the engine
// separately.
TEST_F(CTbConfBusinessSinkRoutingTest, ASharedDocumentShownAtPageNoneIsShownAtItsFirstPage) {
  AttachAnnotation();
  const auto folder = std::filesystem::temp_directory_path() / "sink-routing-share";
  std::filesystem::create_directories(folder);
  CConfCfg cfg;
  // The permissions are a JSON text held as a string inside the outer JSON, hence the escaped
  // quotes. The configuration is parsed and handed over before the picture is shared.
  ASSERT_EQ(cfg.ParseCfgInfo(R"([{"Permissions":"[{\"ModuleName\":\"documentSharing\",\"value\":3}]"}])"), 0);
  ant->SetConfCfg(&cfg);
  ant->SetPresenter(5);
  ant->SetAntPermission(1);
  ant->SetLocalTempDirPath(folder.c_str());
  // Draws a plain 40 by 30 picture and encodes it, so the test needs no image file of its own. The
  // same size is given to SharePicture below.
  const auto jpeg = oskit::ui::UIImageJPEGRepresentation(
      *oskit::ui::UIImage::imageWithColor(oskit::ui::UIColor::redColor(), {40, 30}), 0.8);
  const auto picture = folder / "slide.jpg";
  // The stream is a temporary, so the file is flushed and closed at the end of this statement,
  // before SharePicture is given its path.
  std::ofstream(picture, std::ios::binary)
      .write(reinterpret_cast<const char*>(jpeg.data()), static_cast<std::streamsize>(jpeg.size()));
  ASSERT_EQ(ant->SharePicture(picture.c_str(), 40, 30), CTBAntBusiness::kOk);
  TBANTLIB_DOCINFO shared;
  // Nothing else has been shared in this test, so index 0 is the picture; its document number is
  // needed for the position below.
  ASSERT_EQ(ant->GetDocInfo(0, &shared), CTBAntBusiness::kOk);
  ASSERT_EQ(shared.nModuleType, 4);
  // Read after sharing, since sharing may itself move the view, and the expected line starts from
  // wherever it is now.
  const TBSYNCINFO before = ant->GetMySyncInfo();
  journal.Take();

  TBSYNCINFO position;
  position.nModuleType = 4;
  position.nDocId = shared.nDocId;
  // Page 0 is the value under test; the expected line ends in "/1".
  position.nPageId = 0;
  sink.TbConfSink_OnSyncInfoChanged(&position);
  EXPECT_EQ(journal.Take(), (Lines{"conf sync " + std::to_string(before.nModuleType) + "/" +
                                   std::to_string(before.nPageId) + " -> 4/" + std::to_string(shared.nDocId) + "/1"}));
  EXPECT_EQ(ant->GetMySyncInfo().nPageId, 1);
  std::filesystem::remove_all(folder);
}

// Here the calls go the other way, from the annotation engine into the sink. Without a conference
// engine, setting a position answers -1 and asking for one answers null, so a caller has to check
// the pointer before using it.
TEST_F(CTbConfBusinessSinkRoutingTest, TheAnnotationEnginesShownPageGoesThroughTheConferenceEngine) {
  TBSYNCINFO info;
  info.nModuleType = 2;
  // Built without an engine, unlike the fixture's sink.
  CTbConfBusinessSink detached;
  EXPECT_EQ(detached.TbAntSink_SetSyncInfo(info), -1);
  EXPECT_EQ(detached.TbAntSink_GetSyncInfo(), nullptr);
  // The scanner's video is asked of the engine before the video kit plays it.
  sink.TbAntSink_OnScanerVideoStartPlayVideo(20, 2);
  // This Take is the recording engine's own list and not the journal. The user 20 and channel 2 of
  // the event are passed on unchanged as the first two values of the request.
  EXPECT_EQ(engine.Take(), Lines{"SubscribeUserVideo 20 2 5"});
}

}  // namespace sink_routing_test
