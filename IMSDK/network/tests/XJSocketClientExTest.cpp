// The synchronous file link, driven from a worker thread while the test's main thread runs the
// callbacks and moves the virtual clock.
#include "IMSDK/network/XJSocketExManager.h"
#include "IMSDK/utilites/XJCmdCode.h"
#include "IMSDK/network/tests/SessionTestSupport.h"
#include "oskit/foundation/VirtualClock.h"
#include "oskit/foundation/VirtualClockScope.h"
#include "servers/messaging/MessagingServer.h"

#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace {

using namespace sessiontest;
using testkit::MessagingFrame;
using testkit::MessagingServer;

constexpr int16_t FDATA = XJCmdCode::CMD_FDATA();
constexpr int16_t FSTART = XJCmdCode::CMD_FSTART();
constexpr int16_t FINFO = XJCmdCode::CMD_FINFO();

MessagingFrame frame(int16_t code, std::string param) {
    MessagingFrame reply;
    reply.cmdCode = code;
    reply.params = {std::move(param)};
    return reply;
}

// A worker thread running one blocking job.
class Worker {
public:
    explicit Worker(std::function<void()> job) : thread_([this, job = std::move(job)] { job(); done_ = true; }) {}
    ~Worker() {
        // A failed assertion may leave the job blocked on the callbacks of the main loop.
        if (!pumpUntil([this] { return done(); })) {
            ADD_FAILURE() << "worker still blocked";
            thread_.detach();
            return;
        }
        thread_.join();
    }
    bool done() const { return done_; }

private:
    std::atomic<bool> done_{false};
    std::thread thread_;
};

// Moves virtual time a second at a time while the callbacks run, until the worker is done. Time
// moves only while the worker sits in a timed wait on the clock, so a worker slowed down by a
// loaded machine never finds its time-outs spent before it got there.
bool driveClockUntil(const Worker& worker, int maxSeconds = 120) {
    auto* clock = dynamic_cast<oskit::VirtualClock*>(oskit::Clock::current().get());
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(300);
    for (int second = 0; second < maxSeconds && !worker.done() && std::chrono::steady_clock::now() < giveUp;) {
        oskit::MainQueue::runLoop().runUntil([&] { return worker.done(); }, std::chrono::milliseconds(10));
        if (!worker.done() && clock->subscriberCount() > 0) {
            oskit::MainQueue::advanceBy(1000);
            ++second;
        }
    }
    return worker.done();
}

// Replies counted by a stream listener that asks for the next one until it has enough.
class CountingListener : public XICmdResponseListener {
public:
    CountingListener(XJSocketExManager& link, int wanted) : link_(link), wanted_(wanted) {}
    bool onResponse(const std::shared_ptr<XJResponse>& reply) override {
        params.push_back(reply->getParam(0).value_or(""));
        if (static_cast<int>(params.size()) >= wanted_) return true;
        link_.readData();
        return false;
    }
    std::vector<std::string> params;

private:
    XJSocketExManager& link_;
    int wanted_;
};

class FileLinkTest : public ::testing::Test {
protected:
    void SetUp() override { server.start(); }

    std::shared_ptr<XJServerInfo> serverInfo() const {
        return XJServerInfo::initWithIP_andPort(server.host(), server.port());
    }

    oskit::VirtualClockScope clock;
    MessagingServer server;
    XJSocketExManager link;
};

TEST_F(FileLinkTest, SingleRequestGetsItsReply) {
    server.replyTo(FINFO, frame(0, "file-info"));
    std::shared_ptr<XJResponse> reply;
    bool connected = false;
    {
        Worker worker([&] {
            connected = link.connectServerEx(serverInfo());
            reply = link.getSingleResponse(TestRequest::make(FINFO, {"f1"}));
        });
        ASSERT_TRUE(pumpUntil([&] { return worker.done(); }));
    }
    EXPECT_TRUE(connected);
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->getParam(0), "file-info");
    EXPECT_EQ(link.getResponse(), reply);
    EXPECT_EQ(server.receivedWithCode(FINFO).at(0).encryptType, 0);
}

TEST_F(FileLinkTest, RequestUnansweredForThirtySecondsClosesTheLinkSoNoStaleReplyFollows) {
    server.silentOn(FINFO);
    std::shared_ptr<XJResponse> first;
    std::shared_ptr<XJResponse> second = std::make_shared<XJResponse>();
    {
        Worker worker([&] {
            link.connectServerEx(serverInfo());
            first = link.getSingleResponse(TestRequest::make(FINFO, {"slow"}));
        });
        ASSERT_TRUE(driveClockUntil(worker));
    }
    EXPECT_FALSE(first);
    server.pushFrame(frame(FINFO, "late"));
    ASSERT_TRUE(pumpUntil([&] { return !link.isConnected(); }));
    {
        Worker worker([&] { second = link.getSingleResponse(TestRequest::make(FINFO, {"next"})); });
        ASSERT_TRUE(pumpUntil([&] { return worker.done(); }));
    }
    EXPECT_FALSE(second);
}

TEST_F(FileLinkTest, CloseWhileWaitingAnswersNothingRatherThanTheLastReply) {
    server.replyTo(FINFO, frame(0, "earlier"));
    server.silentOn(FSTART);
    std::shared_ptr<XJResponse> earlier;
    std::shared_ptr<XJResponse> waiting = std::make_shared<XJResponse>();
    {
        Worker worker([&] {
            link.connectServerEx(serverInfo());
            earlier = link.getSingleResponse(TestRequest::make(FINFO));
            waiting = link.getSingleResponse(TestRequest::make(FSTART));
        });
        ASSERT_TRUE(pumpUntil([&] { return server.receivedWithCode(FSTART).size() == 1; }));
        link.closeSocketEx();
        ASSERT_TRUE(pumpUntil([&] { return worker.done(); }));
    }
    ASSERT_TRUE(earlier);
    EXPECT_FALSE(waiting);
    EXPECT_EQ(link.getResponse(), earlier);
}

