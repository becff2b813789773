// The session end to end: socket manager, client and command manager against the loopback
// messaging server over real sockets, time moved by the virtual clock.
#include "IMSDK/network/XJCmdManager.h"
#include "IMSDK/network/XJSignedInUser.h"
#include "IMSDK/network/XJSocketManager.h"
#include "IMSDK/network/tests/SessionTestSupport.h"
#include "oskit/foundation/ConsoleCapture.h"
#include "oskit/foundation/LogCapture.h"
#include "oskit/foundation/VirtualClockScope.h"
#include "servers/messaging/MessagingServer.h"

#include <gtest/gtest.h>

namespace {

using namespace sessiontest;
using testkit::MessagingFrame;
using testkit::MessagingServer;

// Plain integer codes shared by the scripted server and the requests. They are 16 bits wide
// because rawHead writes a code as exactly two bytes.
constexpr int16_t LGN = 8;
constexpr int16_t CCL = 113;
constexpr int16_t MSG = 601;
constexpr int16_t NTE_MSG = 800;

// Leaves the code and order number at their defaults. Frames given to replyTo can stay that way,
// because the server answers with the order number of the request. Frames that are pushed unasked
// get their code set by the test.
MessagingFrame frame(std::vector<std::string> params, std::map<std::string, std::string> props = {},
                     std::string content = {}) {
    MessagingFrame reply;
    reply.params = std::move(params);
    reply.props = std::move(props);
    reply.content = std::move(content);
    return reply;
}

// Builds the 16-byte head by hand so a test can announce a length that does not fit the body. The
// length counts the head itself, so a five-byte body is announced as 21.
std::string rawHead(int32_t cmdLength, int16_t code, uint8_t encryptType = 0) {
    std::string head(16, '\0');
    // Writes the length high byte first. The unsigned cast keeps the shifts well defined for
    // negative lengths: -1 becomes four 0xFF bytes, and 64 MiB + 1 becomes 04 00 00 01.
    for (int i = 0; i < 4; ++i) head[i] = static_cast<char>((static_cast<uint32_t>(cmdLength) >> (24 - 8 * i)) & 0xFF);
    head[8] = 16;
    head[9] = 1;
    // The code is also written high byte first: 800 is 0x0320, so byte 10 holds 0x03 and byte 11
    // holds 0x20.
    head[10] = static_cast<char>(code >> 8);
    head[11] = static_cast<char>(code & 0xFF);
    head[13] = static_cast<char>(encryptType);
    return head;
}

class SessionTest : public ::testing::Test {
protected:
    // The login info is static and outlives a fixture, so it is cleared before anything else. The
    // login manager is registered before the messages manager, and the tests on delivery order
    // rely on that.
    void SetUp() override {
        XJSignedInUser::setLoginInfo(nullptr);
        server.replyTo(LGN, frame({"u1", "ssid"}));
        server.start();
        cmdManager->addResponse(login);
        cmdManager->addResponse(messages);
        // One command manager takes both roles, so the requests that send() registers and the
        // replies that come in meet in the same object.
        network->setEventListener(cmdManager);
        network->setCmdResponse(cmdManager);
        network->setConnectListener(connection);
    }

    // Waits for the count to rise above its earlier value rather than to reach one, so it also
    // works for a second connect in the same test. A failed ASSERT here leaves only this helper;
    // the calling test goes on.
    void connect() {
        const int before = connection->connects;
        network->connectServer(XJServerInfo::initWithIP_andPort(server.host(), server.port()));
        ASSERT_TRUE(pumpUntil([&] { return connection->connects > before; }));
    }

    // The request is registered before it is sent, so it is already pending when the socket
    // manager sends it, fails it or receives its answer.
    std::shared_ptr<TestRequest> send(int16_t code, std::vector<std::string> params = {}) {
        auto request = TestRequest::make(code, std::move(params));
        cmdManager->addRequest(request);
        network->sendRequest(request);
        return request;
    }

    // Signs in on the connection, which starts its read loop.
    void signIn() {
        // The answer is recorded by both managers. After one sign-in each list holds one command,
        // so the first notice pushed later is found at index 1.
        const auto request = send(LGN, {"ann", "secret"});
        ASSERT_TRUE(pumpUntil([&] { return request->status() == XJRequest::CMD_RESPOSED(); }));
    }

