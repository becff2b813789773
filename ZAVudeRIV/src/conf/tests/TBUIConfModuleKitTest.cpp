// The conference module kit: initialisation and the kits it makes, refusals, the join state
// machine over the loopback site, the engine's events, and the release of a meeting's resources
// exactly once on every way a meeting ends.
#include <gtest/gtest.h>
#include <httplib.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "ZAVudeRIV/src/conf/core/confcontrol/ConfContext.h"
#include "ZAVudeRIV/src/conf/core/confcontrol/ConfJoinContext.h"
#include "ZAVudeRIV/src/conf/core/confcontrol/ConfUsersContext.h"
#include "ZAVudeRIV/src/conf/core/confcontrol/ConferenceContext.h"
#include "ZAVudeRIV/src/conf/sdk/TBUIConfDelegate.h"
#include "ZAVudeRIV/src/conf/sdk/TBUIConfRoleDelegate.h"
#include "ZAVudeRIV/src/conf/sdk/TBUIConfTalkModeDelegate.h"
#include "ZAVudeRIV/src/conf/sdk/TBAudioModuleKit.h"
#include "ZAVudeRIV/src/conf/sdk/TBUIAudioDelegate.h"
#include "ZAVudeRIV/src/conf/sdk/TBUIVideoDelegate.h"
#include "ZAVudeRIV/src/conf/sdk/TBUIVideoModuleKit.h"
#include "ZAVudeRIV/src/conf/sdk/impl/TBUIAntModuleKitImpl.h"
#include "ZAVudeRIV/src/conf/sdk/impl/TBUIAntToolbarDelegate.h"
#include "ZAVudeRIV/src/conf/sdk/impl/TBUIAntToolbarModuleKitImpl.h"
#include "ZAVudeRIV/src/conf/sdk/impl/TBUIConfModuleKitImpl.h"
#include "ZAVudeRIV/src/conf/sdk/impl/TBUIConfUserlistModuleKitImpl.h"
#include "ZAVudeRIV/src/conf/tests/ConfKitDataExchange.h"
#include "oskit/device/AVAudioSession.h"
#include "oskit/device/CameraAccess.h"
#include "oskit/foundation/AppFolders.h"
#include "oskit/foundation/JsonText.h"
#include "oskit/foundation/LogCapture.h"
#include "oskit/foundation/NotificationCenter.h"
#include "oskit/foundation/RunLoop.h"
#include "oskit/foundation/VirtualClockScope.h"
#include "oskit/ui/UIApplication.h"
#include "servers/conference/ConferenceSiteService.h"

namespace {

// A reported code carries its origin in the upper 32 bits and the origin's own code in the lower
// 32. For example, kConfKitApp | 23 is 4294967296 + 23, and shifting it right by 32 gives 1 again.
constexpr int64_t kConfKitApp = int64_t{1} << 32;
constexpr int64_t kConfKitWebs = int64_t{2} << 32;
constexpr int64_t kConfKitSdemp = int64_t{3} << 32;

// One joined or left callback without its message text. The defaulted comparison lets a test
// compare the whole list of reports at once, which also catches a report too many.
struct ConfKitReport {
  int64_t code;
  bool rejoin;
  bool operator==(const ConfKitReport&) const = default;
};

// Fills three delegate roles with one object and keeps what it hears in separate lists, answering
// true throughout. The kit works with its plain address and forgets the conference delegate when a
// meeting is released, so tests that go on to another meeting set it again.
struct RecordingConfDelegate : TBUIConfDelegate, TBUIConfRoleDelegate, TBUIConfTalkModeDelegate {
  // The result code and the join command of each create; the message text is dropped.
  std::vector<std::pair<int64_t, std::string>> created;
  std::vector<std::string> infos;
  std::vector<ConfKitReport> joined;
  std::vector<ConfKitReport> left;
  std::vector<uint16_t> selves;
  std::vector<int> talkModes;
  std::vector<std::string> users;
  bool TbConfNotification_OnUserJoined(const std::shared_ptr<TBUserInfo>& aUser) override {
    users.push_back("joined " + aUser->name);
    return true;
  }
  bool TbConfNotification_OnUserUpdate(const std::shared_ptr<TBUserInfo>& aUser) override {
    users.push_back("updated " + aUser->name);
    return true;
  }
  bool TbConfNotification_OnUserLeft(const std::shared_ptr<TBUserInfo>& aUser) override {
    users.push_back("left " + aUser->name);
    return true;
  }
  bool TbConfNotification_OnMeetingCreatedErrorCode_WithErrorMsg_WithJoinCmd(int64_t aCode, const std::string&,
                                                                             const std::string& aCmd) override {
    created.emplace_back(aCode, aCmd);
    return true;
  }
  bool TbConfNotification_OnMeetingInfo(const std::string& aInfo) override {
    infos.push_back(aInfo);
    return true;
  }
  bool TbConfNotification_OnMeetingJoinedErrorCode_WithErrorMsg_WithReJoin(int64_t aCode, const std::string&,
                                                                           bool aReJoin) override {
    joined.push_back({aCode, aReJoin});
    return true;
  }
  bool TbConfNotification_OnMeetingLeftErrorCode_WithErrorMsg_WithReJoin(int64_t aCode, const std::string&,
                                                                         bool aReJoin) override {
    left.push_back({aCode, aReJoin});
    return true;
  }
  bool TbConfRole_OnRecvSelf(uint16_t aUid) override {
    selves.push_back(aUid);
    return true;
  }
  bool TbConfTalkMode_OnRecvTalkMode(int aMode) override {
    talkModes.push_back(aMode);
    return true;
  }
};

// Runs the kit against a real HTTP site on the loopback interface, while the engine's side is
// played by hand: tests call the TbConfSink_ methods as the engine would. Site replies arrive on
// the main run loop, so a test has to wait for them with waitFor().
class TBUIConfModuleKitTest : public ::testing::Test {
 protected:
  // Declared first, so it is there before the kit and outlasts it.
  ConfKitDataExchange dataExchange;
  static constexpr uint32_t kMeeting = 4200;
  using Kit = TBUIConfModuleKitImpl;

