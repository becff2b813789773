// The join context: the create and join commands, the site's requests and replies over the
// loopback site, the meeting information and the join states.
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "ZAVudeRIV/src/conf/core/confcontrol/ConfConfigContext.h"
#include "ZAVudeRIV/src/conf/core/confcontrol/ConfContext.h"
#include "ZAVudeRIV/src/conf/core/confcontrol/ConfJoinContext.h"
#include "ZAVudeRIV/src/conf/core/confcontrol/ConferenceContext.h"
#include "ZAVudeRIV/src/conf/sdk/WebConfDelegate.h"
#include "oskit/foundation/AppFolders.h"
#include "oskit/foundation/Base64.h"
#include "oskit/foundation/JsonText.h"
#include "oskit/foundation/Localization.h"
#include "oskit/foundation/RunLoop.h"
#include "servers/conference/ConferenceSiteService.h"

namespace {

using Status = ConfJoinContext::JoinConfStatus;

// Any callback adds to one of the four lists, so answers() counts outcomes of whatever kind. A
// test can wait on that total without knowing in advance whether the site accepts or refuses, and
// an answer delivered twice shows up as a higher count.
struct RecordingWebConf : WebConfDelegate {
  std::vector<std::string> created;
  std::vector<int64_t> createFailures;
  std::vector<std::optional<std::string>> joined;
  std::vector<int64_t> joinFailures;
  void WebConf_OnMeetingCreatedSucess(const std::string& aMeetingId) override { created.push_back(aMeetingId); }
  void WebConf_OnMeetingCreatedFail(int64_t aCode) override { createFailures.push_back(aCode); }
  void WebConf_OnMeetingJoinSucess_ConfInfo(int64_t, const std::optional<std::string>& aInfo) override {
    joined.push_back(aInfo);
  }
  void WebConf_OnMeetingJoinFail(int64_t aCode) override { joinFailures.push_back(aCode); }
  size_t answers() const { return created.size() + createFailures.size() + joined.size() + joinFailures.size(); }
};

Json::Value joinContextJson(const std::string& aText) { return oskit::JsonText::parse(aText).value(); }

// The reference is bound from the registry while the fixture is built, so the registry must stay
// declared before it. The join context belongs to the registry and ends with it.
class ConfJoinContextTest : public ::testing::Test {
 protected:
  ConfContext registry;
  ConfJoinContext& join = registry.confJoinContext();
};

// Commands lacking several values pin the order of the checks. The third one has an empty userPwd
// and no username, and the answer is kMissingUserPwd, so the account password is checked before
// the name. With userType 0 no username is asked for, and with isJoin false no meetingId is. Text
// that does not parse behaves like a command without values, so a create stops at the username.
TEST_F(ConfJoinContextTest, CommandChecksRunInOrderAndAFailedCheckStoresNothing) {
  struct Case {
    const char* command;
    bool isJoin;
    int64_t expected;
  };
  const Case cases[] = {
      {R"({"username":"u","displayname":"d","meetingPassword":"p"})", true, ConfJoinContext::kMissingMeetingId},
      {R"({"meetingId":"","username":"u","displayname":"d","meetingPassword":"p"})", true,
       ConfJoinContext::kMissingMeetingId},
      {R"({"meetingId":"9","userType":1,"userPwd":"","displayname":"d","meetingPassword":"p"})", true,
       ConfJoinContext::kMissingUserPwd},
      {R"({"meetingId":"9","displayname":"d","meetingPassword":"p"})", true, ConfJoinContext::kMissingUserName},
      {R"({"meetingId":"9","userType":0,"meetingPassword":"p"})", true, ConfJoinContext::kMissingDisplayName},
      {R"({"meetingId":"9","userType":0,"displayname":"d"})", true, ConfJoinContext::kMissingMeetingPassword},
      {R"({"meetingId":"9","userType":0,"displayname":"d","meetingPassword":"p"})", true, 0},
      {R"({"displayname":"d","meetingPassword":"p"})", false, ConfJoinContext::kMissingUserName},
      {R"({"username":"u","meetingPassword":"p"})", false, ConfJoinContext::kMissingDisplayName},
      {"not json", false, ConfJoinContext::kMissingUserName},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    // A registry per case keeps values stored by an accepted command from filling the gaps of the
    // next one.
    ConfContext fresh;
    ConfJoinContext& context = fresh.confJoinContext();
    EXPECT_EQ(context.preWebJoinConf_JoinOrCreate(c.command, c.isJoin), c.expected);
    // Most refused commands do carry a password or a display name. Finding neither stored shows
    // that the values are taken over after the last check has passed, not one by one.
    if (c.expected != 0) {
      EXPECT_EQ(context.joinConfStatus(), Status::kNone);
      EXPECT_FALSE(context.tbjoinConfInfo().meetingPassword);
      EXPECT_FALSE(context.tbjoinConfInfo().userDisplayName);
    } else {
      EXPECT_EQ(context.joinConfStatus(), Status::kJoinAccepted);
    }
  }
}

// A guest is userType 0. Neither a user name nor the type itself goes into the request, while a
// string where a flag is expected ("1") and an unknown key ("surprise") do not make the command
// fail. The bitrate option lands in the configuration context of the same registry, which is why
// the test reads it there.
TEST_F(ConfJoinContextTest, GuestJoinRequestCarriesNoUserNameAndOptionsReachTheConfiguration) {
  ASSERT_EQ(join.preWebJoinConf_JoinOrCreate(R"({"meetingId":"77","userType":0,"displayname":"Guest",)"
                                             R"("meetingPassword":"pw","autoAdjustVideoBitrate":false,)"
                                             R"("showDisplayname":"1","surprise":"x"})",
                                             true),
            0);
  const Json::Value request = join.p_joinConfParams();
  EXPECT_FALSE(request.isMember("userName"));
  EXPECT_EQ(request["userDisplayName"].asString(), "Guest");
  EXPECT_EQ(request["meetingPwd"].asString(), "pw");
  EXPECT_EQ(request["meetingId"].asString(), "77");
  EXPECT_FALSE(request.isMember("userType"));
  EXPECT_FALSE(registry.confConfigContext().isAutoAdjustVideoBitrat());
}

// The account type and password travel together or not at all. The cases fit a reading of leading
// digits where zero means no account: "abc" and "0" give 0 and are held back, "12ab" gives 12 and
// is sent. The command itself is accepted in all three cases, so a dropped account is not reported
// as an error.
TEST_F(ConfJoinContextTest, UserAccountGoesWithTheRequestOnlyForANumericPassword) {
  struct Case {
    const char* userPwd;
    bool sent;
  };
  for (const Case& c : {Case{"abc", false}, Case{"12ab", true}, Case{"0", false}}) {
    SCOPED_TRACE(c.userPwd);
    ConfContext fresh;
    ConfJoinContext& context = fresh.confJoinContext();
    const std::string command = std::string(R"({"username":"u","displayname":"d","meetingPassword":"p",)") +
                                R"("userType":1,"userPwd":")" + c.userPwd + "\"}";
    ASSERT_EQ(context.preWebJoinConf_JoinOrCreate(command, false), 0);
    const Json::Value request = context.p_createConfParams();
    // Who creates it and the name the others see go with every request.
    EXPECT_EQ(request["userName"].asString(), "u");
    EXPECT_EQ(request["userDisplayName"].asString(), "d");
    EXPECT_EQ(request["meetingPwd"].asString(), "p");
    EXPECT_EQ(request.isMember("userType"), c.sent);
    EXPECT_EQ(request.isMember("userPwd"), c.sent);
    EXPECT_EQ(request["meetingDuration"].asInt(), 0);
    EXPECT_FALSE(request.isMember("meetingId"));
  }
}

