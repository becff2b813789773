// The bitrate reports and the conference log of one meeting, sent to the loopback log service over
// real sockets. The service answers each report; the test waits for the replies on the main queue
// before it moves the virtual clock, so no transfer is timed out by it.
#include "ZAVudeRIV/src/conf/core/confcontrol/ReportBitrateModule.h"

#include <gtest/gtest.h>
#include <json/value.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ZAVudeRIV/src/conf/core/confcontrol/ConfErrorMsgModule.h"
#include "ZAVudeRIV/src/conf/core/confcontrol/helpers/TBDevice.h"
#include "ZAVudeRIV/src/conf/core/confcontrol/webservice/ConfWebServiceModule.h"
#include "oskit/device/UIDevice.h"
#include "oskit/foundation/JsonText.h"
#include "oskit/foundation/LogCapture.h"
#include "oskit/foundation/MainQueue.h"
#include "oskit/foundation/UserDefaults.h"
#include "oskit/foundation/VirtualClockScope.h"
#include "servers/conflog/ConfLogServer.h"

namespace report_bitrate_test {

constexpr std::chrono::milliseconds kReplyBound{10000};
// The delay from a successful join to the first bitrate report. The first test pins it from both
// sides: nothing at 9999 ms, one report at 10000 ms.
constexpr int64_t kFirstReportMillis = 10000;

// Tests observe the module from two sides: the server holds what was sent, and the captured log
// shows when the answer has been handled. Waiting on the log rather than on the server ensures
// that the reply is processed before the clock moves or the module is destroyed.
class ReportBitrateModuleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Settings live in memory for one test, so a key stored by one test cannot reach the next.
    oskit::UserDefaults::setStandard(oskit::UserDefaults::inMemory());
    oskit::device::UIDevice::currentDevice().setSystemName("PhoneOS");
    oskit::device::UIDevice::currentDevice().setSystemVersion("9.3");
    reports = std::make_unique<ReportBitrateModule>(&webService);
    // The server must be running before its endpoint is passed to setWsdl() below; if it cannot
    // start, the test ends here.
    ASSERT_TRUE(server.start());
    server.answerWith(R"({"result":0,"error":""})");
    reports->initModule();
    reports->setAppId("app-key-1");
    reports->setMeetingId("80123");
    reports->setUserName("ann");
    reports->setDisplayName("Ann Lee");
    reports->setSequenceId(77);
    reports->setWsdl(server.endpoint());
  }
  void TearDown() override {
    // The module goes first, while the web service it points to and the device and settings set up
    // for it are still in place.
    reports.reset();
    oskit::device::UIDevice::currentDevice().reset();
    oskit::UserDefaults::setStandard(nullptr);
  }

  // Every send ends in one reply line on the main queue, success or not.
  size_t replies() const {
    size_t count = 0;
    for (const std::string& message : log.messages()) {
      // The spelling "sucess" must match the logged text exactly. A line counts once even if it
      // holds both texts.
      if (message.find("sucess") != std::string::npos || message.find("fail,result") != std::string::npos) ++count;
    }
    return count;
  }
  void awaitReplies(size_t aCount) {
    // ASSERT_TRUE returns only from this helper, so after a time-out the test is marked failed but
    // its caller carries on.
    ASSERT_TRUE(oskit::MainQueue::runLoop().runUntil([&] { return replies() >= aCount; }, kReplyBound))
        << replies() << " of " << aCount << " replies";
  }
  // Does what is given and waits for the one report it must send.
  void sendsOne(const std::function<void()>& aAction) {
    // The count is taken before the action, so a reply that arrives while the action runs is still
    // seen as new. The wait asks for at least one more reply; tests that need an exact number also
    // check the size of the server's list.
    const size_t before = replies();
    aAction();
    awaitReplies(before + 1);
  }
  std::vector<Json::Value> options() const {
    std::vector<Json::Value> sent;
    for (const ConfLogReport& report : server.reports()) {
      // A report whose option text does not parse becomes a null value instead of being dropped,
      // so positions still match the server's list.
      sent.push_back(oskit::JsonText::parse(report.option).value_or(Json::Value()));
    }
    return sent;
  }
  Json::Value lastOption() const {
    const auto sent = options();
    // With nothing sent this is a null value, whose fields read as null, so comparisons with
    // expected values fail instead of crashing.
    return sent.empty() ? Json::Value() : sent.back();
  }
  // Two replies are consumed: the entry log sent by the join, then the first bitrate report when
  // the delay has passed. From then on a change is sent at once, which the table test relies on.
  void joinAndStartReports() {
    sendsOne([&] { reports->TbConfSink_OnMeetingJoined_WithRejoin(0, false); });
    sendsOne([&] { oskit::MainQueue::advanceBy(kFirstReportMillis); });
  }

  oskit::VirtualClockScope clock;
  oskit::LogCapture log;
  ConfLogServer server;
  ConfWebServiceModule webService;
  // Declared after `webService`, whose address it holds, so it would be destroyed first even
  // without TearDown.
  std::unique_ptr<ReportBitrateModule> reports;
};