  void SetUp() override {
    ASSERT_TRUE(site.start());
    MeetingSite::Meeting meeting;
    meeting.meetingId = kMeeting;
    meeting.key = "meetingkey";
    meeting.servers = "127.0.0.1:1";
    meeting.topic = "Weekly";
    site.setMeetingTemplate(meeting);
    // The engine's data exchange is the process's: each meeting of a test has a number of its own.
    for (uint32_t id = kMeeting; id < kMeeting + 8; ++id) {
      // Registers 4200 to 4207, all with the password that joinCommand() sends. 4208 is left free,
      // and the classroom tests add it themselves.
      meeting.meetingId = id;
      site.addMeeting(meeting, "pw");
    }
    kit->setAppKey("sitekey");
    kit->setAppPwd("sitepwd");
  }

  void TearDown() override {
    // The kit goes first, while the site and the delegate still exist. The camera, audio session
    // and application objects are shared by the process, so a refused permission or a disabled
    // idle timer would otherwise carry over into the next test.
    kit.reset();
    oskit::device::CameraAccess::shared().reset();
    oskit::device::AVAudioSession::sharedInstance().setRecordPermission(
        oskit::device::AVAudioSession::RecordPermission::undetermined);
    oskit::ui::UIApplication::sharedApplication().reset();
  }

  // The module mask is put in as a bare JSON number, so "3" gives "module":3. An empty string
  // leaves the key out altogether, which is not the same as a mask of 0.
  std::string initCommand(const std::string& aModule = "") const {
    return R"({"sitename":")" + site.siteUrl() + "\"" + (aModule.empty() ? "" : ",\"module\":" + aModule) + "}";
  }

  static std::string joinCommand(const std::string& aUser, uint32_t aMeeting = kMeeting) {
    return R"({"meetingId":")" + std::to_string(aMeeting) + R"(","username":")" + aUser +
           R"(","displayname":"Ann","meetingPassword":"pw"})";
  }

  // Runs the main run loop until the condition holds and returns false after 20 seconds. Merely
  // sleeping would not do, because the replies are delivered by that loop.
  bool waitFor(const std::function<bool()>& aDone) {
    return oskit::RunLoop::main().runUntil(aDone, std::chrono::seconds(20));
  }

  // Initialised with every kit and joined at the site; the engine join has started (state 2).
  void joinThroughSite(uint32_t aMeeting = kMeeting) {
    // A failed ASSERT leaves this helper but not its caller, so callers wrap it in
    // ASSERT_NO_FATAL_FAILURE.
    ASSERT_EQ(kit->initModule(initCommand()), Kit::kDone);
    kit->setConfUIDelegate(&delegate);
    kit->setConfRoleDelegate(&delegate);
    kit->setConfTalkModeDelegate(&delegate);
    ASSERT_EQ(kit->joinConf(joinCommand("ann", aMeeting)), Kit::kDone);
    EXPECT_EQ(kit->joinConfStatus(), Kit::kWebJoining);
    // Also stops on a joined report, which at this stage means a refusal. The state check after it
    // then fails at once instead of after the full waiting time.
    ASSERT_TRUE(waitFor([&] { return !delegate.infos.empty() || !delegate.joined.empty(); }));
    ASSERT_EQ(kit->joinConfStatus(), Kit::kWebJoined);
  }

  size_t droppedReplies() const {
    // Counts replies the kit threw away by a phrase of its log line, so a change to that wording
    // must be made here too. releases() depends on its own phrase in the same way.
    const std::vector<std::string> lines = log.messages();
    return std::count_if(lines.begin(), lines.end(),
                         [](const std::string& line) { return line.find("reply for a meeting left") != std::string::npos; });
  }

  // The number of times a meeting's resources were released since the log was last cleared,
  // whichever kit did it.
  size_t releases() const {
    const std::vector<std::string> lines = log.messages();
    return std::count_if(lines.begin(), lines.end(),
                         [](const std::string& line) { return line.find("p_releaseResWithReason, confUnit") != std::string::npos; });
  }

  oskit::VirtualClockScope clock;
  // The same key and password are given to the kit in SetUp(); a site holding another key refuses
  // its requests.
  ConferenceSiteService site{"sitekey", "sitepwd"};
  std::shared_ptr<TBUIConfModuleKitImpl> kit = std::make_shared<TBUIConfModuleKitImpl>();
  RecordingConfDelegate delegate;
  oskit::LogCapture log;
};

TEST_F(TBUIConfModuleKitTest, TheModuleMaskDecidesWhichKitsExist) {
  struct Case {
    const char* module;
    bool audio, video, annotation, settings, toolbar;
  };
  // The columns are audio, video, annotation, settings and toolbar. Mask 3, bits 1 and 2, gives
  // audio and video; 32 gives video together with annotation; a missing mask gives all five.
  const Case cases[] = {
      {"3", true, true, false, false, false},
      {"0", false, false, false, false, false},
      {"", true, true, true, true, true},
      {"16", false, false, true, false, false},
      {"32", false, true, true, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.module);
    // A kit can be initialised once, so each mask needs a kit of its own.
    auto fresh = std::make_shared<TBUIConfModuleKitImpl>();
    ASSERT_EQ(fresh->initModule(initCommand(c.module)), Kit::kDone);
    // The user list does not depend on the mask: it is there even for 0.
    EXPECT_NE(fresh->confUserlistModuleKit(), nullptr);
    EXPECT_EQ(fresh->audioModuleKit() != nullptr, c.audio);
    EXPECT_EQ(fresh->videoUIModuleKit() != nullptr, c.video);
    EXPECT_EQ(fresh->antUIModuleKit() != nullptr, c.annotation);
    EXPECT_EQ(fresh->confSetModuleKit() != nullptr, c.settings);
    EXPECT_EQ(fresh->confToolBarModuleKit() != nullptr, c.toolbar);
  }
}

TEST_F(TBUIConfModuleKitTest, InitialisationIsOnceAndUnInitWaitsForAMeetingToEnd) {
  // Before initialisation there is nothing to undo, and the call is refused, just as it is the
  // second time at the end.
  EXPECT_EQ(kit->unInitModule(), Kit::kRefused);
  ASSERT_EQ(kit->initModule(initCommand()), Kit::kDone);
  EXPECT_EQ(kit->initModule(initCommand()), Kit::kRefused);
  EXPECT_FALSE(kit->isSafeMode());
  const TbJoinConfInfo& info = kit->confContext()->confJoinContext().tbjoinConfInfo();
  EXPECT_EQ(info.siteName, site.siteUrl());
  EXPECT_EQ(info.siteKey, "sitekey");
  // A meeting under way holds the kit until its resources are released.
  kit->setConfUIDelegate(&delegate);
  ASSERT_EQ(kit->joinConf(joinCommand("ann")), Kit::kDone);
  EXPECT_EQ(kit->unInitModule(), Kit::kRefused);
  // Leaving releases the meeting within the call, so the kit can be uninitialised right after it
  // without waiting for the site's answer.
  ASSERT_EQ(kit->leaveConf(false), Kit::kDone);
  EXPECT_EQ(kit->unInitModule(), Kit::kDone);
  EXPECT_EQ(kit->unInitModule(), Kit::kRefused);
}

