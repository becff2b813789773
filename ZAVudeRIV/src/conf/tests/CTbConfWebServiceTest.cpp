/*
 * Sends reports through CTbConfWebService to servers run by the test and checks the return value,
 * the log and what arrived. With true as first argument SendToLogService does the whole exchange
 * before it returns, and its result tells success from failure. With false it only queues the
 * report for a worker, so 0 means accepted and a test must wait for the server before it looks at
 * the reports. One server answers or faults on request; the other holds the connection open
 * without a word, to show that time-outs end both a call and the service's destruction.
 */
#include "ZAVudeRIV/src/conf/engine/logws/CTbConfWebService.h"

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <memory>
#include <string>

#include "platform/sdemp/tests/SdempLogSupport.h"
#include "servers/conflog/ConfLogServer.h"
#include "testing/ScriptedTcpPeer.h"

namespace {

constexpr int kArrivalBoundMillis = 10000;
// The inner quotes belong to the value: SOAP 1.1 sends the action header as a quoted URI.
constexpr const char* kAction = "\"urn:TbWebServiceAction\"";

class CTbConfWebServiceTest : public ::testing::Test {
 protected:
  // A fatal failure in SetUp makes the framework skip the test body, so no test runs against a
  // server that did not start.
  void SetUp() override { ASSERT_TRUE(server.start()); }

  ConfLogServer server;
};

TEST_F(CTbConfWebServiceTest, SynchronousReportReachesTheServiceAndLogsItsAnswer) {
  CTbConfWebService service;
  // The angle brackets are markup in XML, so the answer appears like this in the log only if it
  // was escaped and decoded again.
  server.answerWith("stored <1>");
  // The option holds an ampersand, special in XML, and one character of three UTF-8 bytes. Both
  // have to arrive byte for byte.
  EXPECT_EQ(service.SendToLogService(true, server.endpoint().c_str(), "site-key-7", "1001", "uid=5&name=\xE5\xBC\xA0"), 0);
  // A null key or option is allowed and arrives as an empty string.
  EXPECT_EQ(service.SendToLogService(true, server.endpoint().c_str(), nullptr, "1002", nullptr), 0);

  const auto reports = server.reports();
  ASSERT_EQ(reports.size(), 2u);
  EXPECT_EQ(reports[0].soapAction, kAction);
  EXPECT_EQ(reports[0].key, "site-key-7");
  EXPECT_EQ(reports[0].requestNo, "1001");
  EXPECT_EQ(reports[0].option, "uid=5&name=\xE5\xBC\xA0");
  EXPECT_EQ(reports[1].key, "");
  EXPECT_EQ(reports[1].option, "");

  const std::string log = LogText();
  EXPECT_NE(log.find("ThreadWebServiceLog resp:stored <1>"), std::string::npos);
  EXPECT_EQ(log.find("site-key-7"), std::string::npos);  // the site's key is never logged
}

TEST_F(CTbConfWebServiceTest, FaultsAndUnreachableServicesAnswerTheirError) {
  CTbConfWebService service;
  server.answerWithFault("report refused");
  EXPECT_NE(service.SendToLogService(true, server.endpoint().c_str(), "k", "1", "o"), 0);
  EXPECT_NE(LogText().find("ThreadWebServiceLog error:"), std::string::npos);
  EXPECT_NE(LogText().find("report refused"), std::string::npos);

  // The address is taken while the server still runs; after the stop nobody listens there and the
  // connection fails.
  const std::string closed = server.endpoint();
  server.stop();
  EXPECT_NE(service.SendToLogService(true, closed.c_str(), "k", "2", "o"), 0);
}

TEST_F(CTbConfWebServiceTest, BackgroundReportsRunInOrderOnOneWorker) {
  CTbConfWebService service;
  // Unlike key and option, a null address or request number is refused with 1 before anything is
  // queued. Had the second call been sent, it would turn up ahead of "join" below.
  EXPECT_EQ(service.SendToLogService(false, nullptr, "k", "1", "o"), 1);
  EXPECT_EQ(service.SendToLogService(false, server.endpoint().c_str(), "k", nullptr, "o"), 1);
  EXPECT_NE(LogText().find("CTbConfWebService::SendToLogService() - invalid param"), std::string::npos);

  EXPECT_EQ(service.SendToLogService(false, server.endpoint().c_str(), "k", "join", "a"), 0);
  EXPECT_EQ(service.SendToLogService(false, server.endpoint().c_str(), "k", "leave", "b"), 0);
  ASSERT_TRUE(server.waitForReports(2, kArrivalBoundMillis));
  const auto reports = server.reports();
  EXPECT_EQ(reports[0].requestNo, "join");
  EXPECT_EQ(reports[1].requestNo, "leave");
  EXPECT_EQ(reports[1].option, "b");
}

// A log service that takes the request and never answers.
class SilentLogService {
 public:
  SilentLogService() {
    // One byte is enough to count as a request. After it the connection stays open until the
    // release, so the client is left waiting for an answer instead of seeing a close.
    m_peer.readExactly(1).waitForRelease().close();
    m_peer.start();
  }
  std::string endpoint() const {
    return "http://" + m_peer.host() + ":" + std::to_string(m_peer.port()) + "/webService/service.php";
  }
  bool requestArrived() { return m_peer.waitForReceived(1, kArrivalBoundMillis); }
  // Runs the work on a thread of its own and answers whether it ended within the bound; when it
  // did not, the service lets go so that the work can end and the test goes on.
  template <typename Work>
  bool endsWithinBound(Work aWork) {
    auto work = std::async(std::launch::async, std::move(aWork));
    const bool ended = work.wait_for(std::chrono::seconds(20)) == std::future_status::ready;
    // Without the release the wait below could block for good. The result stays false even though
    // the work then finishes.
    if (!ended) m_peer.release();
    // The work refers to the caller's locals, so it must be over before this returns.
    work.wait();
    return ended;
  }

