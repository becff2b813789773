/*
 * Runs ConfWebServiceModule against a ConferenceSiteService that answers on a local port. A
 * typical test builds its parameters as JSON, starts one module operation and turns the main queue
 * until the result block hands over a reader. It then checks both ends: the reader the client got
 * and the request or report the site recorded. Failure tests swap the site for scripted TCP peers
 * or canned bodies, and the last test hands an envelope to a separate XML parser. Each test runs
 * under a virtual clock, which the timeout test moves by hand.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "ZAVudeRIV/src/conf/core/confcontrol/webservice/BaseSOAP.h"
#include "ZAVudeRIV/src/conf/core/confcontrol/webservice/ConfWebServiceModule.h"
#include "oskit/foundation/Base64.h"
#include "oskit/foundation/JsonText.h"
#include "oskit/foundation/MainQueue.h"
#include "oskit/foundation/UserDefaults.h"
#include "oskit/foundation/VirtualClockScope.h"
#include "oskit/foundation/tests/ExternalTool.h"
#include "oskit/foundation/tests/TemporaryFolder.h"
#include "oskit/net/Reachability.h"
#include "platform/sdemp/tests/SdempLogSupport.h"
#include "servers/conference/ConferenceSiteService.h"
#include "servers/conference/ParticipantKey.h"
#include "testing/ScriptedTcpPeer.h"

namespace {

using oskit::MainQueue;

// The fixture adds a meeting under each id, then closes the second and locks the third, so the id
// alone steers a join to admission or to one of two refusals.
constexpr uint32_t kMeeting = 70001;
constexpr uint32_t kClosedMeeting = 70002;
constexpr uint32_t kLockedMeeting = 70003;
// Limits the wait in await: a result block that does not run in time fails an expectation there
// instead of hanging the whole test run.
constexpr auto kExchangeBound = std::chrono::seconds(30);

class ConfWebServiceModuleTest : public ::testing::Test {
 protected:
  // The meetings must be added before one is closed and another locked, since both calls name a
  // meeting by its id. A fatal failure in here skips the test body, so no test runs against a site
  // that did not start.
  void SetUp() override {
    ASSERT_TRUE(site.start());
    for (const uint32_t id : {kMeeting, kClosedMeeting, kLockedMeeting}) {
      MeetingSite::Meeting meeting;
      meeting.meetingId = id;
      meeting.servers = "127.0.0.1:1";
      // The secret follows from the id: 70001 gives "key70001", the value the key checks below
      // pass to ParticipantKey::Of.
      meeting.key = "key" + std::to_string(id);
      // The password holds two characters that XML must escape, so every admitted join also proves
      // that it reached the site intact.
      site.addMeeting(meeting, "p<&w");
    }
    site.closeMeeting(kClosedMeeting);
    site.lockMeeting(kLockedMeeting, true);
  }
  // The reachability object is shared by the whole process, so an injected status would reach the
  // next test. The queue is drained while the fixture's members still exist, because work left in
  // it may refer to them.
  void TearDown() override {
    oskit::Reachability::shared().injectStatus(std::nullopt);
    MainQueue::runUntilIdle();
  }

  // A complete set that the site admits. Tests change or remove single members, so a different
  // outcome can be put down to that change.
  Json::Value joinParams(const std::string& aUserName = "alice") const {
    Json::Value params;
    params["siteUrl"] = site.siteUrl();
    params["siteKey"] = "sk";
    params["sitePwd"] = "sp";
    params["userName"] = aUserName;
    // Holds a two-byte and a three-byte UTF-8 character, so the Base64 checks cover bytes outside
    // ASCII.
    params["userDisplayName"] = "Zo\xC3\xAB \xE5\xBC\xA0";
    params["meetingId"] = std::to_string(kMeeting);
    params["meetingPwd"] = "p<&w";
    return params;
  }

  // Runs the main queue until the operation's result block has run; the copy outlives the reader.
  template <class Reader, class Start>
  Reader await(Start aStart) {
    // Stays empty until the block runs, which makes it both the storage for the reader and the
    // condition that ends the wait.
    std::optional<Reader> outcome;
    EXPECT_TRUE(aStart([&](const Reader& aReader) { outcome = aReader; }));
    EXPECT_TRUE(MainQueue::runLoop().runUntil([&] { return outcome.has_value(); }, kExchangeBound));
    // After a timeout the failure is already recorded; the default reader lets the caller go on
    // without reading an empty optional.
    return outcome.value_or(Reader());
  }
  JoinConfReturn join(const Json::Value& aParams) {
    return await<JoinConfReturn>([&](auto aResult) { return module.joinConf_Result(aParams, aResult); });
  }
  BaseReturn reportConfLog(const std::string& aServiceUrl) {
    return await<BaseReturn>([&](auto aResult) {
      // The report test looks for these values again in the JSON the log service received. The
      // reason code is wider than 32 bits on purpose there.
      return module
          .reportConfLogWithSiteName_WithMeetingID_WithUserName_WithSequenceId_WithDN_WithAppID_WithHardware_WithSoftware_WithUserAction_WithReason_WithReasonCode_WithReasonInfo_Result(
              aServiceUrl, kMeeting, "alice", 3, "Alice", "sk", "pc", "Linux 6", 2, 3, 0x3000000C9,
              "connect failed", aResult);
    });
  }
  // Needs at least one recorded request, and throws if the latest one carried no option.
  std::string lastOption() const { return site.requests().back().parameters.at("option"); }

  // Declared first, so it is constructed before the site and the module and destroyed after both.
  oskit::VirtualClockScope virtualTime;
  ConferenceSiteService site{"sk", "sp"};
  ConfWebServiceModule module;
};

TEST_F(ConfWebServiceModuleTest, JoinAdmitsWithTheSiteConfigurationAndSendsWhatTheSiteReads) {
  const JoinConfReturn admitted = join(joinParams());
  // Fatal, because the checks below read fields that only an admitted join fills.
  ASSERT_EQ(admitted.errorCode(), 0) << admitted.errorMsg();
  const JoinInfo& info = admitted.joinConfo();
  EXPECT_EQ(info.meetingId, std::to_string(kMeeting));
  // The first user admitted to a meeting gets uid 1, and the key check below is made with that
  // same number.
  EXPECT_EQ(info.userSequenceId, "1");
  // The key is the participant's own, made from the meeting's secret and its uid.
  EXPECT_EQ(info.meetingKey, ParticipantKey::Of("key70001", 1));
  // The configuration text has to repeat the key of the separate field. The search is on raw text,
  // so even a space after the colon would fail it.
  EXPECT_NE(info.meetingConfig.find("\"meetingKey\":\"" + info.meetingKey + "\""), std::string::npos);
  EXPECT_EQ(info.siteKey, "sk");
  EXPECT_FALSE(info.isBystander);
  const auto configuration = oskit::JsonText::parse(info.meetingConfig);
  ASSERT_TRUE(configuration && configuration->isArray()) << info.meetingConfig;
  EXPECT_NE(info.meetingConfig.find("\"servIp\":\"127.0.0.1:1\""), std::string::npos);
  // The configuration tells the client where to send its reports; that must be the endpoint of
  // this site's own log service.
  EXPECT_NE(info.meetingConfig.find("\"logWsdl\":\"" + site.logService().endpoint() + "\""), std::string::npos);

  const ConferenceSiteService::Request request = site.requests().back();
  EXPECT_EQ(request.operation, "joinConference");
  // The display name travels as Base64, while the password travels as plain text that is only
  // escaped for XML and reads back unchanged.
  EXPECT_EQ(request.parameters.at("userDisplayName"), oskit::Base64::encode("Zo\xC3\xAB \xE5\xBC\xA0"));
  EXPECT_EQ(request.parameters.at("meetingPwd"), "p<&w");
  EXPECT_EQ(request.parameters.at("option"), "{\"clientType\":1}");
}

// Each case spoils one parameter of a join that would otherwise be admitted, so the code it gets
// belongs to that parameter.
TEST_F(ConfWebServiceModuleTest, SiteRefusalsArriveWithTheSiteCodes) {
  struct Case {
    const char* name;
    const char* key;
    Json::Value value;
    int32_t code;
  };
  // SetUp closed 70002 and locked 70003, and no meeting 123 was added.
  const Case cases[] = {
      {"wrong meeting password", "meetingPwd", "wrong", ConferenceSiteService::kIncorrectPassword},
      {"meeting over", "meetingId", std::to_string(kClosedMeeting), ConferenceSiteService::kMeetingOver},
      {"meeting locked", "meetingId", std::to_string(kLockedMeeting), ConferenceSiteService::kMeetingLocked},
      {"unknown meeting", "meetingId", "123", ConferenceSiteService::kMeetingNotExist},
      {"wrong site key", "siteKey", "other", ConferenceSiteService::kUserIdentityError},
      // A password that tries to close its element and add another stays one text.
      {"markup in the password", "meetingPwd", "x</meetingPwd><meetingPwd>p<&w",
       ConferenceSiteService::kIncorrectPassword},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Built anew for each case, so the value replaced in one does not carry over to the next.
    Json::Value params = joinParams();
    params[c.key] = c.value;
    const JoinConfReturn refused = join(params);
    EXPECT_EQ(refused.errorCode(), c.code);
    EXPECT_FALSE(refused.errorMsg().empty());
    EXPECT_TRUE(refused.joinConfo().meetingConfig.empty());
  }
  // Reads the last request, so the markup case has to stay last in the table. The site received
  // the whole string as one parameter.
  EXPECT_EQ(site.requests().back().parameters.at("meetingPwd"), "x</meetingPwd><meetingPwd>p<&w");
}

TEST_F(ConfWebServiceModuleTest, AUserAlreadyInTheMeetingIsRefusedUntilTheJoinIsForced) {
  ASSERT_EQ(join(joinParams()).errorCode(), 0);
  EXPECT_EQ(join(joinParams()).errorCode(), ConferenceSiteService::kUserAlreadyInMeeting);

  Json::Value forced = joinParams();
  // Shows two things at once: a forced join is admitted without the site credentials, and members
  // missing from the JSON are left out of the envelope.
  forced.removeMember("siteKey");
  forced.removeMember("sitePwd");
  forced["forceJoin"] = 1;
  const JoinConfReturn admitted = join(forced);
  EXPECT_EQ(admitted.errorCode(), 0);
  // Alice's first join took uid 1 and the refused one used up no number, so the forced join gets
  // 2.
  EXPECT_EQ(admitted.joinConfo().userSequenceId, "2");
  EXPECT_EQ(lastOption(), "{\"clientType\":1,\"forceJoin\":1}");
  EXPECT_EQ(site.requests().back().parameters.count("siteKey"), 0u) << "an absent parameter sends no element";
}

// The site numbers a meeting's attendees as they come and passes over the uids its servers hold
// (the media gateway's, 254): no participant is taken for a server. Each uid comes with a key of
// its own that no other uid's key is.
TEST_F(ConfWebServiceModuleTest, NoAttendeeGetsAServersUidAndEachGetsAKeyOfItsOwn) {
  // The set drops duplicates and the vector does not, so equal sizes at the end mean that no two
  // uids shared a key.
  std::set<std::string> keys;
  std::vector<uint32_t> uids;
  // 255 users are enough to pass the reserved uid and see the numbering go on behind it. Each has
  // a name of its own, because a second join under the same name would be refused.
  for (int user = 1; user <= 255; ++user) {
    const JoinConfReturn admitted = join(joinParams("user" + std::to_string(user)));
    ASSERT_EQ(admitted.errorCode(), 0) << admitted.errorMsg();
    const uint32_t uid = static_cast<uint32_t>(std::stoul(admitted.joinConfo().userSequenceId));
    EXPECT_EQ(admitted.joinConfo().meetingKey, ParticipantKey::Of("key70001", uid)) << uid;
    keys.insert(admitted.joinConfo().meetingKey);
    uids.push_back(uid);
  }
  EXPECT_EQ(std::count(uids.begin(), uids.end(), MeetingServerHost::kGatewayUid), 0);
  // The index is zero-based: the 253rd user still gets 253, the 254th skips to 255 and the 255th
  // gets 256.
  EXPECT_EQ(uids[252], 253u);
  EXPECT_EQ(uids[253], 255u);
  EXPECT_EQ(uids.back(), 256u);
  EXPECT_EQ(keys.size(), uids.size());
}

TEST_F(ConfWebServiceModuleTest, SiteUserCredentialsTravelOnlyForASiteUserWithAPassword) {
  struct Case {
    const char* name;
    Json::Value userType;  // null: absent
    std::optional<std::string> userPwd;
    std::string option;
  };
  // Type and password are sent together or not at all. Type 1 without a password sends neither,
  // and so does type 0 with one. A type given as the text "1" also counts as a site user and stays
  // text in the option.
  const Case cases[] = {
      {"site user with password", 1, "12", "{\"clientType\":1,\"userPwd\":\"12\",\"userType\":1}"},
      {"site user given as text", "1", "12", "{\"clientType\":1,\"userPwd\":\"12\",\"userType\":\"1\"}"},
      {"site user without password", 1, std::nullopt, "{\"clientType\":1}"},
      {"guest with password", 0, "12", "{\"clientType\":1}"},
  };
  // Gives each case a new user name; the site would refuse a user who is already in the meeting.
  int user = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Json::Value params = joinParams("user" + std::to_string(++user));
    if (!c.userType.isNull()) params["userType"] = c.userType;
    if (c.userPwd) params["userPwd"] = *c.userPwd;
    EXPECT_EQ(join(params).errorCode(), 0);
    EXPECT_EQ(lastOption(), c.option);
  }
}

TEST_F(ConfWebServiceModuleTest, ACreatedMeetingAdmitsItsCreatorAsHost) {
  Json::Value params = joinParams("host1");
  // The id is a result of creating the meeting, not an input to it.
  params.removeMember("meetingId");
  params["meetingTopic"] = "Plan \xE2\x80\x94 Q3";
  // A duration of zero must still appear in the option: it counts as given, not as absent.
  params["meetingDuration"] = 0;
  const CreateConfRetrun created =
      await<CreateConfRetrun>([&](auto aResult) { return module.createConf_Result(params, aResult); });
  ASSERT_EQ(created.errorCode(), 0) << created.errorMsg();
  ASSERT_FALSE(created.meetingId().empty());
  EXPECT_NE(created.meetingConfig().find(oskit::Base64::encode("Plan \xE2\x80\x94 Q3")), std::string::npos);
  const ConferenceSiteService::Request request = site.requests().back();
  EXPECT_EQ(request.operation, "createConference");
  EXPECT_EQ(request.parameters.at("meetingTopic"), oskit::Base64::encode("Plan \xE2\x80\x94 Q3"));
  EXPECT_EQ(request.parameters.at("option"), "{\"clientType\":1,\"meetingDuration\":0}");

  Json::Value joinCreated = joinParams("host1");
  joinCreated["meetingId"] = created.meetingId();
  // Creating a meeting does not count as being in it, or this join would be refused as a second
  // one by the same user.
  const JoinConfReturn admitted = join(joinCreated);
  ASSERT_EQ(admitted.errorCode(), 0);
  EXPECT_NE(admitted.joinConfo().meetingConfig.find("\"isUserHost\":\"1\""), std::string::npos);
  // The guest joins the fixture's meeting 70001, which it did not create. The flag is the text "0"
  // or "1", not a number.
  EXPECT_NE(join(joinParams("guest")).joinConfo().meetingConfig.find("\"isUserHost\":\"0\""), std::string::npos);
}

TEST_F(ConfWebServiceModuleTest, TransportFailuresAndBadAnswersGiveTheClientCodes) {
  testkit::ScriptedTcpPeer failingServer;
  // The peer answers only after the first byte of a request has come in, then closes the
  // connection. The script has to be complete before start().
  failingServer.readExactly(1).send(
      "HTTP/1.1 500 Internal Server Error\r\nContent-Length: 11\r\nConnection: close\r\n\r\n<r>fault</r>").close();
  failingServer.start();
  struct Case {
    const char* name;
    std::string siteUrl;
    bool networkDown;
    // Replaces the site's own answer. The cases without one use an address other than the site's.
    std::optional<std::string> siteBody;
    int32_t code;
  };
  const std::string unreachable = "127.0.0.1:" + std::to_string(testkit::ScriptedTcpPeer::unusedPort());
  // The first two cases share one address and differ only in the injected status, which separates
  // no network from an unreachable host. The oversized reply is well-formed, with 2 << 20 =
  // 2097152 characters between its tags, so its size is what fails it, not its syntax.
  const Case cases[] = {
      {"nobody listens", unreachable, false, std::nullopt, BaseReturn::kHostUnreachable},
      {"no network", unreachable, true, std::nullopt, BaseReturn::kNoNetwork},
      {"server error", "127.0.0.1:" + std::to_string(failingServer.port()), false, std::nullopt,
       BaseReturn::kTransportFailed},
      {"reply beyond the bound", site.siteUrl(), false, "<r>" + std::string(2u << 20, 'x') + "</r>",
       BaseReturn::kTransportFailed},
      {"not xml", site.siteUrl(), false, "<html>", BaseReturn::kXmlParseFail},
      {"empty reply", site.siteUrl(), false, "", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Set for every case, so the lost network of one case does not last into the next.
    oskit::Reachability::shared().injectStatus(c.networkDown ? oskit::Reachability::Status::NotReachable
                                                             : oskit::Reachability::Status::ReachableViaWiFi);
    site.answerWithBody(c.siteBody);
    Json::Value params = joinParams();
    params["siteUrl"] = c.siteUrl;
    const JoinConfReturn failed = join(params);
    EXPECT_EQ(failed.errorCode(), c.code);
    // An empty reply gives code 0 but leaves these fields empty, so 0 alone does not tell a caller
    // that the user was admitted.
    EXPECT_TRUE(failed.joinConfo().meetingConfig.empty());
    EXPECT_TRUE(failed.joinConfo().userSequenceId.empty());
  }
}

TEST_F(ConfWebServiceModuleTest, ASilentSiteTimesOutAfterTenSecondsAndARunningRequestSendsNoSecond) {
  testkit::ScriptedTcpPeer silent;
  // Takes one byte and then holds the connection open without answering, so only the client's own
  // timeout can end the request.
  silent.readExactly(1).waitForRelease().close();
  silent.start();
  auto request = BaseSOAP::create();
  request->setURL(ConfWebServiceModule::siteServiceUrl("127.0.0.1:" + std::to_string(silent.port())));
  request->setMethod("joinConference");
  // Counted by both blocks, so a late or doubled completion from either connect call would show.
  int completions = 0;
  std::optional<oskit::HttpResponse> outcome;
  ASSERT_TRUE(request->connect([&](const oskit::HttpResponse& aResponse) {
    ++completions;
    outcome = aResponse;
  }));
  EXPECT_FALSE(request->connect([&](const oskit::HttpResponse&) { ++completions; }));
  // The clock may move only once the request is really under way at the peer.
  ASSERT_TRUE(silent.waitForReceived(1));

  MainQueue::runUntilIdle();
  // One millisecond short of the limit nothing may have happened; the next one makes 10000 and
  // completes the request.
  MainQueue::advanceBy(9999);
  EXPECT_EQ(completions, 0);
  MainQueue::advanceBy(1);
  ASSERT_EQ(completions, 1);
  ASSERT_TRUE(outcome && outcome->error);
  // The transport error goes through two steps, first to the platform's code and then to the code
  // the client reports.
  EXPECT_EQ(ConfWebServiceModule::p_transError(ConfWebServiceModule::platformErrorCode(*outcome->error)),
            BaseReturn::kTimedOut);
  silent.release();
  // The refused second connect must not have opened a connection of its own.
  EXPECT_EQ(silent.acceptedConnections(), 1);
}

TEST_F(ConfWebServiceModuleTest, ReportsReachTheLogServiceWithTheKeyOfTheSetting) {
  const std::string endpoint = site.logService().endpoint();
  const BaseReturn bitrate = await<BaseReturn>([&](auto aResult) {
    return module
        .reportBitrateWithSiteName_WithMeetingID_WithUserName_WithDN_WithAppID_WithHardware_WithSoftware_WithUpBitrate_WithDownBitrate_WithScreenMode_WithAudioStatus_WithAudioReason_WithVideoStatus_WithVideoReason_Result(
            endpoint, kMeeting, "alice", "Alice <A&B>", "sk", "pc", "Linux 6", "120kbps", "0kb", 4, 1, 0, 2, 3,
            aResult);
  });
  EXPECT_EQ(bitrate.errorCode(), 0);
  EXPECT_EQ(reportConfLog(endpoint).errorCode(), 0);

  // The same module object takes up the new key with its next report, so the setting is not fixed
  // when the module is made.
  oskit::UserDefaults::standard()->setString(ConfWebServiceModule::kWebServiceApiKeySetting, "0123abcd");
  // An answer the module cannot read gives an error to the caller, yet the report itself has
  // arrived and is counted below.
  site.logService().answerWith("ok");
  EXPECT_EQ(reportConfLog(endpoint).errorCode(), BaseReturn::kReportUnreadable);
  // The standard defaults are shared between tests. The setting is removed before the fatal checks
  // below, which could leave the test early.
  oskit::UserDefaults::standard()->removeObjectForKey(ConfWebServiceModule::kWebServiceApiKeySetting);

  const auto reports = site.logService().reports();
  // In order of sending: the bitrate report, the log report, and the log report sent with the
  // changed key.
  ASSERT_EQ(reports.size(), 3u);
  EXPECT_EQ(reports[0].key, "7b1c0f93d2a85e46c0b9172fa36e5d08");
  EXPECT_EQ(reports[2].key, "0123abcd");
  EXPECT_EQ(reports[0].requestNo, "3003");
  const auto bitrateOption = oskit::JsonText::parse(reports[0].option);
  ASSERT_TRUE(bitrateOption) << reports[0].option;
  EXPECT_EQ((*bitrateOption)["meetingId"].asInt64(), kMeeting);
  EXPECT_EQ((*bitrateOption)["displayName"].asString(), "Alice <A&B>");
  EXPECT_EQ((*bitrateOption)["screenMode"].asInt(), 4);
  EXPECT_EQ((*bitrateOption)["videoReason"].asInt(), 3);
  EXPECT_EQ((*bitrateOption)["clientType"].asInt(), 2);
  EXPECT_EQ((*bitrateOption)["format"].asInt(), 0);
  const auto logOption = oskit::JsonText::parse(reports[1].option);
  ASSERT_TRUE(logOption) << reports[1].option;
  // Sent as text: 0x3000000C9 is 3 * 4294967296 + 201 = 12884902089, which a 32-bit number could
  // not hold.
  EXPECT_EQ((*logOption)["reasonCode"].asString(), "12884902089");
  EXPECT_EQ((*logOption)["sequenceId"].asInt(), 3);
  EXPECT_EQ((*logOption)["userAction"].asInt(), 2);

  const std::string log = LogText();
  // Proves that reports are logged at all; without it, the missing keys below would prove nothing.
  EXPECT_NE(log.find("json data:"), std::string::npos);
  EXPECT_EQ(log.find("7b1c0f93d2a85e46c0b9172fa36e5d08"), std::string::npos);
  EXPECT_EQ(log.find("0123abcd"), std::string::npos);
}

TEST_F(ConfWebServiceModuleTest, TheEnvelopeReadsAsSoap12InAnIndependentParser) {
  auto request = BaseSOAP::create();
  request->setURL("http://first/x");
  // The later address wins: the namespace in the parsed tree comes from this one and not from the
  // first.
  request->setURL(ConfWebServiceModule::siteServiceUrl("site.example:8080"));
  request->setMethod("joinConference");
  request->addElement_forKey("p<&w", "meetingPwd");
  // An empty value still makes an element, unlike a parameter that is absent.
  request->addElement_forKey("", "userName");
  TemporaryFolder folder;
  const std::string path = (folder.path / "envelope.xml").string();
  // The temporary stream is closed at the end of this statement, so the file is complete before
  // the parser opens it.
  std::ofstream(path) << request->envelope();
  // Prints each element in document order with its prefix resolved to the full namespace and its
  // text as a Python literal. That is why line breaks show up as a backslash and an n in the
  // expected tree.
  const std::string tree = ExternalTool::output(
      "python3 -c \"import sys,xml.etree.ElementTree as E\n"
      "r=E.parse(sys.argv[1]).getroot()\n"
      "for e in r.iter(): print(e.tag, repr(e.text or ''))\" " + path);
  const std::string service = "{http://site.example:8080/common/webService/service.php}";
  EXPECT_EQ(tree,
            "{http://www.w3.org/2003/05/soap-envelope}Envelope '\\n'\n"
            "{http://www.w3.org/2003/05/soap-envelope}Body '\\n'\n" +
                service + "joinConference '\\n'\n" + service + "meetingPwd 'p<&w'\n" + service + "userName ''\n");
}

}  // namespace