// A create or join that was refused, by the kit or by the site, held nothing: the kit can be
// uninitialised and the next meeting initialises it again and is joined.
TEST_F(TBUIConfModuleKitTest, ARefusedCreateOrJoinLeavesTheKitFreeForTheNextMeeting) {
  // Each step leaves a refusal behind. The loop then uninitialises the kit, initialises it again
  // and joins, which works only if the refused attempt holds nothing.
  struct Case {
    const char* name;
    std::function<void()> refuse;
  };
  const Case cases[] = {
      {"right after initialisation", [] {}},
      {"no camera permission",
       [&] {
         oskit::device::CameraAccess::shared().setAuthorizationStatus(oskit::device::AVAuthorizationStatus::denied);
         EXPECT_EQ(kit->joinConf(joinCommand("ann")), Kit::kNoMediaAuthority);
         oskit::device::CameraAccess::shared().reset();
       }},
      {"an invalid join command", [&] { EXPECT_EQ(kit->joinConf(R"({"meetingId":"4200"})"), Kit::kInvalidCommand); }},
      {"an invalid create command", [&] { EXPECT_EQ(kit->createConf(R"({"username":"host"})"), Kit::kInvalidCommand); }},
      {"a create the site refuses",
       [&] {
         // With another key the site turns the request down. The command itself is in order, so
         // createConf() accepts it and the refusal arrives later as a created report with a code
         // other than 0. The key is put back for the join that follows.
         site.setSiteKey("another");
         ASSERT_EQ(kit->createConf(R"({"username":"h","displayname":"H","meetingPassword":"p","meetingTopic":"T"})"),
                   Kit::kDone);
         ASSERT_TRUE(waitFor([&] { return !delegate.created.empty(); }));
         EXPECT_NE(delegate.created[0].first, 0);
         site.setSiteKey("sitekey");
       }},
      {"a created meeting whose join is refused",
       [&] {
         ASSERT_EQ(kit->createConf(R"({"username":"h","displayname":"H","meetingPassword":"p","meetingTopic":"T"})"),
                   Kit::kDone);
         ASSERT_TRUE(waitFor([&] { return !delegate.created.empty(); }));
         ASSERT_EQ(delegate.created[0].first, 0);
         // The create has ended well and the kit is free again, but this join command lacks the
         // user name and the other fields.
         EXPECT_EQ(kit->joinConf(R"({"meetingId":"4200"})"), Kit::kInvalidCommand);
       }},
  };
  uint32_t meeting = kMeeting;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Emptied in place, so that a created report from an earlier case cannot end this case's wait.
    delegate = RecordingConfDelegate{};
    ASSERT_EQ(kit->initModule(initCommand()), Kit::kDone);
    kit->setConfUIDelegate(&delegate);
    c.refuse();
    ASSERT_EQ(kit->unInitModule(), Kit::kDone);
    ASSERT_EQ(kit->initModule(initCommand()), Kit::kDone);
    kit->setConfUIDelegate(&delegate);
    ASSERT_EQ(kit->joinConf(joinCommand("ann", meeting)), Kit::kDone);
    ASSERT_TRUE(waitFor([&] { return kit->joinConfStatus() == Kit::kWebJoined; }));
    ASSERT_EQ(kit->leaveConf(false), Kit::kDone);
    ASSERT_EQ(kit->unInitModule(), Kit::kDone);
    // A number of its own for each case; six of the eight registered meetings are used.
    ++meeting;
  }
}

TEST_F(TBUIConfModuleKitTest, RefusalsComeInTheirOrder) {
  // No camera permission is told before anything else, even before initialisation.
  oskit::device::CameraAccess::shared().setAuthorizationStatus(oskit::device::AVAuthorizationStatus::denied);
  EXPECT_EQ(kit->joinConf(joinCommand("ann")), Kit::kNoMediaAuthority);
  // An undecided camera permission does not refuse, so the refusal that follows comes from the
  // microphone alone.
  oskit::device::CameraAccess::shared().setAuthorizationStatus(oskit::device::AVAuthorizationStatus::notDetermined);
  oskit::device::AVAudioSession::sharedInstance().setRecordPermission(
      oskit::device::AVAudioSession::RecordPermission::denied);
  EXPECT_EQ(kit->joinConf(joinCommand("ann")), Kit::kNoMediaAuthority);
  oskit::device::AVAudioSession::sharedInstance().setRecordPermission(
      oskit::device::AVAudioSession::RecordPermission::undetermined);

  // With both permissions undecided, the next obstacle shows: the kit is not initialised. That
  // answer is kRefused, different from the one for a missing permission.
  EXPECT_EQ(kit->joinConf(joinCommand("ann")), Kit::kRefused);
  EXPECT_EQ(kit->createConf(joinCommand("ann")), Kit::kRefused);
  EXPECT_EQ(kit->reJoinConf(), Kit::kRefused);
  EXPECT_EQ(kit->leaveConf(false), Kit::kRefused);
  EXPECT_EQ(kit->setOption(R"({"talkMode":1})"), Kit::kRefused);

  ASSERT_EQ(kit->initModule(initCommand()), Kit::kDone);
  EXPECT_EQ(kit->reJoinConf(), Kit::kRefused);
  EXPECT_EQ(kit->leaveConf(false), Kit::kRefused);
  // Now initialised, the kit gets as far as reading the command, which lacks the user's names and
  // the password. The state stays idle, so a corrected command can follow.
  EXPECT_EQ(kit->joinConf(R"({"meetingId":"4200"})"), Kit::kInvalidCommand);
  EXPECT_EQ(kit->joinConfStatus(), Kit::kIdle);
}