// The default topic is a localized text, so the test supplies its own string table in a temporary
// resources folder. The reload has to follow the change of folder and language, because it is what
// brings the new table into use.
TEST_F(ConfJoinContextTest, CreateWithoutTopicOrWithAnEmptyOneTakesTheDefaultTopic) {
  const std::filesystem::path resources = oskit::AppFolders::home() / "conf-join-resources";
  std::filesystem::create_directories(resources / "en.lproj");
  std::ofstream(resources / "en.lproj" / "ZAVudeRIVBundle.json") << R"({"conference_detail_default_topic":"Meeting"})";
  oskit::AppFolders::setResourcesFolder(resources);
  oskit::Localization::setLanguage("en");
  oskit::Localization::reload();
  // The first fragment leaves the topic key out of the command, the second gives it as an empty
  // string; both must end in the default.
  for (const char* topic : {"", R"(,"meetingTopic":"")"}) {
    ConfContext fresh;
    ConfJoinContext& context = fresh.confJoinContext();
    ASSERT_EQ(context.preWebJoinConf_JoinOrCreate(
                  std::string(R"({"username":"u","displayname":"d","meetingPassword":"p")") + topic + "}", false),
              0);
    EXPECT_EQ(context.p_createConfParams()["meetingTopic"].asString(), "Meeting");
  }
  // The resources folder and the loaded strings are shared by the whole process, so they are put
  // back for the tests that run after this one.
  oskit::AppFolders::setResourcesFolder({});
  oskit::Localization::reload();
}

