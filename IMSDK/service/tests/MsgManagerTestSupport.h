#pragma once

#include <functional>
#include <string>
#include <vector>

#include "IMSDK/manager/XJMsgManager.h"
#include "IMSDK/network/XJCmdManager.h"
#include "IMSDK/service/XJIMClient.h"
#include "IMSDK/service/tests/ManagerSessionTestSupport.h"

// The signed-in session of the manager tests, with the message manager's helpers: frames by code,
// answers built from each request, time-outs on the virtual clock and a flush of pushed frames.
class MsgManagerTest : public ManagerSessionTest {
protected:
    static Frame frame(int16_t code, std::vector<std::string> params, Props props = {}, std::string content = {},
                       uint8_t status = 0)
    {
        Frame result = ManagerSessionTest::frame(std::move(params), std::move(props), std::move(content), status);
        result.cmdCode = code;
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

    // Answers every fetch of a one-to-one message with that message, from "u2" on the date given;
    // "refused" comes without a sender, which the store refuses.
    void answerFetchesFromU2(const std::string& sendDate)
    {
        answer(XJCmdCode::CMD_RCM(), [sendDate](const Frame& request) {
            const std::string id = request.params.empty() ? "" : request.params[0];
            const auto head = id == "refused" ? std::vector<std::string>{id} : std::vector<std::string>{id, "U2", "S1", "Bo"};
            return frame(0, head,
                         {{"content-type", "Text/Xtf"}, {"senddate", sendDate}, {"subject", "s"}, {"msgtype", "0"},
                          {"receive-users", "u1;Ann"}},
                         "<XTF><Text>one</Text><Text>two</Text></XTF>");
        });
    }

    // What the client sent with the code, once at least `count` of them arrived.
    std::vector<Frame> sent(int16_t code, size_t count = 1)
    {
        waitForSent(code, count);
        return ManagerSessionTest::sent(code);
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
        ASSERT_TRUE(server.waitUntilAnswered());
        server.pushFrame(frame(XJCmdCode::CMD_NTE_AV_SRET(), {}, {{"ack", "flush"}}));
        ASSERT_TRUE(sessiontest::pumpUntil(
            [&] { return server.receivedWithCode(XJCmdCode::CMD_ACK()).size() > before; }));
    }

    static XJMsgManager& manager() { return *XJIMClient::getInstance()->getMsgManager(); }
};
