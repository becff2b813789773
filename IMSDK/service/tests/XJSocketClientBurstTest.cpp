// The read loop under load: bursts of commands right after the login reply, an offline burst of
// messages through the facade, and frames far larger than any command, with the stack and the
// memory they cost measured by depth and by counted bytes, not by time.

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <random>
#include <string>

#include "IMSDK/model/XJLoginInfo.h"
#include "IMSDK/network/XJCmdManager.h"
#include "IMSDK/service/XJIMClient.h"
#include "IMSDK/network/XJSocketClient.h"
#include "IMSDK/service/tests/FacadeTestSupport.h"
#include "IMSDK/network/tests/SessionTestSupport.h"
#include "IMSDK/utilites/XJCmdCode.h"
#include "IMSDK/utilites/XJLog.h"
#include "oskit/foundation/ConsoleCapture.h"
#include "oskit/foundation/NotificationRecorder.h"
#include "oskit/foundation/VirtualClockScope.h"
#include "testing/AllocationCounter.h"
#include "testing/messaging/HostileMessagingServer.h"

namespace {

using sessiontest::pumpUntil;
using sessiontest::RecordingConnection;
using sessiontest::TestRequest;
using testkit::AllocationCounter;
using testkit::HostileMessagingServer;
using testkit::MessagingFrame;

constexpr int BURST = 100'000;
constexpr std::intptr_t STACK_SPREAD_BOUND = 64 * 1024;

// Counts the commands it is handed and how deep in the stack each one arrives.
class DepthRecorder : public XICmdProcess {
public:
    explicit DepthRecorder(bool keep = false) : keep_(keep) {}

    bool process(const std::shared_ptr<XJBaseCommand>& command) override {
        const auto depth = reinterpret_cast<std::intptr_t>(__builtin_frame_address(0));
        lowest_ = std::min(lowest_, depth);
        highest_ = std::max(highest_, depth);
        ++count;
        if (command->getCmdCode() != XJCmdCode::CMD_LGN()) ++notices;
        if (keep_) kept.push_back(command);
        return false;
    }

    std::intptr_t spread() const { return count ? highest_ - lowest_ : 0; }

    int count = 0;
    int notices = 0;
    std::vector<std::shared_ptr<XJBaseCommand>> kept;

private:
    bool keep_;
    std::intptr_t lowest_ = INTPTR_MAX;
    std::intptr_t highest_ = 0;
};

// Valid notices and random bodies in turn, all of the notice code.
std::string burstOf(const HostileMessagingServer& server, int count) {
    std::mt19937 generator(7);
    std::string bytes;
    for (int i = 0; i < count; ++i) {
        if (i % 2 == 0) {
            bytes += server.notice({"n" + std::to_string(i), "from u2"});
            continue;
        }
        std::string body(16 + generator() % 200, '\0');
        for (char& byte : body) byte = static_cast<char>(generator() & 0xFF);
        bytes += HostileMessagingServer::rawFrame(body);
    }
    return bytes;
}

// One client on the hostile server, its read loop started by its login, in a session whose token
// the server's enciphered frames use.
class SocketClientLoadTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto info = std::make_shared<XJLoginInfo>();
        info->setMsgtoken(HostileMessagingServer::sessionToken());
        XJIM::getInstance().setLoginInfo(info);
    }
    void TearDown() override {
        client->stop();
        oskit::MainQueue::runUntilIdle();
        XJLog::LOG_DEBUG(true);
    }

    void signInAndReceive(std::function<std::string(const HostileMessagingServer&)> follows) {
        hostile.server().answerWith(XJCmdCode::CMD_LGN(), [this, follows](const MessagingFrame& login) {
            return hostile.sessionFrame(hostile.acceptedLogin(login)) + follows(hostile);
        });
        hostile.start();
        client->setConnectListener(connection);
        client->setCmdResponse(recorder);
        client->connectServer(XJServerInfo::initWithIP_andPort(hostile.server().host(), hostile.server().port()));
        ASSERT_TRUE(pumpUntil([&] { return connection->connects == 1; }));
        client->sendRequest(TestRequest::make(XJCmdCode::CMD_LGN(), {"ann"}));
    }

    // Bounded in real time like every wait on a peer, with room for a burst under the sanitizers.
    bool receiveUntil(int commands) {
        const auto received = [&] { return recorder->count >= commands; };
        for (int round = 0; round < 12 && !received(); ++round) pumpUntil(received);
        return received();
    }

    oskit::VirtualClockScope clock;
    HostileMessagingServer hostile;
    std::shared_ptr<XJSocketClient> client = XJSocketClient::create();
    std::shared_ptr<RecordingConnection> connection = std::make_shared<RecordingConnection>();
    std::shared_ptr<DepthRecorder> recorder = std::make_shared<DepthRecorder>();
};

TEST_F(SocketClientLoadTest, ABurstRightAfterTheLoginIsReadInALoopWithBoundedStackAndMemory) {
    XJLog::LOG_DEBUG(false);  // every received command is logged
    std::atomic<std::size_t> burstBytes = 0;
    AllocationCounter memory;
    signInAndReceive([&](const HostileMessagingServer& server) {
        std::string burst = burstOf(server, BURST);
        burstBytes = burst.size();
        return burst;
    });
    ASSERT_TRUE(receiveUntil(1 + BURST));
    EXPECT_EQ(recorder->notices, BURST);
    EXPECT_LT(recorder->spread(), STACK_SPREAD_BOUND);
    // Far less than the burst: what is buffered is bounded, not the burst's size.
    constexpr std::int64_t bound = 3 << 20;
    EXPECT_GT(static_cast<std::int64_t>(burstBytes.load()), 2 * bound);
    EXPECT_LT(memory.peakBytes(), bound);
}