TEST_F(TBUIConfModuleKitTest, CreateHoldsOffJoinsUntilItsResultAndAnswersAJoinCommand) {
  ASSERT_EQ(kit->initModule(initCommand()), Kit::kDone);
  kit->setConfUIDelegate(&delegate);
  ASSERT_EQ(kit->createConf(R"({"username":"host","displayname":"Host","meetingPassword":"pw2",)"
                            R"("meetingTopic":"Plans","meetingHostPwd":"hp"})"),
            Kit::kDone);
  // The pending create blocks this join and the second create, although joinConfStatus() has not
  // left kIdle. Whether a new meeting may start thus cannot be read from that state alone.
  EXPECT_EQ(kit->joinConf(joinCommand("ann")), Kit::kRefused);
  EXPECT_EQ(kit->createConf(R"({"username":"h","displayname":"H","meetingPassword":"p"})"), Kit::kRefused);
  ASSERT_TRUE(waitFor([&] { return !delegate.created.empty(); }));
  ASSERT_EQ(delegate.created[0].first, 0);
  // The command handed back is meant to be passed to joinConf(). It carries the new meeting's
  // number and both passwords, but not the create's own createconf_ fields.
  const Json::Value command = oskit::JsonText::parse(delegate.created[0].second).value();
  EXPECT_FALSE(command["meetingId"].asString().empty());
  EXPECT_EQ(command["meetingPassword"].asString(), "pw2");
  EXPECT_EQ(command["meetingHostPwd"].asString(), "hp");
  EXPECT_FALSE(command.isMember("createconf_displayname"));
  EXPECT_EQ(kit->joinConfStatus(), Kit::kIdle);
  // The create is over: a join is taken again.
  EXPECT_EQ(kit->joinConf(joinCommand("ann")), Kit::kDone);
}

TEST_F(TBUIConfModuleKitTest, SafeModeRefusesCreateAndAJoinReplyThatIsNotXml) {
  // Without the password the kit cannot sign in to the site itself and works in safe mode; leaving
  // out the key, as the next tests do, has the same effect.
  kit->setAppPwd(std::nullopt);
  ASSERT_EQ(kit->initModule(initCommand()), Kit::kDone);
  EXPECT_TRUE(kit->isSafeMode());
  EXPECT_EQ(kit->createConf(R"({"username":"h","displayname":"H","meetingPassword":"p"})"), Kit::kRefused);
  // In safe mode joinConf() takes the site's XML reply instead of a JSON command, and text that
  // does not parse is turned down before the state moves.
  EXPECT_EQ(kit->joinConf("<not a reply"), Kit::kInvalidCommand);
  EXPECT_EQ(kit->joinConfStatus(), Kit::kIdle);
}

// The site's join reply for an attendee of one of the site's meetings, as the site writes it.
std::string confKitSafeModeJoinReply(uint32_t aMeeting, const std::string& aDisplayName) {
  // A separate meeting table, not the running site's, writes the configuration. It uses the same
  // key and server as the fixture's meetings.
  MeetingSite meetings;
  MeetingSite::Meeting meeting;
  meeting.meetingId = aMeeting;
  meeting.key = "meetingkey";
  meeting.servers = "127.0.0.1:1";
  meetings.AddMeeting(meeting);
  MeetingSite::Attendee attendee;
  attendee.uid = 7;
  attendee.userName = "ann";
  attendee.displayName = aDisplayName;
  // Works character by character, so an ampersand it has just written is not escaped again.
  auto escaped = [](const std::string& aText) {
    std::string out;
    for (char c : aText) {
      out += c == '&' ? "&amp;" : c == '<' ? "&lt;" : c == '>' ? "&gt;" : c == '"' ? "&quot;" : std::string(1, c);
    }
    return out;
  };
  // The inner document that holds the result code, the meeting configuration and the user's
  // number.
  const std::string result = R"(<?xml version="1.0" encoding="utf-8"?>)"
                             "<joinConference><result>0</result><error></error><meetingConfig>" +
                             meetings.JoinConfiguration(aMeeting, attendee) +
                             "</meetingConfig><userSequenceId>7</userSequenceId><meetingId>" +
                             std::to_string(aMeeting) + "</meetingId><siteKey>sitekey</siteKey></joinConference>";
  // The inner document travels as text inside the SOAP return element, so its markup is escaped
  // once: <result> becomes &lt;result&gt;. A reader has to parse twice, first the envelope and
  // then its content.
  return R"(<?xml version="1.0" encoding="utf-8"?>)"
         R"(<soap:Envelope xmlns:soap="http://www.w3.org/2003/05/soap-envelope"><soap:Body>)"
         "<joinConferenceResponse><joinConferenceReturn>" +
         escaped(result) + "</joinConferenceReturn></joinConferenceResponse></soap:Body></soap:Envelope>";
}

// In safe mode the application hands over the site's join reply; the meeting is prepared as for a
// join through the site and the engine joins with the reply's configuration.
TEST_F(TBUIConfModuleKitTest, SafeModeJoinsTheEngineWithTheSitesReply) {
  kit->setAppKey(std::nullopt);
  ASSERT_EQ(kit->initModule(initCommand()), Kit::kDone);
  kit->setConfUIDelegate(&delegate);
  ASSERT_EQ(kit->joinConf(confKitSafeModeJoinReply(kMeeting + 5, "Ann")), Kit::kDone);
  // The reply is already at hand, so the state goes straight to the engine join, without passing
  // through the two web states.
  EXPECT_EQ(kit->joinConfStatus(), Kit::kEngineJoining);
  EXPECT_EQ(kit->confContext()->confJoinContext().tbjoinConfInfo().userDisplayName, "Ann");
  // From here to the end of the meeting the heartbeat must run and the screen must stay on, just
  // as after a join through the site.
  EXPECT_TRUE(kit->confContext()->confModule().isHeartbeatRunning());
  EXPECT_TRUE(oskit::ui::UIApplication::sharedApplication().isIdleTimerDisabled());
  kit->TbConfSink_OnMeetingJoined_WithRejoin(0, false);
  EXPECT_EQ(delegate.joined, (std::vector<ConfKitReport>{{0, false}}));
  EXPECT_EQ(kit->leaveConf(false), Kit::kDone);
  EXPECT_EQ(releases(), 1u);
  EXPECT_EQ(kit->unInitModule(), Kit::kDone);
}