TEST_F(ReportBitrateModuleTest, JoinLogsTheEntryBitrateReportsFollowTenSecondsLaterAndLeaveLogsTheReason) {
  sendsOne([&] { reports->TbConfSink_OnMeetingJoined_WithRejoin(0, false); });
  const Json::Value joined = lastOption();
  // Log entries carry a userAction, 1 for joining and 2 for leaving. Bitrate reports have no such
  // field, which is how the tests tell the two apart.
  EXPECT_EQ(joined["userAction"], 1);
  EXPECT_EQ(joined["reason"], 0);
  EXPECT_EQ(joined["reasonCode"], "0");
  EXPECT_EQ(joined["reasonInfo"], "");
  EXPECT_EQ(joined["meetingId"], 80123);
  EXPECT_EQ(joined["sequenceId"], 77);
  EXPECT_EQ(joined["userName"], "ann");
  EXPECT_EQ(joined["displayName"], "Ann Lee");
  EXPECT_EQ(joined["appId"], "app-key-1");
  EXPECT_EQ(joined["software"], "PhoneOS 9.3");
  EXPECT_EQ(joined["hardware"], TBDevice::deviceString(TBDevice::machine()));
  EXPECT_FALSE(joined["hardware"].asString().empty());
  EXPECT_EQ(server.reports().back().requestNo, "3003");

  // Before the first report, changes are kept but not sent.
  reports->OnMyAudioEnabled();
  // One millisecond short of the delay: the server still has only the entry log, although the
  // audio change has already happened.
  oskit::MainQueue::advanceBy(kFirstReportMillis - 1);
  EXPECT_EQ(server.reports().size(), 1u);
  sendsOne([&] { oskit::MainQueue::advanceBy(1); });
  const Json::Value first = lastOption();
  // The audio change made before the first report is not lost: it appears here, beside the
  // starting values for bitrates and screen mode.
  EXPECT_EQ(first["audioStatus"], 1);
  EXPECT_EQ(first["audioReason"], 0);
  EXPECT_EQ(first["upBitrate"], "0kb");
  EXPECT_EQ(first["downBitrate"], "0kb");
  EXPECT_EQ(first["screenMode"], 1);
  EXPECT_EQ(first["meetingId"], 80123);
  EXPECT_EQ(first["software"], "PhoneOS 9.3");
  EXPECT_FALSE(first.isMember("userAction"));

  std::string text;
  int64_t reason = 0;
  // The call returns the code and fills `text` and `reason`, which are then passed on as the leave
  // event's arguments. The expected 12884902091 is 3 × 4294967296 + 203, so the 203 sits in the
  // lower 32 bits with 3 above it.
  const int64_t code = ConfErrorMsgModule().errorCode_errorMSG_Reason(
      ConfErrorMsgModule::errorCode(ConfErrorMsgModule::SDEMP, 203), text, reason);
  sendsOne([&] { reports->TbConfSink_OnMeetingLeft_ErrorMsg_Reason(code, text, reason); });
  const Json::Value left = lastOption();
  EXPECT_EQ(left["userAction"], 2);
  EXPECT_EQ(left["reason"], 2);
  EXPECT_EQ(left["reasonCode"], "12884902091");
  EXPECT_EQ(left["reasonInfo"], "SDEMP_ERRORCODE_SDEMP_LEFT_REASON,another user join in using duplicated uid");
}