// The site sends its configuration as an array of small objects, and a later entry replaces an
// earlier one with the same key. Some keys are renamed on the way out: meetingReallyStartTime
// becomes meetingStartTime and meetingPwd becomes meetingPassword. The unknown key "other" is
// dropped, which leaves four members from six entries.
TEST_F(ConfJoinContextTest, MeetingInformationTakesTheLastValueOfEachKey) {
  const std::string topic = oskit::Base64::encode("Quarterly \xE2\x9C\x93");
  const std::string config = R"([{"meetingTopic":"bm8="},{"meetingId":"5"},{"meetingTopic":")" + topic +
                             R"("},{"meetingReallyStartTime":"2026-01-01 10:00"},{"meetingPwd":"x"},{"other":1}])";
  const Json::Value info = joinContextJson(ConfJoinContext::p_confInfo(config).value());
  EXPECT_EQ(info["meetingTopic"].asString(), "Quarterly \xE2\x9C\x93");
  EXPECT_EQ(info["meetingStartTime"].asString(), "2026-01-01 10:00");
  EXPECT_EQ(info["meetingId"].asString(), "5");
  EXPECT_EQ(info["meetingPassword"].asString(), "x");
  EXPECT_EQ(info.size(), 4u);

  // Malformed text yields no value at all, which a caller can tell from a configuration that
  // merely lacks keys.
  EXPECT_FALSE(ConfJoinContext::p_confInfo("[{"));
  // A topic that is not Base64 of UTF-8 text is shown as given; missing keys stay out.
  const Json::Value raw = joinContextJson(ConfJoinContext::p_confInfo(R"([{"meetingTopic":"%%%"}])").value());
  EXPECT_EQ(raw["meetingTopic"].asString(), "%%%");
  EXPECT_FALSE(raw.isMember("meetingId"));
}

// Rejoining is refused from kWebJoined and leaves the state alone; it becomes possible once the
// server join has failed.
TEST_F(ConfJoinContextTest, StateRulesOfRejoinFailuresAndLeave) {
  join.setJoinConfStatus(Status::kWebJoined);
  EXPECT_FALSE(join.reJoinConf());
  EXPECT_EQ(join.joinConfStatus(), Status::kWebJoined);

  EXPECT_TRUE(join.joinServerConfFail());
  EXPECT_EQ(join.joinConfStatus(), Status::kServerJoinFailed);
  EXPECT_TRUE(join.reJoinConf());
  EXPECT_EQ(join.joinConfStatus(), Status::kReJoining);

  // Leaving is final for these calls: failures that come in late and a rejoin all return false,
  // and the state stays kLeft instead of being overwritten.
  join.leaveConf();
  EXPECT_FALSE(join.joinWebConfFail());
  EXPECT_FALSE(join.joinServerConfFail());
  EXPECT_FALSE(join.reJoinConf());
  EXPECT_EQ(join.joinConfStatus(), Status::kLeft);
}

// Each step supplies just what the previous code complained about, so the codes show the order of
// the checks: state first (-5, although the meeting id is missing too), then meeting id (-2), then
// sequence id (-3), where an empty string counts as missing. The last call still fails with -4,
// and no refused call may leave the heartbeat running.
TEST_F(ConfJoinContextTest, EngineJoinChecksStateAndParametersBeforeStartingTheHeartbeat) {
  EXPECT_EQ(join.joinConfByService(), -5);
  join.setJoinConfStatus(Status::kWebJoined);
  EXPECT_EQ(join.joinConfByService(), -2);
  join.tbjoinConfInfo().meetingId = "5";
  join.tbjoinConfInfo().userSequenceId = "";
  EXPECT_EQ(join.joinConfByService(), -3);
  join.tbjoinConfInfo().userSequenceId = "3";
  EXPECT_EQ(join.joinConfByService(), -4);
  EXPECT_FALSE(registry.confModule().isHeartbeatRunning());
}