    // Gives the client and the server the same mode and token, as both ends must agree to read
    // each other. The tests call it before connect().
    void useSession(int64_t mode, std::optional<std::string> token) {
        auto info = std::make_shared<XJLoginInfo>();
        info->setMsgEncryptType(mode);
        info->setMsgtoken(token);
        XJSignedInUser::setLoginInfo(info);
        server.setToken(token);
        server.setSendEncryptType(static_cast<uint8_t>(mode));
    }

    // Members are built in this order and destroyed in reverse, so the virtual clock is in place
    // before the server and the managers exist and outlasts them.
    oskit::VirtualClockScope clock;
    MessagingServer server;
    // Must stay above the two recording managers, which are constructed with it and write their
    // names into it.
    std::vector<std::string> order;
    std::shared_ptr<RecordingManager> login = std::make_shared<RecordingManager>("login", order);
    std::shared_ptr<RecordingManager> messages = std::make_shared<RecordingManager>("messages", order);
    std::shared_ptr<XJCmdManager> cmdManager = std::make_shared<XJCmdManager>();
    std::shared_ptr<XJSocketManager> network = std::make_shared<XJSocketManager>();
    std::shared_ptr<RecordingConnection> connection = std::make_shared<RecordingConnection>();
};

// The answered request is still pending right after its reply. Only the scan, reached by advancing
// one check interval, takes it out.
TEST_F(SessionTest, ReplyIsRoutedToEveryManagerInOrderAndItsRequestLeavesAtTheNextScan) {
    connect();
    const auto request = send(LGN, {"ann", "pa ss"});
    ASSERT_TRUE(pumpUntil([&] { return messages->commands.size() == 1; }));

    const auto sent = server.receivedWithCode(LGN);
    ASSERT_EQ(sent.size(), 1u);
    // The space inside the second parameter shows that it arrives as one value and is not split in
    // two.
    EXPECT_EQ(sent[0].params, (std::vector<std::string>{"ann", "pa ss"}));
    EXPECT_EQ(sent[0].cmdOrder, request->getCmdOrder());

    EXPECT_EQ(order, (std::vector<std::string>{"login", "messages"}));
    const auto reply = std::dynamic_pointer_cast<XJResponse>(login->commands[0]);
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->getParam(0), "u1");
    EXPECT_EQ(reply->getCmdOrder(), request->getCmdOrder());
    EXPECT_EQ(request->status(), XJRequest::CMD_RESPOSED());
    EXPECT_TRUE(cmdManager->pendingRequest(request->getCmdOrder()));

    oskit::MainQueue::advanceBy(XJCmdManager::CHECK_INTERVAL_MILLIS);
    EXPECT_FALSE(cmdManager->pendingRequest(request->getCmdOrder()));
}

TEST_F(SessionTest, ServerNoticeReachesEveryManagerWithItsPropsAndContent) {
    connect();
    signIn();
    // Forgets the entries left by the sign-in, so the order seen below comes from the notice
    // alone.
    order.clear();
    MessagingFrame notice = frame({"m-1"}, {{"subject", "hello there"}}, "<XTF/>");
    notice.cmdCode = NTE_MSG;
    notice.cmdOrder = 99999;
    server.pushFrame(notice);
    // Two commands: the sign-in reply at index 0 and the notice at index 1.
    ASSERT_TRUE(pumpUntil([&] { return messages->commands.size() == 2; }));
    EXPECT_EQ(order, (std::vector<std::string>{"login", "messages"}));
    const auto& received = messages->commands[1];
    EXPECT_EQ(received->getCmdCode(), NTE_MSG);
    EXPECT_EQ(received->getParam(0), "m-1");
    EXPECT_EQ(received->getProp("subject"), "hello there");
    EXPECT_EQ(received->getContent(), "<XTF/>");
    EXPECT_EQ(cmdManager->pendingCount(), 1u);  // only the answered login, until the scan
}

