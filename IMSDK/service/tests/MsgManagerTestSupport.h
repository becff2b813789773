#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "IMSDK/manager/XJMsgManager.h"
#include "IMSDK/network/XJCmdManager.h"
#include "IMSDK/network/tests/SessionTestSupport.h"
#include "IMSDK/service/XJIMClient.h"
#include "IMSDK/service/tests/FacadeTestSupport.h"
#include "IMSDK/utilites/XJCmdCode.h"
#include "oskit/foundation/NotificationRecorder.h"
#include "servers/messaging/MessagingServer.h"

// The facade signed in as "u1" ("Ann") to the loopback messaging server over a real socket, with
// what the message manager sends recorded by the server and what the service posts recorded here.
class MsgManagerTest : public FacadeTest {
protected:
    using Frame = testkit::MessagingFrame;
    using Props = std::map<std::string, std::string>;

    void SetUp() override
    {
        FacadeTest::SetUp();
        server.replyTo(XJCmdCode::CMD_OUT(), Frame());
        server.replyTo(XJCmdCode::CMD_LGN(), frame(0, {"u1", "S1", "ann", "Ann", "sess", "srv", "0", "0"}));
        server.start();
        ASSERT_EQ(im().loginAtDomain_andIP_andPort_andAccount_andPwd_andVerifyCode("corp", server.host(),
                                                                                   server.port(), "ann", "pw", ""),
                  XJIM::NO_ERR());
        ASSERT_TRUE(sessiontest::pumpUntil([&] { return posted.count(XJActions::ACTION_LOGIN_OK()) > 0; }));
    }

    static Frame frame(int16_t code, std::vector<std::string> params, Props props = {}, std::string content = {},
                       uint8_t status = 0)
    {
        Frame result;
        result.cmdCode = code;
        result.cmdStatus = status;
        result.params = std::move(params);
        result.props = std::move(props);
        result.content = std::move(content);
        return result;
    }

    // Answers each request of the code with the frame made from it, under the request's order.
    void answer(int16_t code, std::function<Frame(const Frame& request)> make)
    {
        server.answerWith(code, [make](const Frame& request) {
            Frame reply = make(request);
            reply.cmdOrder = request.cmdOrder;
            reply.cmdCode = request.cmdCode;
            reply.protocolVer = 1;
            return reply.encode(std::nullopt, "");
        });
    }

    // What the client sent with the code, once at least `count` of them arrived.
    std::vector<Frame> sent(int16_t code, size_t count = 1)
    {
        sessiontest::pumpUntil([&] { return server.receivedWithCode(code).size() >= count; });
        return server.receivedWithCode(code);
    }

    bool untilPosted(const std::string& action, size_t count = 1)
    {
        return sessiontest::pumpUntil([&] { return posted.count(action) >= count; });
    }

    // Lets every request waiting now time out on the virtual clock.
    void letRequestsTimeOut()
    {
        oskit::MainQueue::advanceBy(XJCmdManager::TIMEOUT_MILLIS + 2 * XJCmdManager::CHECK_INTERVAL_MILLIS);
        oskit::MainQueue::runUntilIdle();
    }

    // A frame the client has no reason to answer, pushed after the frames under test: once its
    // reply arrives, everything pushed before it has been handled.
    void flush()
    {
        const size_t before = server.receivedWithCode(XJCmdCode::CMD_ACK()).size();
        server.pushFrame(frame(XJCmdCode::CMD_NTE_AV_SRET(), {}, {{"ack", "flush"}}));
        ASSERT_TRUE(sessiontest::pumpUntil(
            [&] { return server.receivedWithCode(XJCmdCode::CMD_ACK()).size() > before; }));
    }

    static XJMsgManager& manager() { return *XJIMClient::getInstance()->getMsgManager(); }

    testkit::MessagingServer server;
    oskit::NotificationRecorder posted;
};