// A reply without a display name cannot start the engine: the meeting ends at once instead of
// waiting for a joined event that never comes.
TEST_F(TBUIConfModuleKitTest, SafeModeJoinThatCannotStartEndsTheMeeting) {
  kit->setAppKey(std::nullopt);
  ASSERT_EQ(kit->initModule(initCommand()), Kit::kDone);
  kit->setConfUIDelegate(&delegate);
  ASSERT_EQ(kit->joinConf(confKitSafeModeJoinReply(kMeeting + 4, "")), Kit::kDone);
  // The report is there when joinConf() returns, with rejoin false. joinConf() itself still
  // answers kDone, so the failure shows in the callback and not in the return value.
  EXPECT_EQ(delegate.joined, (std::vector<ConfKitReport>{{kConfKitApp | 3, false}}));
  EXPECT_EQ(kit->joinConfStatus(), Kit::kIdle);
  EXPECT_EQ(releases(), 1u);
  EXPECT_EQ(kit->unInitModule(), Kit::kDone);
}

TEST_F(TBUIConfModuleKitTest, SiteJoinStartsTheEngineAndTheJoinedEventEntersTheMeetingWithItsOptions) {
  ASSERT_NO_FATAL_FAILURE(joinThroughSite());
  ASSERT_EQ(delegate.infos.size(), 1u);
  // The topic comes from the site's record of the meeting, not from the join command, which has
  // none.
  EXPECT_EQ(oskit::JsonText::parse(delegate.infos[0]).value()["meetingTopic"].asString(), "Weekly");
  EXPECT_EQ(delegate.selves.size(), 1u);
  EXPECT_TRUE(kit->confContext()->confModule().isHeartbeatRunning());
  EXPECT_TRUE(oskit::ui::UIApplication::sharedApplication().isIdleTimerDisabled());
  // There is no engine meeting yet to apply this to, so the kit keeps the option until the joined
  // event.
  EXPECT_EQ(kit->setOption(R"({"talkMode":1})"), Kit::kDone);

  kit->TbConfSink_OnMeetingJoined_WithRejoin(0, false);
  EXPECT_EQ(kit->joinConfStatus(), Kit::kInConf);
  EXPECT_EQ(delegate.joined, (std::vector<ConfKitReport>{{0, false}}));
  // The talk mode given before the meeting reached the engine, which announced it.
  EXPECT_EQ(delegate.talkModes, std::vector<int>{1});

  // The user leaves without closing: told at once, released once; the engine's late word is not.
  TBUIAudioDelegate audioScreen;
  kit->audioModuleKit()->setAudioUIDelgate(&audioScreen);
  // Leaving without closing the meeting does not wait for the engine, so the report, the idle
  // state and the release can be checked straight away. Code 23 with the application's origin is
  // what leaving reports.
  EXPECT_EQ(kit->leaveConf(false), Kit::kDone);
  EXPECT_EQ(delegate.left, (std::vector<ConfKitReport>{{kConfKitApp | 23, false}}));
  EXPECT_EQ(kit->joinConfStatus(), Kit::kIdle);
  // The engine's own left event comes when the kit is already idle. It must cause neither a second
  // report nor a second release.
  kit->TbConfSink_OnMeetingLeft_WithRejoin(40024, false);
  EXPECT_EQ(delegate.left.size(), 1u);
  EXPECT_EQ(releases(), 1u);
  EXPECT_EQ(kit->confUIDelegate(), nullptr);
  EXPECT_EQ(kit->audioModuleKit()->audioUIDelgate(), nullptr) << "the audio kit forgets the screen it told";
  EXPECT_FALSE(oskit::ui::UIApplication::sharedApplication().isIdleTimerDisabled());
  EXPECT_EQ(kit->unInitModule(), Kit::kDone);
  // The feature kits are gone once the kit is uninitialised, so pointers to them must not be kept
  // past that call; initialising again makes new ones.
  EXPECT_EQ(kit->audioModuleKit(), nullptr);
  EXPECT_EQ(kit->initModule(initCommand()), Kit::kDone);
}

// Notes the display names handed to the video area, to show which user events go beyond the
// conference delegate.
struct RecordingVideoArea : TBUIVideoDelegate {
  std::vector<std::string> users;
  void TBUIVideoDelegate_OnUserJoined_DisplayName(const std::shared_ptr<TBUserInfo>&, const std::string& aName) override {
    users.push_back("joined " + aName);
  }
  void TBUIVideoDelegate_OnUserLeft_DisplayName(const std::shared_ptr<TBUserInfo>&, const std::string& aName) override {
    users.push_back("left " + aName);
  }
};

struct RecordingAntToolbar : TBUIAntToolbarDelegate {
  std::vector<uint64_t> statuses;
  void TBUIAntToolbar_ToolbarStatus(uint64_t aStatus) override { statuses.push_back(aStatus); }
};

// In the meeting the engine's events reach the screen and the feature kits that show them.
TEST_F(TBUIConfModuleKitTest, EngineEventsReachTheScreenAndTheFeatureKits) {
  ASSERT_NO_FATAL_FAILURE(joinThroughSite());
  kit->TbConfSink_OnMeetingJoined_WithRejoin(0, false);

  delegate.users.clear();  // the own entry's updates
  RecordingVideoArea videoArea;
  kit->videoUIModuleKit()->setTbUIVideoDelegate(&videoArea);
  auto bob = std::make_shared<TBUserInfo>();
  bob->uid = 7;
  bob->name = "Bob";
  // The three calls play the engine in order: join, update, leave. The video area hears of the
  // join and the leave, while the update goes to the conference delegate alone.
  kit->TbConfSink_OnUserJoined(bob);
  kit->OnUserUpdate(bob);
  kit->TbConfSink_OnUserLeft_WithCloseConf(bob, false);
  EXPECT_EQ(delegate.users, (std::vector<std::string>{"joined Bob", "updated Bob", "left Bob"}));
  EXPECT_EQ(videoArea.users, (std::vector<std::string>{"joined Bob", "left Bob"}));
  // The video area is a local object that the kit knows by its address, so it is taken out as soon
  // as the checks are done.
  kit->videoUIModuleKit()->setTbUIVideoDelegate(nullptr);

  // The presenter turns to page 3 of whiteboard 9: the annotation kit follows.
  TBUIAntModuleKitImpl* annotation = kit->antUIModuleKit();
  ASSERT_NE(annotation, nullptr);
  TBSYNCINFO whiteboard{};
  whiteboard.nModuleType = 2;
  whiteboard.nDocId = 9;
  whiteboard.nPageId = 3;
  kit->TbConfSink_OnSyncInfoChanged_OldSyncInfo(whiteboard, TBSYNCINFO{});
  EXPECT_TRUE(annotation->isWhiteBoard());
  EXPECT_EQ(annotation->wbDocId(), 9);
  EXPECT_EQ(annotation->wbPageId(), 3);

  // A change of the right to annotate: the annotation toolbar is told at once what the engine holds.
  auto toolbar = std::make_shared<RecordingAntToolbar>();
  annotation->antToolbarUIModuleKit()->setAntToolbarDelegate(toolbar);
  // The arguments are the old and the new permission, so bit 0x4 is reported as withdrawn here.
  // The toolbar must nevertheless get what the engine holds now, which is why the expected status
  // is worked out from GetMyPermission() and not from the arguments.
  kit->TbConfSink_OnMyPermissionChangedOldPermission_NewPermission(0x4, 0);
  const bool mayAnnotate = (kit->confContext()->confModule().getConfBsl()->GetMyPermission() & 0x4) != 0;
  EXPECT_EQ(toolbar->statuses, std::vector<uint64_t>{mayAnnotate ? TBUIAntToolbarDelegate::kStatusMayAnnotate
                                                                 : TBUIAntToolbarDelegate::kStatusMayNotAnnotate});
  // Bit 0x4 is 0 both before and after, so the toolbar is not told again and the count stays at 1.
  kit->TbConfSink_OnMyPermissionChangedOldPermission_NewPermission(0, 0x1);  // not the right to annotate
  EXPECT_EQ(toolbar->statuses.size(), 1u);

  EXPECT_EQ(kit->leaveConf(false), Kit::kDone);
  EXPECT_EQ(kit->unInitModule(), Kit::kDone);
}