// The limit is strict. A request made at second 1 is exactly 15 seconds old at the scan of second
// 16 and survives it; the following scan finds it older and fails it.
TEST_F(SessionTest, UnansweredRequestTimesOutAfterFifteenSecondsNotAtExactlyFifteen) {
    connect();
    signIn();
    oskit::MainQueue::advanceBy(1000);  // the scan runs at even seconds; this request is odd
    const auto request = send(MSG, {"text"});
    ASSERT_TRUE(pumpUntil([&] { return request->status() == XJRequest::CMD_SENDOK(); }));
    // The login and this request make two. Waiting for both means the request has reached the
    // server before time moves, so the silence is a missing answer and not a slow send.
    ASSERT_TRUE(server.waitForReceived(2));
    const size_t before = login->commands.size();

    oskit::MainQueue::advanceBy(15000);  // a scan at exactly 15000 ms of age
    EXPECT_EQ(login->commands.size(), before);
    EXPECT_EQ(request->status(), XJRequest::CMD_SENDOK());

    oskit::MainQueue::advanceBy(XJCmdManager::CHECK_INTERVAL_MILLIS);
    ASSERT_EQ(login->commands.size(), before + 1);
    EXPECT_EQ(login->commands.back(), request);  // the request itself, as timed out
    EXPECT_EQ(messages->commands.back(), request);
    EXPECT_EQ(request->status(), XJRequest::CMD_SENDFAILED());

    // A request that timed out stays pending until one more scan removes it, and that scan must
    // not report it again.
    oskit::MainQueue::advanceBy(XJCmdManager::CHECK_INTERVAL_MILLIS);
    EXPECT_FALSE(cmdManager->pendingRequest(request->getCmdOrder()));
    EXPECT_EQ(login->commands.size(), before + 1);  // timed out once only
}

TEST_F(SessionTest, ServerThatClosesIsReportedAndANewConnectionCarriesOn) {
    connect();
    signIn();
    server.closeConnections();
    ASSERT_TRUE(pumpUntil([&] { return connection->losses == 1; }));
    EXPECT_FALSE(network->isConnected());

    // The lost connection is closed before the next connect, which then opens a second one, as the
    // server's count confirms.
    network->close();
    connect();
    EXPECT_TRUE(server.waitForConnections(2));
    const size_t before = login->commands.size();
    signIn();
    // Exactly one more command: the new connection reads, and nothing from the old one delivers
    // the reply a second time.
    EXPECT_EQ(login->commands.size(), before + 1);
}

TEST_F(SessionTest, KeepAliveTravelsAsOneEscapedLineFeedInEveryMode) {
    const std::string token = "0123456789abcdefghijklmnopqrstuv";
    // The server keeps what it received in earlier rounds, so the expected count is mode + 1: one
    // frame after mode 0, three after mode 2.
    for (int64_t mode : {0, 1, 2}) {
        useSession(mode, token);
        connect();
        send(CCL, {"\n"});
        ASSERT_TRUE(pumpUntil([&] { return server.receivedWithCode(CCL).size() == static_cast<size_t>(mode + 1); }));
        const auto keepAlive = server.receivedWithCode(CCL).back();
        EXPECT_EQ(keepAlive.params, std::vector<std::string>{"\n"}) << mode;
        EXPECT_EQ(keepAlive.encryptType, mode);
        // Without this close the next connect() would be answered on the connection still open.
        network->close();
    }
}

TEST_F(SessionTest, BothCiphersCarryRequestsAndRepliesBothWays) {
    const std::string token = "Tk0123456789abcdefghijklmnopqrst";
    for (int64_t mode : {1, 2}) {
        useSession(mode, token);
        // The values hold a space, a colon and a multi-byte character, which would show a wrong
        // split or a length counted in characters instead of bytes.
        server.replyTo(MSG, frame({"msg-" + std::to_string(mode)}, {{"note", "a b:c"}}, "content é"));
        connect();
        signIn();
        const auto request = send(MSG, {"to", "hello world"});
        ASSERT_TRUE(pumpUntil([&] { return request->status() == XJRequest::CMD_RESPOSED(); })) << mode;
        // Takes the last frame, because the one from the first mode is still in the server's list.
        const auto sent = server.receivedWithCode(MSG).back();
        EXPECT_EQ(sent.encryptType, mode);
        EXPECT_EQ(sent.params, (std::vector<std::string>{"to", "hello world"}));
        const auto& reply = messages->commands.back();
        EXPECT_EQ(reply->getHead()->encryptType(), mode);
        EXPECT_EQ(reply->getParam(0), "msg-" + std::to_string(mode));
        EXPECT_EQ(reply->getProp("note"), "a b:c");
        EXPECT_EQ(reply->getContent(), "content é");
        network->close();
    }
}

TEST_F(SessionTest, PlainReplyIsAcceptedWhileTheSessionEnciphers) {
    useSession(1, std::string("0123456789abcdefghijklmnopqrstuv"));
    // Must follow useSession, which sets the server's sending mode to that of the session. From
    // here the client enciphers while the server answers in plain form.
    server.setSendEncryptType(0);
    connect();
    signIn();
    EXPECT_EQ(login->commands.back()->getParam(0), "u1");
}