// The frame arrives whole (read from the kernel in any pieces); what the client holds at its
// peak, counted in bytes, stays a small multiple of the frame.
struct BigFrame {
    std::string name;
    std::function<std::string(const HostileMessagingServer&)> frame;
    bool kept;  // a command within the bounds is built and handed on; over them, dropped
};

class BigFrameTest : public SocketClientLoadTest, public ::testing::WithParamInterface<BigFrame> {};

TEST_P(BigFrameTest, CostsASmallMultipleOfItsSize) {
    recorder = std::make_shared<DepthRecorder>(true);
    std::atomic<std::size_t> frameBytes = 0;
    oskit::ConsoleCapture console;
    AllocationCounter memory;
    signInAndReceive([&](const HostileMessagingServer& server) {
        std::string frame = GetParam().frame(server);
        frameBytes = frame.size();
        return frame + HostileMessagingServer::rawFrame(HostileMessagingServer::PROBE_BODY);
    });
    ASSERT_TRUE(receiveUntil(GetParam().kept ? 3 : 2));
    EXPECT_EQ(recorder->kept.back()->getParam(0), "probe");  // the session goes on
    EXPECT_LT(memory.peakBytes(), static_cast<std::int64_t>(4 * frameBytes + (2 << 20))) << frameBytes;
    const auto lines = console.messages();
    const bool dropLogged = std::any_of(lines.begin(), lines.end(), [](const std::string& line) {
        return line.find("command dropped") != std::string::npos;
    });
    EXPECT_EQ(dropLogged, !GetParam().kept);
}

MessagingFrame withContent(std::size_t size) {
    MessagingFrame frame;
    frame.cmdCode = HostileMessagingServer::NOTICE_CODE;
    frame.params = {"org"};
    frame.content = std::string(size, 'c');
    return frame;
}

INSTANTIATE_TEST_SUITE_P(
    Frames, BigFrameTest,
    ::testing::Values(
        BigFrame{"ContentFillingTheCap",
                 [](const HostileMessagingServer&) {
                     return HostileMessagingServer::rawFrame("org\ncontent-length:" + std::to_string(60 << 20) + "\n\n" +
                                                             std::string(60 << 20, 'c') + "\n");
                 },
                 true},
        BigFrame{"ContentUnderAes",
                 [](const HostileMessagingServer&) { return HostileMessagingServer::sessionFrame(withContent(8 << 20), 1); },
                 true},
        BigFrame{"TenMillionParams",
                 [](const HostileMessagingServer&) {
                     std::string line(20'000'000, ' ');
                     for (std::size_t i = 0; i < line.size(); i += 2) line[i] = 'a';
                     return HostileMessagingServer::rawFrame(line + "\n\n");
                 },
                 false},
        BigFrame{"OneParamOf30MiB",
                 [](const HostileMessagingServer&) { return HostileMessagingServer::rawFrame(std::string(30 << 20, 'p') + "\n\n"); },
                 false}),
    [](const auto& info) { return info.param.name; });

// Offline messages arrive as one burst of message commands through the whole client.
class OfflineBurstTest : public FacadeTest {};

TEST_F(OfflineBurstTest, EveryMessageOfAnOfflineBurstIsHandedOnWithBoundedStack) {
    constexpr int MESSAGES = 20'000;
    XJLog::LOG_DEBUG(false);
    HostileMessagingServer server;
    server.server().replyTo(XJCmdCode::CMD_OUT(), MessagingFrame());
    server.server().answerWith(XJCmdCode::CMD_LGN(), [&server](const MessagingFrame& login) {
        return server.sessionFrame(server.acceptedLogin(login));
    });
    server.server().answerWith(XJCmdCode::CMD_OLF(), [&server](const MessagingFrame& request) {
        std::string burst;
        for (int i = 0; i < MESSAGES; ++i) {
            MessagingFrame message;
            message.cmdCode = XJCmdCode::CMD_MSG();
            message.params = {"u2@S1", "m" + std::to_string(i), "1767225600000"};
            message.content = "<XTF><Text>offline " + std::to_string(i) + "</Text></XTF>";
            burst += server.sessionFrame(message);
        }
        MessagingFrame done;
        done.cmdCode = XJCmdCode::CMD_OLF();
        done.cmdOrder = request.cmdOrder;
        return burst + server.sessionFrame(done);
    });
    server.start();
    oskit::NotificationRecorder posted;
    ASSERT_EQ(im().loginAtDomain_andIP_andPort_andAccount_andPwd_andVerifyCode("corp", server.server().host(),
                                                                               server.server().port(), "ann", "pw", ""),
              XJIM::NO_ERR());
    auto recorder = std::make_shared<DepthRecorder>();
    XJIMClient::getInstance()->getCmdManager()->addResponse(recorder);
    ASSERT_TRUE(pumpUntil([&] { return posted.count(XJActions::ACTION_LOGIN_OK()) > 0; }));
    ASSERT_EQ(im().getOfflineMsg(), XJIM::NO_ERR());
    for (int round = 0; round < 12 && recorder->notices < MESSAGES + 1; ++round) {
        pumpUntil([&] { return recorder->notices >= MESSAGES + 1; });
    }
    XJLog::LOG_DEBUG(true);
    EXPECT_EQ(recorder->notices, MESSAGES + 1);
    EXPECT_LT(recorder->spread(), STACK_SPREAD_BOUND);
}

}  // namespace