// Every way a meeting ends: what is reported, the state it ends in, and one release.
TEST_F(TBUIConfModuleKitTest, EveryEndReportsItsCodeAndReleasesOnce) {
  // The end step takes the kit as an argument because the loop makes a new one for each case. The
  // two lists are the complete reports expected, in order.
  struct Case {
    const char* name;
    std::function<void(TBUIConfModuleKitImpl&)> end;
    std::vector<ConfKitReport> joined;
    std::vector<ConfKitReport> left;
  };
  const std::vector<Case> cases = {
      {"engine join refused", [](Kit& k) { k.TbConfSink_OnMeetingJoined_WithRejoin(10001, false); },
       {{kConfKitSdemp | 10001, false}}, {}},
      {"kicked out",
       [](Kit& k) {
         k.TbConfSink_OnMeetingJoined_WithRejoin(0, false);
         k.TbConfSink_OnMyKickoutByHost();
       },
       {{0, false}}, {{kConfKitApp | 6, false}}},
      {"closed by the user",
       [](Kit& k) {
         k.TbConfSink_OnMeetingJoined_WithRejoin(0, false);
         // Closing for everyone waits for the engine: the state is kLeaving and a second close is
         // refused. When the engine's word comes, its 40024 is not passed on; the user is told 17
         // with the application's origin.
         EXPECT_EQ(k.leaveConf(true), Kit::kDone);
         EXPECT_EQ(k.joinConfStatus(), Kit::kLeaving);
         EXPECT_EQ(k.leaveConf(true), Kit::kRefused);
         k.TbConfSink_OnMeetingLeft_WithRejoin(40024, false);
       },
       {{0, false}}, {{kConfKitApp | 17, false}}},
      {"lost, then ended",
       [](Kit& k) {
         k.TbConfSink_OnMeetingJoined_WithRejoin(0, false);
         // A loss with rejoin true does not end the meeting: the state goes back to the engine
         // join, reJoinConf() is accepted and nothing is released. The second loss, with rejoin
         // false, ends it, and the single release belongs to that one.
         k.TbConfSink_OnMeetingLeft_WithRejoin(30001, true);
         EXPECT_EQ(k.joinConfStatus(), Kit::kEngineJoining);
         EXPECT_EQ(k.reJoinConf(), Kit::kDone);
         k.TbConfSink_OnMeetingLeft_WithRejoin(30002, false);
       },
       {{0, false}}, {{kConfKitSdemp | 30001, true}, {kConfKitSdemp | 30002, false}}},
      // The engine is not in these meetings: no word of a close will come from it.
      {"closed while the engine joins", [](Kit& k) { EXPECT_EQ(k.leaveConf(true), Kit::kDone); }, {},
       {{kConfKitApp | 23, false}}},
      {"closed after a failed engine join",
       [](Kit& k) {
         // The failure allows a rejoin, so the meeting stays open in the kit although the engine
         // is not in it. Closing then ends it within the call and reports 23, as a plain leave
         // does.
         k.TbConfSink_OnMeetingJoined_WithRejoin(201, true);
         EXPECT_EQ(k.leaveConf(true), Kit::kDone);
       },
       {{kConfKitSdemp | 201, true}}, {{kConfKitApp | 23, false}}},
      // The conference's servers went while the kit's own close waited for the engine: the close
      // is over, and the kit is free for the next meeting at once.
      {"lost while closing",
       [](Kit& k) {
         k.TbConfSink_OnMeetingJoined_WithRejoin(0, false);
         EXPECT_EQ(k.leaveConf(true), Kit::kDone);
         // The engine offers a rejoin, but the user was already closing, so the report says false
         // and the meeting ends. The code stays the engine's 201 instead of the 17 of an
         // undisturbed close.
         k.TbConfSink_OnMeetingLeft_WithRejoin(201, true);
       },
       {{0, false}}, {{kConfKitSdemp | 201, false}}},
      {"closed after the meeting was lost",
       [](Kit& k) {
         k.TbConfSink_OnMeetingJoined_WithRejoin(0, false);
         k.TbConfSink_OnMeetingLeft_WithRejoin(30001, true);
         // After the loss the engine is out of the meeting, so this close does not wait in
         // kLeaving. Two reports result: the loss with rejoin true, then the user's own leaving.
         EXPECT_EQ(k.leaveConf(true), Kit::kDone);
       },
       {{0, false}}, {{kConfKitSdemp | 30001, true}, {kConfKitApp | 23, false}}},
  };
  uint32_t meeting = kMeeting;
  // The eight cases use up the eight meetings registered in SetUp(); a ninth case needs one more
  // there.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    kit = std::make_shared<TBUIConfModuleKitImpl>();
    kit->setAppKey("sitekey");
    kit->setAppPwd("sitepwd");
    delegate = RecordingConfDelegate{};
    // The release count below is read from the log, so the lines of the previous case have to go
    // first.
    log.clear();
    ASSERT_NO_FATAL_FAILURE(joinThroughSite(meeting++));
    c.end(*kit);
    EXPECT_EQ(delegate.joined, c.joined);
    EXPECT_EQ(delegate.left, c.left);
    EXPECT_EQ(kit->joinConfStatus(), Kit::kIdle);
    EXPECT_EQ(releases(), 1u);
    EXPECT_EQ(kit->unInitModule(), Kit::kDone);
  }
}