// All rows run against one module in one meeting, so their order matters: each starts from the
// state the previous ones left.
TEST_F(ReportBitrateModuleTest, EachChangeIsReportedWithTheStateItLeaves) {
  joinAndStartReports();
  struct Change {
    const char* what;
    std::function<void(ReportBitrateModule&)> event;
    // Only the fields listed are compared; the report may carry others.
    std::vector<std::pair<const char*, Json::Value>> expected;
  };
  // The camera rows form a chain. An upload of 0 sets videoStatus 2, so the stop that follows gets
  // videoReason 3; after the camera is enabled again, the same stop gets reason 2. The last row
  // changes only the microphone, yet expects screenMode 9 and "64kb", which the third row left
  // behind.
  const Change changes[] = {
      {"three panes' layout shows four",
       [](ReportBitrateModule& r) { r.TbConfMobileMediaEv_OnCheckDownBitrateCurrentBitrate_Change_WithScreenMode(120, "120kb", 3); },
       {{"screenMode", 4}, {"downBitrate", "120kb"}}},
      {"an unknown layout shows one, an empty text no bitrate",
       [](ReportBitrateModule& r) { r.TbConfMobileMediaEv_OnCheckDownBitrateCurrentBitrate_Change_WithScreenMode(0, "", 7); },
       {{"screenMode", 1}, {"downBitrate", "0kb"}}},
      {"layout four shows nine",
       [](ReportBitrateModule& r) { r.TbConfMobileMediaEv_OnCheckDownBitrateCurrentBitrate_Change_WithScreenMode(64, "64kb", 4); },
       {{"screenMode", 9}}},
      {"upload bitrate",
       [](ReportBitrateModule& r) { r.TbConfMobileMediaEv_OnCheckUpBitrateChangeBitrate_Width_Height(256, 640, 480); },
       {{"upBitrate", "256kbps"}, {"videoStatus", 0}}},
      {"an unmeasured upload shows 0 and keeps the camera",
       [](ReportBitrateModule& r) { r.TbConfMobileMediaEv_OnCheckUpBitrateChangeBitrate_Width_Height(UINT64_MAX, 0, 0); },
       {{"upBitrate", "0kbps"}, {"videoStatus", 0}}},
      {"no upload closes the camera",
       [](ReportBitrateModule& r) { r.TbConfMobileMediaEv_OnCheckUpBitrateChangeBitrate_Width_Height(0, 0, 0); },
       {{"upBitrate", "0kbps"}, {"videoStatus", 2}}},
      {"so the camera's stop is a passive close",
       [](ReportBitrateModule& r) { r.OnMyVideoDisabled_WithChanel(1, 0); },
       {{"videoStatus", 2}, {"videoReason", 3}}},
      {"the camera back on",
       [](ReportBitrateModule& r) { r.OnMyVideoEnabled_WithChanel(1, 0); },
       {{"videoStatus", 1}, {"videoReason", 0}}},
      {"a stop after that is the user's",
       [](ReportBitrateModule& r) { r.OnMyVideoDisabled_WithChanel(1, 0); },
       {{"videoStatus", 2}, {"videoReason", 2}}},
      {"microphone off",
       [](ReportBitrateModule& r) { r.OnMyAudioDisabled(); },
       {{"audioStatus", 2}, {"audioReason", 2}, {"screenMode", 9}, {"downBitrate", "64kb"}}},
  };
  for (const Change& change : changes) {
    // Names the row in failure messages, including those raised inside the waiting helper.
    SCOPED_TRACE(change.what);
    sendsOne([&] { change.event(*reports); });
    const Json::Value sent = lastOption();
    for (const auto& [name, value] : change.expected) EXPECT_EQ(sent[name], value) << name;
  }
}

// The first join has a non-zero result, and the second has result 0 but is a rejoin. Neither may
// write an entry log or start the reports, so twenty seconds and an audio change later the leave
// log must be the only thing the server has received.
TEST_F(ReportBitrateModuleTest, AFailedJoinOrARejoinStartsNothingAndLeavingStillLogs) {
  reports->TbConfSink_OnMeetingJoined_WithRejoin(10001, false);
  reports->TbConfSink_OnMeetingJoined_WithRejoin(0, true);
  oskit::MainQueue::advanceBy(2 * kFirstReportMillis);
  reports->OnMyAudioEnabled();
  sendsOne([&] { reports->TbConfSink_OnMeetingLeft_ErrorMsg_Reason(0x100000017, "left", 1); });
  ASSERT_EQ(server.reports().size(), 1u);
  EXPECT_EQ(lastOption()["userAction"], 2);
  // 0x100000017 is 4294967296 + 23, written as decimal text.
  EXPECT_EQ(lastOption()["reasonCode"], "4294967319");
  EXPECT_EQ(lastOption()["reasonInfo"], "left");
}