TEST_F(FileLinkTest, StreamFeedsTheListenerUntilItIsFinished) {
    server.replyTo(FSTART, frame(0, "block-1"));
    auto listener = std::make_shared<CountingListener>(link, 3);
    {
        Worker worker([&] {
            link.connectServerEx(serverInfo());
            link.getResponse_withResponseListener(TestRequest::make(FSTART), listener);
        });
        ASSERT_TRUE(pumpUntil([&] { return server.received().size() == 1; }));
        // The first block is the answer to the request: the later ones follow it.
        ASSERT_TRUE(server.waitUntilAnswered());
        server.pushFrame(frame(FDATA, "block-2"));
        server.pushFrame(frame(FDATA, "block-3"));
        ASSERT_TRUE(pumpUntil([&] { return worker.done(); }));
    }
    EXPECT_EQ(listener->params, (std::vector<std::string>{"block-1", "block-2", "block-3"}));
}

TEST_F(FileLinkTest, SilentStreamEndsAfterThirtySecondsWithoutAReply) {
    server.replyTo(FSTART, frame(0, "block-1"));
    auto listener = std::make_shared<CountingListener>(link, 5);
    {
        Worker worker([&] {
            link.connectServerEx(serverInfo());
            link.getResponse_withResponseListener(TestRequest::make(FSTART), listener);
        });
        ASSERT_TRUE(driveClockUntil(worker));
    }
    EXPECT_EQ(listener->params, std::vector<std::string>{"block-1"});
    ASSERT_TRUE(pumpUntil([&] { return !link.isConnected(); }));
}

TEST_F(FileLinkTest, DataBlocksThatDrainAreAllSent) {
    int sentOk = 0;
    {
        Worker worker([&] {
            link.connectServerEx(serverInfo());
            for (int i = 0; i < 25; ++i) sentOk += link.sendRequest(TestRequest::make(FDATA, {std::to_string(i)}));
        });
        ASSERT_TRUE(pumpUntil([&] { return worker.done(); }));
    }
    EXPECT_EQ(sentOk, 25);
    // The socket writes on the main queue: the last blocks may still wait for it to run.
    ASSERT_TRUE(pumpUntil([&] { return server.received().size() >= 25; }));
    EXPECT_EQ(server.receivedWithCode(FDATA).back().params, std::vector<std::string>{"24"});
}

TEST(FileLinkFlowTest, TwentyBlocksRunAheadThenTheWriterWaitsAtMostThirtySeconds) {
    oskit::VirtualClockScope clock;
    // A listener that never accepts: the kernel completes the connection, nobody reads.
    const int listener = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    const int smallBuffer = 4096;
    ::setsockopt(listener, SOL_SOCKET, SO_RCVBUF, &smallBuffer, sizeof smallBuffer);
    ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ASSERT_EQ(::listen(listener, 1), 0);
    socklen_t length = sizeof address;
    ::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length);

    XJSocketExManager link;
    const std::string block(1024 * 1024, 'x');  // 20 of them overflow the socket buffers
    std::vector<int32_t> answers;
    const int64_t start = clock.clock().monotonicMillis();
    int64_t waited = 0;
    {
        Worker worker([&] {
            link.connectServerEx(XJServerInfo::initWithIP_andPort(std::string("127.0.0.1"), ntohs(address.sin_port)));
            // The kernel takes a few of them; after that 21 are in flight by the last one at the latest.
            for (int i = 0; i < 24; ++i) answers.push_back(link.sendRequest(TestRequest::make(FDATA, {block})));
            waited = oskit::Clock::current()->monotonicMillis() - start;
            link.closeSocketEx();
        });
        // Four blocks wait their thirty seconds one after the other, each starting wherever the clock
        // has got to by the time the worker reaches it.
        ASSERT_TRUE(driveClockUntil(worker, 4 * XJSocketClientEx::FLOW_WAIT_MILLIS / 1000 + 180));
    }
    ASSERT_EQ(answers.size(), 24u);
    EXPECT_EQ(std::count(answers.begin(), answers.begin() + 20, 1), 20);
    EXPECT_EQ(answers.back(), 0);
    EXPECT_GE(waited, XJSocketClientEx::FLOW_WAIT_MILLIS);
    ::close(listener);
}

TEST(FileLinkFailureTest, RefusedConnectAnswersFalseAndAnUnconnectedManagerAnswersNothing) {
    oskit::VirtualClockScope clock;
    XJSocketExManager link;
    EXPECT_EQ(link.sendRequest(TestRequest::make(FDATA)), -1);
    EXPECT_FALSE(link.getSingleResponse(TestRequest::make(FINFO)));
    EXPECT_FALSE(link.getResponse());
    bool connected = true;
    {
        Worker worker([&] { connected = link.connectServerEx(XJServerInfo::initWithIP_andPort(std::string("127.0.0.1"), 1)); });
        ASSERT_TRUE(pumpUntil([&] { return worker.done(); }));
    }
    EXPECT_FALSE(connected);
    EXPECT_EQ(link.sendRequest(TestRequest::make(FDATA)), 0);
}

}  // namespace