TEST_F(ConfJoinContextTest, DescriptionAndUnInitKeepSecretsOutAndSiteCredentialsIn) {
  ASSERT_EQ(join.preWebJoinConf_JoinOrCreate(R"({"meetingId":"5","username":"u","displayname":"d",)"
                                             R"("meetingPassword":"hunter2","userType":1,"userPwd":"4242"})",
                                             true),
            0);
  TbJoinConfInfo& info = join.tbjoinConfInfo();
  info.siteKey = "key";
  info.sitePwd = "sitesecret";
  // The site's configuration repeats the meeting password, so a description that printed the
  // configuration would give it away even with the password field left out.
  info.meetingConfig = R"([{"meetingPwd":"hunter2"}])";
  const std::string description = info.description();
  EXPECT_EQ(description.find("hunter2"), std::string::npos);
  EXPECT_EQ(description.find("4242"), std::string::npos);
  EXPECT_EQ(description.find("sitesecret"), std::string::npos);
  EXPECT_NE(description.find("meetingId=5"), std::string::npos);

  // The reset works in place, so the reference taken above stays usable. What belongs to the
  // meeting is cleared, while the site's key and password and the user's own password remain for
  // the next create or join.
  EXPECT_EQ(join.unInitConf(), 0);
  EXPECT_FALSE(info.meetingId);
  EXPECT_FALSE(info.meetingPassword);
  EXPECT_FALSE(info.meetingConfig);
  EXPECT_EQ(info.userType, 0);
  EXPECT_EQ(info.siteKey, "key");
  EXPECT_EQ(info.sitePwd, "sitesecret");
  EXPECT_EQ(info.userPwd, "4242");
}

// The site's replies, over the loopback site.
class ConfJoinContextSiteTest : public ConfJoinContextTest {
 protected:
  static constexpr uint32_t kMeeting = 4100;

  // The key and password given to the join context are the ones the loopback site was constructed
  // with. The meeting's server address is never connected to here, since these tests end at the
  // site's reply.
  void SetUp() override {
    ASSERT_TRUE(site.start());
    MeetingSite::Meeting meeting;
    meeting.meetingId = kMeeting;
    meeting.key = "meetingkey";
    meeting.servers = "127.0.0.1:1";
    meeting.topic = "Weekly";
    site.setMeetingTemplate(meeting);
    site.addMeeting(meeting, "pw");
    TbJoinConfInfo& info = join.tbjoinConfInfo();
    info.siteName = site.siteUrl();
    info.siteKey = "sitekey";
    info.sitePwd = "sitepwd";
    join.setWebConfDelegate(&web);
  }

  // Replies are delivered while the main run loop turns, so a test has to run it rather than
  // sleep. The count is cumulative since the recorder was last cleared, and false means that
  // twenty seconds passed first.
  bool waitForAnswers(size_t aCount) {
    return oskit::RunLoop::main().runUntil([&] { return web.answers() >= aCount; }, std::chrono::seconds(20));
  }

  // The two calls belong in this order: the first checks and stores the command, the second builds
  // the site request from what was stored. The meeting number is the text form of kMeeting.
  void joinAs(const std::string& aUser) {
    ASSERT_EQ(join.preWebJoinConf_JoinOrCreate(R"({"meetingId":"4100","username":")" + aUser +
                                                   R"(","displayname":"Ann","meetingPassword":"pw"})",
                                               true),
              0);
    join.createOrJoinConfWebService();
  }

  ConferenceSiteService site{"sitekey", "sitepwd"};
  RecordingWebConf web;
};

TEST_F(ConfJoinContextSiteTest, JoinSucceedsWithTheMeetingInformation) {
  joinAs("ann");
  // The state changes as soon as the request is issued; the run loop has not turned yet, so no
  // reply can have been handled.
  EXPECT_EQ(join.joinConfStatus(), Status::kJoining);
  ASSERT_TRUE(waitForAnswers(1));
  ASSERT_EQ(web.joined.size(), 1u);
  EXPECT_EQ(join.joinConfStatus(), Status::kWebJoined);
  // The sequence id comes from the site's reply, and joinConfByService refuses to start without
  // it.
  EXPECT_FALSE(join.tbjoinConfInfo().userSequenceId.value_or("").empty());
  const Json::Value info = joinContextJson(web.joined[0].value());
  EXPECT_EQ(info["meetingTopic"].asString(), "Weekly");
  EXPECT_EQ(info["meetingId"].asString(), "4100");
}