TEST_F(ReportBitrateModuleTest, WithoutAUserNameOnlyTheLogIsSent) {
  // Replaces the name given in SetUp before anything is sent.
  reports->setUserName("");
  sendsOne([&] { reports->TbConfSink_OnMeetingJoined_WithRejoin(0, false); });
  oskit::MainQueue::advanceBy(kFirstReportMillis);
  reports->OnMyAudioEnabled();
  sendsOne([&] { reports->TbConfSink_OnMeetingLeft_ErrorMsg_Reason(0, "unknow error", 3); });
  const auto sent = options();
  // The delay has passed and the audio has changed, so a bitrate report would have made this
  // three. The join and leave logs are sent despite the empty name.
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_EQ(sent[0]["userAction"], 1);
  EXPECT_EQ(sent[1]["userAction"], 2);
}

TEST_F(ReportBitrateModuleTest, NothingIsSentForAMeetingAfterItEnded) {
  sendsOne([&] { reports->TbConfSink_OnMeetingJoined_WithRejoin(0, false); });
  // Left before its first report was due: that report must not come afterwards.
  sendsOne([&] { reports->TbConfSink_OnMeetingLeft_ErrorMsg_Reason(0x100000004, "bye", 1); });
  // The module is shut down, then given time and events that would cause reports in a running
  // meeting, and finally destroyed. Time moves before the destruction, so a report still pending
  // from the join would have come due while the module existed.
  reports->unInitModule();
  oskit::MainQueue::advanceBy(2 * kFirstReportMillis);
  reports->OnMyAudioEnabled();
  reports->TbConfMobileMediaEv_OnCheckUpBitrateChangeBitrate_Width_Height(300, 640, 480);
  reports.reset();
  // A marker sent after everything the module could have queued.
  sendsOne([&] {
    // Called on the web service directly, because the module no longer exists at this point.
    webService
        .reportConfLogWithSiteName_WithMeetingID_WithUserName_WithSequenceId_WithDN_WithAppID_WithHardware_WithSoftware_WithUserAction_WithReason_WithReasonCode_WithReasonInfo_Result(
            server.endpoint(), 1, "marker", 0, "", "", "", "", 0, 0, 0, "", [](const BaseReturn&) {
              // The text contains "sucess", so replies() counts it and sendsOne can finish
              // waiting.
              OSKIT_LOG_INFO("marker sucess");
            });
  });
  const auto sent = options();
  // A late report from the module would raise this count, or stand in the marker's place as the
  // third entry.
  ASSERT_EQ(sent.size(), 3u);
  EXPECT_EQ(sent[0]["userAction"], 1);
  EXPECT_EQ(sent[1]["userAction"], 2);
  EXPECT_EQ(sent[2]["userName"], "marker");
}

TEST_F(ReportBitrateModuleTest, TheServiceKeyIsASettingAndNeverLogged) {
  // A log can be sent without joining first, which keeps this test down to the key alone.
  sendsOne([&] { reports->reportConfLog(); });
  EXPECT_EQ(server.reports().back().key, "7b1c0f93d2a85e46c0b9172fa36e5d08");
  // The same module picks up the new value on its next send, so the setting is read again after
  // the first report and not fixed at start.
  oskit::UserDefaults::standard()->setString(ConfWebServiceModule::kWebServiceApiKeySetting, "0123456789abcdef");
  sendsOne([&] { reports->reportConfLog(); });
  EXPECT_EQ(server.reports().back().key, "0123456789abcdef");
  // The capture covers the whole test, so both keys are looked for in the messages of both sends.
  for (const std::string& message : log.messages()) {
    EXPECT_EQ(message.find("7b1c0f93d2a85e46c0b9172fa36e5d08"), std::string::npos) << message;
    EXPECT_EQ(message.find("0123456789abcdef"), std::string::npos) << message;
  }
}

TEST_F(ReportBitrateModuleTest, AnUnreadableAnswerIsLoggedAsAFailure) {
  // Replaces the JSON answer from SetUp with text that is not JSON, and must come before the send.
  server.answerWith("stored");
  sendsOne([&] { reports->reportConfLog(); });
  bool failed = false;
  // The failure line also ends the wait in sendsOne, since replies() counts "fail,result". This
  // loop then checks that the result given is -1, in whichever message it appears.
  for (const std::string& message : log.messages()) failed |= message.find("report log fail,result, -1") != std::string::npos;
  EXPECT_TRUE(failed);
}

}  // namespace report_bitrate_test