TEST_F(TBUIConfModuleKitTest, SiteRefusalsDecideRejoinByTheirCode) {
  ASSERT_EQ(kit->initModule(initCommand()), Kit::kDone);
  kit->setConfUIDelegate(&delegate);
  // A closed meeting cannot be joined again.
  site.closeMeeting(kMeeting);
  ASSERT_EQ(kit->joinConf(joinCommand("bob")), Kit::kDone);
  ASSERT_TRUE(waitFor([&] { return !delegate.joined.empty(); }));
  EXPECT_EQ(delegate.joined, (std::vector<ConfKitReport>{{kConfKitWebs | 50011, false}}));
  EXPECT_EQ(kit->joinConfStatus(), Kit::kIdle);
  EXPECT_EQ(releases(), 1u);

  // An unreachable site may answer later: the join stays open and is repeated through the site.
  const uint16_t port = site.port();
  site.stop();
  // The release above made the kit forget its delegate. Assigning a fresh value on the next line
  // keeps the object's address, so the registration stays valid.
  kit->setConfUIDelegate(&delegate);
  delegate = RecordingConfDelegate{};
  ASSERT_EQ(kit->joinConf(joinCommand("bob", kMeeting + 1)), Kit::kDone);
  ASSERT_TRUE(waitFor([&] { return !delegate.joined.empty(); }));
  ASSERT_EQ(delegate.joined.size(), 1u);
  // Just the origin is compared, 2 for the site.
  EXPECT_EQ(delegate.joined[0].code >> 32, 2);
  EXPECT_TRUE(delegate.joined[0].rejoin);
  // The attempt is still open, unlike after the refusal above: the state has not gone back to idle
  // and the release count is still the 1 of the first join.
  EXPECT_EQ(kit->joinConfStatus(), Kit::kWebJoining);
  EXPECT_EQ(releases(), 1u);
  ASSERT_TRUE(site.start(port));
  // The engine was not reached last time, so the rejoin sends the stored join command to the site
  // again, and the meeting information arrives as after a first join.
  EXPECT_EQ(kit->reJoinConf(), Kit::kDone);
  ASSERT_TRUE(waitFor([&] { return !delegate.infos.empty(); }));
  EXPECT_EQ(kit->joinConfStatus(), Kit::kWebJoined);
}

TEST_F(TBUIConfModuleKitTest, LeavingBeforeTheEngineJoinReleasesAtOnceEvenWhenClosing) {
  ASSERT_EQ(kit->initModule(initCommand()), Kit::kDone);
  kit->setConfUIDelegate(&delegate);
  ASSERT_EQ(kit->joinConf(joinCommand("ann")), Kit::kDone);
  // Although the user asks to close the meeting, the engine has not joined, so there is nothing to
  // wait for: the report is 23 and the state is idle on return.
  EXPECT_EQ(kit->leaveConf(true), Kit::kDone);
  EXPECT_EQ(delegate.left, (std::vector<ConfKitReport>{{kConfKitApp | 23, false}}));
  EXPECT_EQ(kit->joinConfStatus(), Kit::kIdle);
  // The site's late answer finds the meeting left.
  ASSERT_TRUE(waitFor([&] { return droppedReplies() == 1; }));
  EXPECT_TRUE(delegate.infos.empty());
  EXPECT_TRUE(delegate.joined.empty());
  EXPECT_EQ(kit->unInitModule(), Kit::kDone);
  EXPECT_EQ(releases(), 1u);
}

// A site reply still on its way when the user leaves belongs to the meeting left: the next join,
// started before it arrives, hears only its own reply, whichever comes first.
TEST_F(TBUIConfModuleKitTest, AReplyToALeftJoinDoesNotAnswerTheNextJoin) {
  ASSERT_EQ(kit->initModule(initCommand()), Kit::kDone);
  kit->setConfUIDelegate(&delegate);
  // Closing the first meeting makes its reply a refusal. If that reply were taken for the second
  // join's, it would show up in the joined list, which must stay empty.
  site.closeMeeting(kMeeting);
  ASSERT_EQ(kit->joinConf(joinCommand("ann", kMeeting)), Kit::kDone);
  ASSERT_EQ(kit->leaveConf(false), Kit::kDone);
  kit->setConfUIDelegate(&delegate);
  ASSERT_EQ(kit->joinConf(joinCommand("ann", kMeeting + 1)), Kit::kDone);
  // Waits for both replies, the second join's information and the dropped first one, since either
  // may arrive first.
  ASSERT_TRUE(waitFor([&] { return !delegate.infos.empty() && droppedReplies() == 1; }));
  EXPECT_TRUE(delegate.joined.empty());
  EXPECT_EQ(delegate.left, (std::vector<ConfKitReport>{{kConfKitApp | 23, false}}));
  EXPECT_EQ(kit->joinConfStatus(), Kit::kWebJoined);
  // The join context must hold the second meeting, 4201, and not what the first join left there.
  EXPECT_EQ(kit->confContext()->confJoinContext().tbjoinConfInfo().meetingId, std::to_string(kMeeting + 1));
}

// A classroom's invited students come from the site's room list into the roster as invited
// placeholders, their names exactly as the site holds them.
TEST_F(TBUIConfModuleKitTest, AClassroomsInvitedStudentsReachTheRosterFromTheSite) {
  constexpr uint32_t kClassroom = kMeeting + 8;
  // Contains markup characters, both kinds of quotes and even a closing tag, so the name survives
  // only if the site escapes it and the kit undoes that exactly once.
  const std::string hostileName = "Cy <&> \"Co\" 'x' </displayName>";
  MeetingSite::Meeting classroom;
  classroom.meetingId = kClassroom;
  classroom.key = "meetingkey";
  classroom.servers = "127.0.0.1:1";
  classroom.invitedStudents = {{41, "s1", "Bo", 2}, {42, "s2", hostileName, 2}};
  site.addMeeting(classroom, "pw");

  ASSERT_NO_FATAL_FAILURE(joinThroughSite(kClassroom));
  EXPECT_EQ(kit->confContext()->confModule().eduGetRoomListUrl(),
            "http://" + site.siteUrl() + ConferenceSiteService::ROOM_LIST_PATH + "?meetingId=" +
                std::to_string(kClassroom));
  const ConfUsersContext& roster = kit->confUserlistModuleKit()->confUsersContext();
  // The list is fetched by a request of its own after the join, so it may arrive later than the
  // meeting information.
  ASSERT_TRUE(waitFor([&] { return roster.eduInviteStudents().size() == 2; }));
  const auto second = roster.confUserInfoByUserName("s2");
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(second->name, hostileName);
  // The number from the site's list, 42, is stored as the registration id, while uid stays 0
  // because an invited student has not joined yet. The invite flag marks the entry as such a
  // placeholder.
  EXPECT_EQ(second->nRegId, 42);
  EXPECT_EQ(second->byteInviteFlag, 1);
  EXPECT_EQ(second->uid, 0);
  ASSERT_NE(roster.confUserInfoByUserName("s1"), nullptr);
  EXPECT_EQ(roster.confUserInfoByUserName("s1")->name, "Bo");
  EXPECT_EQ(kit->leaveConf(false), Kit::kDone);
}

