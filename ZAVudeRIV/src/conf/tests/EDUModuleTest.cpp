/*
 * Drives a classroom module through lesson status changes, roll calls and room list fetches, and
 * checks what it reports, what its delegate hears and what reaches a callback. The fixture holds a
 * virtual clock and captures the log, so delayed online-time reports are counted as log lines once
 * the main queue has been advanced by hand. Room lists come over HTTP from a local server, and
 * those tests run the main queue's loop until an answer has been delivered. Events enter through
 * the module's own handlers or through a business sink that forwards to it.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <optional>
#include <memory>
#include <string>
#include <vector>

#include "ZAVudeRIV/src/conf/core/confcontrol/EDUModule.h"
#include "ZAVudeRIV/src/conf/core/confcontrol/TbJoinConfInfo.h"
#include "ZAVudeRIV/src/conf/core/sink/CTbConfBusinessSink.h"
#include "oskit/foundation/LogCapture.h"
#include "oskit/foundation/MainQueue.h"
#include "oskit/foundation/VirtualClockScope.h"
#include "oskit/net/HttpClient.h"
#include "testing/LocalHttpServer.h"

namespace {

// Writes each roll call event down as a line of text, so that one comparison checks order, ids and
// duration together.
class ClassroomRollCallEar : public IEDUModuleDelegate {
 public:
  void IEDUModuleDelegate_OnRecvCallRollStart_WithDuration(uint32_t id, uint32_t duration) override {
    heard.push_back("start " + std::to_string(id) + " " + std::to_string(duration));
  }
  void IEDUModuleDelegate_OnRecvCallRollStop(uint32_t id) override { heard.push_back("stop " + std::to_string(id)); }
  std::vector<std::string> heard;
};

class EDUModuleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    join.meetingId = "81234567";
    join.userName = "teacher";
    module.initModule(&join);
  }
  // Picks the online-time reports out of the captured log by their type name, so lines logged for
  // other reasons do not disturb the count.
  std::vector<std::string> reports() const {
    std::vector<std::string> lines;
    for (const auto& line : log.messages())
      if (line.find("updateOnlineTime") != std::string::npos) lines.push_back(line);
    return lines;
  }

  // Members are destroyed in reverse order: the module goes first, while the join record it was
  // given, the log capture and the clock still exist.
  oskit::VirtualClockScope clock;
  oskit::LogCapture log;
  TbJoinConfInfo join;
  EDUModule module;
};

TEST_F(EDUModuleTest, LessonStartReportsTheOnlineTimeWithinTwoMinutes) {
  EXPECT_EQ(module.TbConfEduEv_OnRecvModifyMtgStatusOld_New_TimeStamp(0, EDUModule::kLessonRunning, 1), 0);
  EXPECT_EQ(module.pendingReportCount(), 1u);
  // The exact delay is left open: the report must be pending before this step and sent once
  // 120,000 ms have passed.
  oskit::MainQueue::advanceBy(120'000);
  EXPECT_EQ(module.pendingReportCount(), 0u);
  ASSERT_EQ(reports().size(), 1u);
  EXPECT_NE(reports()[0].find(R"("meetingId":"81234567")"), std::string::npos) << reports()[0];
  EXPECT_NE(reports()[0].find(R"("userName":"teacher")"), std::string::npos) << reports()[0];

  // Called directly, the method returns the record it makes, so the 37 passed in can be read back
  // as onlineTime.
  const Json::Value record = module.p_reportClassDuration(37);
  EXPECT_EQ(record["type"].asString(), "updateOnlineTime");
  EXPECT_EQ(record["onlineTime"].asInt64(), 37);
}

TEST_F(EDUModuleTest, AnyOtherLessonStateCancelsEveryPendingReport) {
  module.TbConfEduEv_OnRecvModifyMtgStatusOld_New_TimeStamp(0, EDUModule::kLessonRunning, 1);
  // A second change to running adds a report instead of replacing the first, so the cancelling
  // below has two to clear.
  module.TbConfEduEv_OnRecvModifyMtgStatusOld_New_TimeStamp(2, EDUModule::kLessonRunning, 2);
  EXPECT_EQ(module.pendingReportCount(), 2u);
  module.TbConfEduEv_OnRecvModifyMtgStatusOld_New_TimeStamp(2, 3, 3);
  EXPECT_EQ(module.pendingReportCount(), 0u);

  // Leaving the meeting cancels as well and forgets the join parameters.
  module.TbConfEduEv_OnRecvModifyMtgStatusOld_New_TimeStamp(0, EDUModule::kLessonRunning, 4);
  module.unInitModule();
  EXPECT_EQ(module.joinConfinfo(), nullptr);
  // Twice the two minutes within which a report is due, so one that had survived either cancelling
  // would be in the log by now.
  oskit::MainQueue::advanceBy(240'000);
  EXPECT_EQ(reports(), std::vector<std::string>{});
}

TEST_F(EDUModuleTest, AnsweredRollCallHidesTheNextStartUntilAStop) {
  auto ear = std::make_shared<ClassroomRollCallEar>();
  module.setEduModuleDelegate(ear);
  module.TbConfEduEv_OnRecvCallRollStart_WithDuration(1, 30);
  module.setCallRollResponse(true);
  module.TbConfEduEv_OnRecvCallRollStart_WithDuration(2, 30);
  // The stop is passed on although start 2 was withheld, and it clears the answered flag, which
  // lets start 3 through.
  module.TbConfEduEv_OnRecvCallRollStop(2);
  EXPECT_FALSE(module.callRollResponse());
  module.TbConfEduEv_OnRecvCallRollStart_WithDuration(3, 60);
  EXPECT_EQ(ear->heard, (std::vector<std::string>{"start 1 30", "stop 2", "start 3 60"}));

  // A new meeting starts unanswered.
  module.setCallRollResponse(true);
  // Initialising again is enough to clear the flag; no unInitModule comes before it.
  module.initModule(&join);
  EXPECT_FALSE(module.callRollResponse());
}

TEST_F(EDUModuleTest, EngineClassroomEventsReachTheModuleThroughTheSink) {
  auto ear = std::make_shared<ClassroomRollCallEar>();
  module.setEduModuleDelegate(ear);
  CTbConfBusinessSink sink;
  sink.setEDUSink(&module);
  sink.OnMtgStatusChanged(0, EDUModule::kLessonRunning, 5);
  EXPECT_EQ(module.pendingReportCount(), 1u);
  sink.OnRecvCallRoll(7, 30);
  sink.OnStopCallRoll(7);
  EXPECT_EQ(ear->heard, (std::vector<std::string>{"start 7 30", "stop 7"}));

  sink.setEDUSink(nullptr);
  sink.OnRecvCallRoll(8, 30);
  // Had this change to status 3 still reached the module, it would have cancelled the pending
  // report; the count staying at 1 shows that it did not.
  sink.OnMtgStatusChanged(2, 3, 6);
  EXPECT_EQ(ear->heard.size(), 2u);
  EXPECT_EQ(module.pendingReportCount(), 1u);
}

TEST_F(EDUModuleTest, InvitedStudentsComeFromTheRoomListOrNotAtAll) {
  testkit::LocalHttpServer site;
  site.routes().Get("/rooms", [](const httplib::Request&, httplib::Response& reply) {
    reply.set_content(
        "<roomList><roomInfo><userId>41</userId><userName>s1</userName><displayName>Ann</displayName></roomInfo>"
        "<roomInfo><userId>42</userId><userName>s2</userName><displayName>Bo</displayName></roomInfo></roomList>",
        "text/xml");
  });
  site.routes().Get("/gone", [](const httplib::Request&, httplib::Response& reply) { reply.status = 404; });
  site.routes().Get("/garbled", [](const httplib::Request&, httplib::Response& reply) {
    // The reply itself succeeds but its XML breaks off with tags open, so parsing is what has to
    // fail here, unlike the 404 above.
    reply.set_content("<roomList><roomInfo>", "text/xml");
  });
  site.start();

  // Empty until the callback runs, which tells "never called" apart from "called with an empty
  // list".
  std::optional<std::vector<std::string>> students;
  auto keep = [&](const std::vector<std::shared_ptr<TBUserInfo>>* list) {
    students.emplace();
    for (const auto& each : *list) students->push_back(each->szRegUsername + "/" + each->name);
  };
  // A meeting without a room list names only the scheme: nothing is asked.
  for (const char* address : {"", "http://"}) {
    module.parseInviteStudents_InviteStudentCallback(address, keep);
    EXPECT_FALSE(module.isFetchingInviteStudents()) << address;
  }

  module.parseInviteStudents_InviteStudentCallback(site.baseUrl() + "/rooms", keep);
  EXPECT_TRUE(module.isFetchingInviteStudents());
  // Has to be an assertion that ends the test, since the next line dereferences the optional.
  ASSERT_TRUE(oskit::MainQueue::runLoop().runUntil([&] { return students.has_value(); }, std::chrono::seconds(10)));
  EXPECT_EQ(*students, (std::vector<std::string>{"s1/Ann", "s2/Bo"}));

  // A missing or unreadable list reaches nobody; the log tells why.
  students.reset();
  for (const char* path : {"/gone", "/garbled"}) {
    // Without clearing, the line logged for /gone would satisfy the wait for /garbled at once.
    log.clear();
    module.parseInviteStudents_InviteStudentCallback(site.baseUrl() + path, keep);
    const bool told = oskit::MainQueue::runLoop().runUntil(
        [&] {
          // One copy is held so that both iterators belong to the same container.
          const auto lines = log.messages();
          return std::any_of(lines.begin(), lines.end(),
                             [](const std::string& line) { return line.find("room list not") != std::string::npos; });
        },
        std::chrono::seconds(10));
    EXPECT_TRUE(told) << path;
  }
  EXPECT_FALSE(students.has_value());
  site.stop();
}

TEST_F(EDUModuleTest, RoomListArrivingAfterTheMeetingHasGoneReachesNobody) {
  testkit::LocalHttpServer site;
  site.routes().Get("/rooms", [](const httplib::Request&, httplib::Response& reply) {
    reply.set_content("<roomList><roomInfo><userId>41</userId><userName>s1</userName></roomInfo></roomList>",
                      "text/xml");
  });
  site.start();
  // The client reports in order of asking, so once a later request is answered the room list's
  // answer, or its cancellation, has been delivered too.
  const auto deliverEarlierAnswers = [&] {
    bool answered = false;
    oskit::HttpRequest probe;
    probe.url = site.baseUrl() + "/rooms";
    auto task =
        oskit::HttpClient::shared().send(std::move(probe), [&](const oskit::HttpResponse&) { answered = true; });
    return oskit::MainQueue::runLoop().runUntil([&] { return answered; }, std::chrono::seconds(10));
  };

  bool handedOn = false;
  const auto keep = [&](const std::vector<std::shared_ptr<TBUserInfo>>*) { handedOn = true; };
  module.parseInviteStudents_InviteStudentCallback(site.baseUrl() + "/rooms", keep);
  // Follows the request with no turn of the main loop in between, so the answer is still
  // outstanding when the meeting ends.
  module.unInitModule();
  EXPECT_FALSE(module.isFetchingInviteStudents());
  ASSERT_TRUE(deliverEarlierAnswers());
  // Means something only after the wait above; checked sooner, it would hold simply because no
  // answer had come yet.
  EXPECT_FALSE(handedOn);

  // A module freed with its request in flight is not called back.
  auto leaving = std::make_unique<EDUModule>();
  leaving->initModule(&join);
  leaving->parseInviteStudents_InviteStudentCallback(site.baseUrl() + "/rooms", keep);
  // Freed without unInitModule, so destruction alone has to keep the callback from running.
  leaving.reset();
  ASSERT_TRUE(deliverEarlierAnswers());
  EXPECT_FALSE(handedOn);
  site.stop();
}

}  // namespace