// The second join under the same name makes two requests: the plain one, and a repeat carrying
// forceJoin that the context sends by itself. With the first join that makes three at the site,
// yet the delegate hears a single success and no failure.
TEST_F(ConfJoinContextSiteTest, AUserAlreadyInTheMeetingIsJoinedByAForcedJoinAndToldOnce) {
  joinAs("ann");
  ASSERT_TRUE(waitForAnswers(1));
  // Assigning over the recorder clears its counts but keeps its address, which the join context
  // holds as its delegate.
  web = RecordingWebConf{};
  joinAs("ann");
  ASSERT_TRUE(waitForAnswers(1));
  // Runs whatever is still queued, so that a second answer would be counted before the checks
  // below.
  oskit::RunLoop::main().runUntilIdle();
  EXPECT_EQ(web.joined.size(), 1u);
  EXPECT_TRUE(web.joinFailures.empty());
  EXPECT_EQ(join.joinConfStatus(), Status::kWebJoined);
  const std::vector<ConferenceSiteService::Request> requests = site.requests();
  ASSERT_EQ(requests.size(), 3u);
  EXPECT_NE(requests[2].parameters.at("option").find("forceJoin"), std::string::npos);
  EXPECT_TRUE(requests[2].parameters.count("siteKey") == 0 || requests[2].parameters.at("siteKey").empty());
}

TEST_F(ConfJoinContextSiteTest, RefusalsReachTheDelegateWithTheSiteCode) {
  site.closeMeeting(kMeeting);
  joinAs("bob");
  ASSERT_TRUE(waitForAnswers(1));
  ASSERT_EQ(web.joinFailures.size(), 1u);
  EXPECT_EQ(web.joinFailures[0], ConferenceSiteService::kMeetingOver);
  EXPECT_EQ(join.joinConfStatus(), Status::kJoinRefused);
}

// The number reported to the delegate is also stored as the meeting id, so the context knows the
// meeting it has just created.
TEST_F(ConfJoinContextSiteTest, CreateAnswersTheNewMeetingNumber) {
  ASSERT_EQ(join.preWebJoinConf_JoinOrCreate(R"({"username":"host","displayname":"Host","meetingPassword":"pw",)"
                                             R"("meetingTopic":"Plans"})",
                                             false),
            0);
  join.createOrJoinConfWebService();
  EXPECT_EQ(join.joinConfStatus(), Status::kCreating);
  ASSERT_TRUE(waitForAnswers(1));
  ASSERT_EQ(web.created.size(), 1u);
  EXPECT_EQ(join.joinConfStatus(), Status::kCreated);
  EXPECT_EQ(join.tbjoinConfInfo().meetingId, web.created[0]);
}

// Two requests are left in flight, one whose context has left the meeting and one whose context is
// destroyed. Nothing can be waited for when the expected result is silence, so a third join acts
// as a barrier: once its answer is in, the earlier replies have been dealt with.
TEST_F(ConfJoinContextSiteTest, RepliesAfterLeavingOrAfterTheRegistryIsGoneChangeNothing) {
  joinAs("ann");
  join.leaveConf();
  // A second registry whose join context is released before its reply arrives.
  auto gone = std::make_unique<ConfContext>();
  ConfJoinContext& released = gone->confJoinContext();
  // Brings over the site's address and credentials; the command that follows sets the meeting and
  // user values.
  released.tbjoinConfInfo() = join.tbjoinConfInfo();
  released.setWebConfDelegate(&web);
  ASSERT_EQ(released.preWebJoinConf_JoinOrCreate(
                R"({"meetingId":"4100","username":"cy","displayname":"Cy","meetingPassword":"pw"})", true),
            0);
  released.createOrJoinConfWebService();
  // Destroying the registry right after sending makes the reply arrive for a context that no
  // longer exists.
  gone.reset();
  // A later join's answer comes after the two replies, which went out first on the same worker.
  ASSERT_TRUE(oskit::RunLoop::main().runUntil([&] { return site.requests().size() >= 2; }, std::chrono::seconds(20)));
  ConfContext barrierRegistry;
  ConfJoinContext& barrier = barrierRegistry.confJoinContext();
  RecordingWebConf barrierWeb;
  barrier.tbjoinConfInfo() = join.tbjoinConfInfo();
  barrier.setWebConfDelegate(&barrierWeb);
  ASSERT_EQ(barrier.preWebJoinConf_JoinOrCreate(
                R"({"meetingId":"4100","username":"dee","displayname":"Dee","meetingPassword":"pw"})", true),
            0);
  barrier.createOrJoinConfWebService();
  // Success or refusal would do equally well here, as the barrier matters for its timing and not
  // its outcome.
  ASSERT_TRUE(oskit::RunLoop::main().runUntil([&] { return barrierWeb.answers() == 1; }, std::chrono::seconds(20)));
  EXPECT_EQ(web.answers(), 0u);
  EXPECT_EQ(join.joinConfStatus(), Status::kLeft);
}

}  // namespace
