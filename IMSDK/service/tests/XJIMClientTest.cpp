/*
 * Runs the client against a messaging server started in the test and checks three things: that the
 * managers are wired once, that connection changes come through to the listener, and that XJStack
 * hands entries back last in, first out. Wiring happens on the first setListener, so a listener
 * must be set before the managers can be used. The first test shares the process-wide instance,
 * while the second builds a client of its own.
 */
#include "IMSDK/service/XJIMClient.h"

#include "IMSDK/manager/XJFriendManager.h"
#include "IMSDK/manager/XJGroupManager.h"
#include "IMSDK/manager/XJLoginManager.h"
#include "IMSDK/manager/XJMsgManager.h"
#include "IMSDK/manager/XJOrgManager.h"
#include "IMSDK/service/XJIM.h"
#include "IMSDK/network/XJStack.h"
#include "IMSDK/network/tests/SessionTestSupport.h"
#include "oskit/foundation/VirtualClockScope.h"
#include "servers/messaging/MessagingServer.h"

#include <gtest/gtest.h>

namespace {

using namespace sessiontest;

// The check for a missing login manager holds only while nothing else in the process has given the
// shared instance a listener.
TEST(XJIMClientTest, WiringRunsOnceAndTheFirstListenerStays) {
    const auto& client = XJIMClient::getInstance();
    EXPECT_EQ(&client, &XJIMClient::getInstance());
    EXPECT_FALSE(client->getLoginManager());
    client->sendRequest(TestRequest::make(113));  // before the wiring: nowhere to go

    auto first = std::make_shared<RecordingConnection>();
    client->setListener(first);
    const auto loginManager = client->getLoginManager();
    ASSERT_TRUE(loginManager);
    client->setListener(std::make_shared<RecordingConnection>());
    EXPECT_EQ(client->getLoginManager(), loginManager);
    for (const XJBaseManager* manager : std::initializer_list<const XJBaseManager*>{
             client->getLoginManager().get(), client->getMsgManager().get(), client->getOrgManager().get(),
             client->getGroupmanager().get(), client->getFriendManager().get()}) {
        // The second listener is dropped: each manager still reports to the first one and sends
        // its commands through this client.
        EXPECT_EQ(manager->serviceListener(), first);
        EXPECT_EQ(manager->processCmd(), client);
    }
}

TEST(XJIMClientTest, ConnectionChangesReachTheServiceThroughTheLoginManager) {
    oskit::VirtualClockScope clock;
    // The login info sits in the shared XJIM instance and would otherwise carry over from an
    // earlier test.
    XJIM::getInstance().setLoginInfo(nullptr);
    testkit::MessagingServer server;
    server.start();
    auto service = std::make_shared<RecordingConnection>();
    auto client = std::make_shared<XJIMClient>();
    client->setListener(service);

    client->connectServer(XJServerInfo::initWithIP_andPort(server.host(), server.port()));
    ASSERT_TRUE(pumpUntil([&] { return service->connects == 1; }));
    const auto request = TestRequest::make(8, {"ann"});
    client->sendRequest(request);
    EXPECT_EQ(client->getCmdManager()->pendingRequest(request->getCmdOrder()), request);
    // The login manager signs in as soon as the connection is up, so the request comes second.
    ASSERT_TRUE(server.waitForReceived(2));
    // Index 0 is the sign-in, index 1 the request made above.
    EXPECT_EQ(server.received()[1].params, std::vector<std::string>{"ann"});

    server.closeConnections();
    ASSERT_TRUE(pumpUntil([&] { return service->losses == 1; }));
    client->closeSocket();
    client->connectServer(XJServerInfo::initWithIP_andPort(server.host(), server.port()));
    // The count reaches 2 on the same listener, so it survives a lost connection and a closed
    // socket.
    ASSERT_TRUE(pumpUntil([&] { return service->connects == 2; }));
}

TEST(XJStackTest, LastInFirstOutAndNothingWhenEmpty) {
    XJStack stack;
    EXPECT_FALSE(stack.pop());
    EXPECT_FALSE(stack.peek());
    stack.push(std::string("org"));
    stack.push(std::string("user"));
    // peek leaves the entry in place, which is why the next pop returns "user" again.
    EXPECT_EQ(std::any_cast<std::string>(*stack.peek()), "user");
    EXPECT_EQ(std::any_cast<std::string>(*stack.pop()), "user");
    EXPECT_EQ(std::any_cast<std::string>(*stack.pop()), "org");
    EXPECT_TRUE(stack.isEmpty());
    stack.push(1);
    stack.clear();
    EXPECT_TRUE(stack.isEmpty());
}

}  // namespace