 private:
  testkit::ScriptedTcpPeer m_peer;
};

// All limits lie far below the 20 seconds of endsWithinBound, so a slow machine is not mistaken
// for a time-out that failed to act.
const CTbConfWebService::TimeOuts kShortTimeOuts{std::chrono::milliseconds(200), std::chrono::milliseconds(200),
                                                  std::chrono::milliseconds(200), std::chrono::milliseconds(1000)};

TEST(CTbConfWebServiceSilentServerTest, AReportToAServerThatNeverAnswersEndsWithAnError) {
  SilentLogService silent;
  int result = 0;
  EXPECT_TRUE(silent.endsWithinBound([&] {
    // The service is built inside the work, so its destruction has to fit the bound too.
    CTbConfWebService service(kShortTimeOuts);
    result = service.SendToLogService(true, silent.endpoint().c_str(), "k", "1", "o");
  }));
  // Reading result here is no race, because the thread that wrote it has been waited for.
  EXPECT_NE(result, 0);
  EXPECT_NE(LogText().find("ThreadWebServiceLog error:"), std::string::npos);
}

// The meeting's engine goes while its reports wait on a server that never answers: the report under
// way ends with its time-outs, the queued ones are not started.
TEST(CTbConfWebServiceSilentServerTest, TheServiceEndsWhileItsReportsWaitOnAServerThatNeverAnswers) {
  SilentLogService silent;
  auto service = std::make_unique<CTbConfWebService>(kShortTimeOuts);
  for (const char* request : {"1", "2", "3", "4"})
    ASSERT_EQ(service->SendToLogService(false, silent.endpoint().c_str(), "k", request, "o"), 0);
  // The first report must be under way before the service goes. Otherwise all four might be
  // discarded unstarted and the log would hold no error to find.
  ASSERT_TRUE(silent.requestArrived());
  EXPECT_TRUE(silent.endsWithinBound([&] { service.reset(); }));
  const std::string log = LogText();
  const size_t first = log.find("ThreadWebServiceLog error:");
  ASSERT_NE(first, std::string::npos);
  // Each report that was started would log its own error, so a single one shows that the other
  // three were dropped.
  EXPECT_EQ(log.find("ThreadWebServiceLog error:", first + 1), std::string::npos) << log;
}

}  // namespace