TEST_F(SessionTest, HeadsAnnouncingNoBodyOrAHugeOneCloseTheConnection) {
    // 16 leaves no room for a body, 3 is shorter than the head, -1 is negative, and the last is
    // one byte over 64 MiB.
    for (const int32_t cmdLength : {16, 3, -1, 64 * 1024 * 1024 + 1}) {
        const int lossesBefore = connection->losses;
        connect();
        // The sign-in is needed in each round: it starts the read loop that has to meet the bad
        // head.
        signIn();
        server.pushRaw(rawHead(cmdLength, NTE_MSG));
        ASSERT_TRUE(pumpUntil([&] { return connection->losses == lossesBefore + 1; })) << cmdLength;
        network->close();
    }
}

TEST_F(SessionTest, UndecipherableBodyIsDroppedAndReadingGoesOn) {
    connect();
    signIn();
    oskit::ConsoleCapture console;
    // The announced 21 bytes are all sent, so the next head starts where the reader expects it
    // even though this body is dropped.
    server.pushRaw(rawHead(16 + 5, NTE_MSG, 1) + "12345");  // AES body not a whole block
    MessagingFrame notice = frame({"after"});
    notice.cmdCode = NTE_MSG;
    server.pushFrame(notice);
    ASSERT_TRUE(pumpUntil([&] { return messages->commands.size() == 2; }));
    EXPECT_EQ(messages->commands.back()->getParam(0), "after");
}

TEST_F(SessionTest, ManagerThatFailsKeepsTheCommandFromNoOtherManagerAndTheLoopReading) {
    connect();
    signIn();
    // Set only after the sign-in. The login manager comes first in the delivery order, so its
    // exception would hide the notices from the messages manager if it were not contained.
    login->throws = true;
    // The first notice shows that the other manager is still served, the second that reading
    // continues after the failure.
    for (const char* id : {"first", "second"}) {
        MessagingFrame notice = frame({id});
        notice.cmdCode = NTE_MSG;
        server.pushFrame(notice);
    }
    ASSERT_TRUE(pumpUntil([&] { return messages->commands.size() == 3; }));
    EXPECT_EQ(messages->commands[1]->getParam(0), "first");
    EXPECT_EQ(messages->commands[2]->getParam(0), "second");
}

// Two loops on one socket would compete for its bytes. Both replies arriving whole and in request
// order shows that the second login started none.
TEST_F(SessionTest, TwoLoginsOnOneConnectionStartOneReadLoop) {
    connect();
    const auto first = send(LGN, {"a"});
    const auto second = send(LGN, {"b"});
    ASSERT_TRUE(pumpUntil([&] { return login->commands.size() == 2; }));
    EXPECT_EQ(login->commands[0]->getCmdOrder(), first->getCmdOrder());
    EXPECT_EQ(login->commands[1]->getCmdOrder(), second->getCmdOrder());
    EXPECT_EQ(login->commands[1]->getParam(1), "ssid");
}

TEST_F(SessionTest, LoginAnswerDropsTheOtherWaitingLogins) {
    connect();
    // Replaces the scripted login reply from SetUp, so both logins stay waiting until the test
    // answers one by hand.
    server.silentOn(LGN);
    const auto stale = send(LGN, {"a"});
    const auto answered = send(LGN, {"b"});
    const auto other = send(MSG, {"x"});
    ASSERT_TRUE(server.waitForReceived(3));
    MessagingFrame reply = frame({"u1"});
    reply.cmdCode = LGN;
    // The order number ties the pushed reply to the second login; the code alone would fit both.
    reply.cmdOrder = answered->getCmdOrder();
    server.pushFrame(reply);
    ASSERT_TRUE(pumpUntil([&] { return answered->status() == XJRequest::CMD_RESPOSED(); }));
    // The test moves no time before this, so the stale login leaves because of the answer and not
    // through a scan. The request with the other code stays.
    EXPECT_FALSE(cmdManager->pendingRequest(stale->getCmdOrder()));
    EXPECT_TRUE(cmdManager->pendingRequest(other->getCmdOrder()));
}

TEST_F(SessionTest, LogLinesNameCommandsWithoutTheirPasswordsTokensOrTexts) {
    constexpr int16_t RCM = 602;
    server.replyTo(LGN, frame({"u1"}, {{"msgtoken", "token-secret"}}));
    server.replyTo(RCM, frame({"m1"}, {{"subject", "subject-secret"}}, "content-secret"));
    // Both captures start before connect(), so the lines of the login are covered too.
    oskit::ConsoleCapture console;
    oskit::LogCapture logs;
    connect();
    send(LGN, {"ann", "password-secret"});
    const auto request = send(RCM, {"m1"});
    ASSERT_TRUE(pumpUntil([&] { return request->status() == XJRequest::CMD_RESPOSED(); }));
    std::vector<std::string> lines = console.messages();
    const auto levelled = logs.messages();
    lines.insert(lines.end(), levelled.begin(), levelled.end());
    ASSERT_FALSE(levelled.empty());  // the received RCM is logged, by name
    ASSERT_FALSE(console.messages().empty());
    // Each planted value contains the word "secret", so one search covers the password, the token,
    // the subject and the content.
    for (const auto& line : lines) {
        EXPECT_EQ(line.find("secret"), std::string::npos) << line;
    }
}