TEST_F(TBUIConfModuleKitTest, AMeetingWithoutAnInvitationListNamesNoneAndTheSiteListsNone) {
  ASSERT_NO_FATAL_FAILURE(joinThroughSite(kMeeting));
  // A bare scheme stands for "no list". The kit must recognise it and send no request, which the
  // site's record of requests confirms below.
  EXPECT_EQ(kit->confContext()->confModule().eduGetRoomListUrl(), "http://");
  EXPECT_EQ(kit->leaveConf(false), Kit::kDone);
  const auto requests = site.requests();
  EXPECT_TRUE(std::none_of(requests.begin(), requests.end(),
                           [](const ConferenceSiteService::Request& each) { return each.operation == "roomList"; }));

  MeetingSite::Meeting classroom;
  classroom.meetingId = kMeeting + 8;
  classroom.invitedStudents = {{41, "s1", "Bo", 2}};
  site.addMeeting(classroom, "pw");
  // The site is asked directly, without the kit, to check its answer to each form of the number.
  httplib::Client client("127.0.0.1", site.port());
  const std::string path = ConferenceSiteService::ROOM_LIST_PATH;
  struct Case {
    std::string query;
    int status;
  };
  const Case cases[] = {
      {"?meetingId=" + std::to_string(kMeeting + 8), 200},
      {"?meetingId=" + std::to_string(kMeeting), 404},  // held, but not a classroom with a list
      {"?meetingId=999", 404},
      {"", 404},
      {"?meetingId=", 404},
      {"?meetingId=-1", 404},
      {"?meetingId=" + std::to_string(kMeeting + 8) + "x", 404},
      // One past the 32-bit range must not wrap onto the classroom.
      {"?meetingId=" + std::to_string((uint64_t{1} << 32) + kMeeting + 8), 404},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.query);
    const auto reply = client.Get(path + c.query);
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->status, c.status);
    // The student's name may appear in the successful answer alone; a 404 must not carry the list
    // in its body.
    EXPECT_EQ(reply->body.find("s1") != std::string::npos, c.status == 200);
  }
}

TEST_F(TBUIConfModuleKitTest, BackgroundReachesTheKitsOnlyInTheMeeting) {
  ASSERT_NO_FATAL_FAILURE(joinThroughSite());
  oskit::NotificationCenter& center = oskit::NotificationCenter::defaultCenter();
  // The site join has logged a good deal, so the log is emptied to count what this one
  // notification causes.
  log.clear();
  center.post(oskit::ui::UIApplication::UIApplicationDidEnterBackgroundNotification);
  // The engine has not joined yet, so the notification ends in the conference kit after a single
  // line.
  EXPECT_EQ(log.messages().size(), 1u);
  kit->TbConfSink_OnMeetingJoined_WithRejoin(0, false);
  log.clear();
  center.post(oskit::ui::UIApplication::UIApplicationDidEnterBackgroundNotification);
  center.post(oskit::ui::UIApplication::UIApplicationWillEnterForegroundNotification);
  for (const std::string& line : log.messages()) EXPECT_EQ(line.find("not join conf"), std::string::npos) << line;
  kit->leaveConf(false);
  ASSERT_EQ(kit->unInitModule(), Kit::kDone);
  // Uninitialising logs lines of its own; after clearing them, an empty log shows that nothing is
  // still observing the notification.
  log.clear();
  // Released kits hear nothing more.
  center.post(oskit::ui::UIApplication::UIApplicationDidEnterBackgroundNotification);
  EXPECT_TRUE(log.messages().empty());
}

TEST_F(TBUIConfModuleKitTest, UnInitRemovesOnlyTheConferenceEntriesOfTheTemporaryFolder) {
  namespace fs = std::filesystem;
  const fs::path tmp = oskit::AppFolders::tmp();
  // A folder with content, so removing it has to work recursively.
  fs::create_directories(tmp / "PPTemp" / "1");
  const fs::path outside = oskit::AppFolders::home() / "outside.txt";
  std::ofstream(outside) << "x";
  // The first three names follow the conference's patterns, a number or numbers joined by
  // underscores with a picture's extension. The others come close but miss: 123.jpeg.part has a
  // further ending, and notes_1 begins with a word and has no extension.
  for (const char* name : {"123.jpeg", "2_1_3_0.png", "4_7_1_shape.jpg", "keep.txt", "123.jpeg.part", "notes_1"}) {
    std::ofstream(tmp / name) << "x";
  }
  // A link whose own name matches while its target lies outside the folder. The link must go and
  // the target must stay.
  fs::create_symlink(outside, tmp / "99.jpeg");
  ASSERT_NO_FATAL_FAILURE(joinThroughSite());
  kit->leaveConf(false);
  ASSERT_EQ(kit->unInitModule(), Kit::kDone);
  for (const char* gone : {"123.jpeg", "2_1_3_0.png", "4_7_1_shape.jpg", "PPTemp", "99.jpeg"}) {
    // symlink_status looks at the link itself. Following it would report "gone" if the target had
    // been deleted and the link left behind.
    EXPECT_FALSE(fs::exists(fs::symlink_status(tmp / gone))) << gone;
  }
  for (const char* kept : {"keep.txt", "123.jpeg.part", "notes_1"}) EXPECT_TRUE(fs::exists(tmp / kept)) << kept;
  EXPECT_TRUE(fs::exists(outside));
}

}  // namespace