TEST_F(SessionTest, ConnectWhileOpenAnswersConnectedOnTheOpenConnection) {
    connect();
    const auto openClient = network->socketClient();
    connect();
    // The second connect() was reported as connected, yet the client object is the same one, and
    // the server counts a single accepted connection.
    EXPECT_EQ(network->socketClient(), openClient);
    signIn();
    ASSERT_TRUE(server.waitForConnections(1));
    EXPECT_EQ(server.acceptedConnections(), 1);
}

TEST_F(SessionTest, ConnectThatCannotStartIsReportedAsFailed) {
    // An empty host with a real port counts as an attempt and ends in a loss. A missing host with
    // port 0, tested further down, reports nothing.
    network->connectServer(XJServerInfo::initWithIP_andPort(std::string(), 6061));
    ASSERT_TRUE(pumpUntil([&] { return connection->losses == 1; }));
    EXPECT_EQ(connection->connects, 0);
}

TEST_F(SessionTest, RefusedPortIsALoss) {
    // Uses port 1, or 2 if the server happens to have port 1, so the address is not the running
    // server's.
    network->connectServer(XJServerInfo::initWithIP_andPort(std::string("127.0.0.1"), server.port() == 1 ? 2 : 1));
    ASSERT_TRUE(pumpUntil([&] { return connection->losses == 1; }));
    EXPECT_EQ(connection->connects, 0);
}

TEST_F(SessionTest, EmptyAddressAndPortZeroAttemptNothing) {
    network->connectServer(XJServerInfo::initWithIP_andPort(std::nullopt, 0));
    // Lets queued callbacks run first, so a late report would still be counted.
    oskit::MainQueue::runUntilIdle();
    EXPECT_EQ(connection->losses + connection->connects, 0);
    EXPECT_FALSE(network->isConnected());
}

TEST_F(SessionTest, RequestWithoutConnectionFailsAtOnceAndLeavesQuietly) {
    const auto request = send(MSG, {"x"});
    // Failed as soon as send() returns, without pumping. The next scan then removes the request
    // without passing it to the managers, unlike a timed-out one.
    EXPECT_EQ(request->status(), XJRequest::CMD_SENDFAILED());
    oskit::MainQueue::advanceBy(XJCmdManager::CHECK_INTERVAL_MILLIS);
    EXPECT_FALSE(cmdManager->pendingRequest(request->getCmdOrder()));
    EXPECT_TRUE(login->commands.empty());
}

TEST(XJSocketClientTest, AddressChoicePrefersIPv6AndKeepsUnresolvableText) {
    EXPECT_EQ(XJSocketClient::getProperIPWithAddress_port("::1", 6061), "::1");
    EXPECT_EQ(XJSocketClient::getProperIPWithAddress_port("127.0.0.1", 6061), "127.0.0.1");
    oskit::ConsoleCapture console;
    // The .invalid domain is reserved and never resolves. The text comes back unchanged, and the
    // failed lookup prints one message.
    EXPECT_EQ(XJSocketClient::getProperIPWithAddress_port("no-such-host.invalid", 6061), "no-such-host.invalid");
    EXPECT_EQ(console.messages(), std::vector<std::string>{""});
}

// Drives the client directly, without a socket manager. Stopping it is also reported to the
// listener as a loss.
TEST(XJSocketClientTest, ServerOnIPv6LoopbackIsReached) {
    oskit::VirtualClockScope clock;
    MessagingServer server(MessagingServer::Family::IPv6);
    server.start();
    auto connection = std::make_shared<RecordingConnection>();
    auto client = XJSocketClient::create();
    client->setConnectListener(connection);
    client->connectServer(XJServerInfo::initWithIP_andPort(server.host(), server.port()));
    ASSERT_TRUE(pumpUntil([&] { return connection->connects == 1; }));
    client->stop();
    ASSERT_TRUE(pumpUntil([&] { return connection->losses == 1; }));
}

}  // namespace
