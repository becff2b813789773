// Incoming one-to-one call requests, signed in to the loopback company so that the busy answers
// go out: which request rings, which are refused as busy and with which call type, and what
// stays pending.
#include <gtest/gtest.h>

#include "IMSDK/model/XJAVCmd.h"
#include "IMSDK/model/XJNormalMsg.h"
#include "IMSDK/service/XJActions.h"
#include "IMSDK/service/XJIM.h"
#include "IMSDK/network/tests/SessionTestSupport.h"
#include "ZULPro/view/RealtimeVideo/RealtimeVideoViewController.h"
#include "ZULPro/view/message/tests/MessageListFixture.h"
#include "oskit/foundation/NotificationCenter.h"
#include "oskit/foundation/NotificationRecorder.h"
#include "servers/LoopbackCompany.h"

namespace {

// Follows an incoming call request from its notification to one of two outcomes, a ringing call
// screen or a busy refusal. SetUp signs in and waits for the login notification before it shows
// the list. Each test then builds commands with request(), posts them with receive() and steers
// the in-call state through the fixture's root. Results are read from the command object itself,
// from the board's pending array and from the presented screen.
class ChatBoardCallsTest : public MessageListFixture {
protected:
    void SetUp() override
    {
        MessageListFixture::SetUp();
        std::string error;
        ASSERT_TRUE(company.start(error)) << error;
        ASSERT_EQ(XJIM::getInstance().loginAtDomain_andIP_andPort_andAccount_andPwd_andVerifyCode(
                      company.directory().domain, company.host(), company.port(), "alice", "demo", ""),
                  XJIM::NO_ERR());
        // A NO_ERR return is not yet a finished login, so the test pumps until the recorder has
        // seen the notification. The recorder is a member, built before SetUp runs, so it cannot
        // miss an early one.
        ASSERT_TRUE(sessiontest::pumpUntil([&] { return posted.count(XJActions::ACTION_LOGIN_OK()) > 0; }));
        board = showList();
    }

    void TearDown() override
    {
        board.reset();
        XJIM::getInstance().exit();
        MessageListFixture::TearDown();
    }

    // A request sent `ageMs` before the device's now (negative: after it).
    static std::shared_ptr<XJAVCmd> request(const std::string& name, const std::string& guid, std::int64_t ageMs)
    {
        auto cmd = std::make_shared<XJAVCmd>();
        cmd->setCmdName(name);
        cmd->setCmdGuid(guid);
        cmd->setSsid("loopback");
        cmd->setSendID("10002");
        cmd->setSendName("Bob");
        // The date is in microseconds while the age is in milliseconds: an age of 31'000 gives
        // START_MICROS - 31,000,000, which is 31 s ago.
        cmd->setOperDate(std::to_string(START_MICROS - ageMs * 1000));
        return cmd;
    }

    void receive(const std::shared_ptr<XJAVCmd>& cmd)
    {
        oskit::NotificationCenter::defaultCenter().post(XJActions::ACTION_NTE_AV_SENDREQUEST_DONE(), cmd);
    }

    RealtimeVideoViewController* callScreen() const
    {
        // The cast gives null both when nothing is presented and when the presented screen is of
        // another class. The raw pointer owns nothing, so it must not outlive the presentation.
        return dynamic_cast<RealtimeVideoViewController*>(stack->presentedViewController().get());
    }

    // A refusal as busy sets the answer's return code 2 and the command name of its call type.
    static bool refusedAsBusy(const XJAVCmd& cmd, const std::string& asName)
    {
        return cmd.returnCode() == 2 && cmd.cmdName() == asName && cmd.receivedID() == cmd.sendID();
    }

    LoopbackCompany company;
    oskit::NotificationRecorder posted;
    std::shared_ptr<ChatBoard_iPhone> board;
};

TEST_F(ChatBoardCallsTest, TheFirstFreshRequestRingsALaterOneIsRefusedWithItsOwnTypeAndAStaleOneNeverRings)
{
    // The ages lie on both sides of the limit for ringing: 31 s old is too late, 29 s old still
    // rings, and a date 29 s ahead counts as fresh too.
    auto stale = request("AudioReq", "old", 31'000);
    auto first = request("AudioReq", "a1", 29'000);
    auto second = request("VideoReq", "v2", -29'000);
    receive(stale);
    receive(first);
    receive(second);
    advance(600);
    ASSERT_NE(callScreen(), nullptr);
    // Compares shared pointers, so the screen must hold the very command that was posted, not a
    // copy with the same guid.
    EXPECT_EQ(callScreen()->avCmd(), first);
    EXPECT_EQ(callScreen()->mode(), RealtimeVideoViewController::MODE_AUDIO);
    EXPECT_FALSE(callScreen()->isCreate());
    EXPECT_EQ(callScreen()->user()->name(), "Bob");
    EXPECT_TRUE(refusedAsBusy(*second, "VideoReq")) << second->cmdName().value_or("") << " " << second->returnCode();
    EXPECT_NE(stale->returnCode(), 2);
    EXPECT_TRUE(board->avCmdArray().empty());
}

TEST_F(ChatBoardCallsTest, DuringACallARequestIsRefusedOnceAndCanNeverRingAfterIt)
{
    root->inCall = true;
    // The running call's guid differs from "v1", which makes the request below a rival call.
    root->callGuid = "running";
    auto video = request("VideoReq", "v1", 0);
    receive(video);
    advance(600);
    EXPECT_EQ(callScreen(), nullptr);
    EXPECT_TRUE(refusedAsBusy(*video, "VideoReq"));
    EXPECT_TRUE(board->avCmdArray().empty()) << "a refused request leaves the pending list";

    root->inCall = false;
    board->startAVTalk();
    EXPECT_EQ(callScreen(), nullptr) << "the refused request does not ring after the call";
}

TEST_F(ChatBoardCallsTest, ARequestDeliveredAgainIsTheCallThatRingsNotABusyOne)
{
    auto first = request("VideoReq", "v1", 0);
    receive(first);
    advance(600);
    ASSERT_NE(callScreen(), nullptr);
    root->inCall = true;
    // A new object with the same guid stands for the second delivery. The command on screen must
    // remain the first object.
    auto again = request("VideoReq", "v1", 0);
    receive(again);
    advance(600);
    EXPECT_FALSE(refusedAsBusy(*again, "VideoReq")) << "the ringing call is not refused as busy";
    EXPECT_EQ(callScreen()->avCmd(), first);
    EXPECT_TRUE(board->avCmdArray().empty());
}

TEST_F(ChatBoardCallsTest, ACallEndRemovesItsRequestAndIsRecordedUnlessItEndsTheRunningCall)
{
    // Too old to ring, yet listed as pending at once. The clock is not advanced, so the request is
    // still there when the ends arrive.
    receive(request("VideoReq", "v1", 31'000));
    ASSERT_EQ(board->avCmdArray().size(), 0u + 1);
    // The guid is the caller's choice: another colleague's end naming it ends nothing and
    // records nothing.
    auto foreignEnd = request("VideoEnd", "v1", 0);
    foreignEnd->setSendID("10003");
    receive(foreignEnd);
    EXPECT_EQ(board->avCmdArray().size(), 1u);
    EXPECT_EQ(XJDataHelper::getNormalMsgByID("v1"), nullptr);
    // Same guid and same sender as the request, so this end takes effect: the pending entry goes
    // and a message is stored with the call's guid as its ID.
    receive(request("VideoEnd", "v1", 0));
    EXPECT_TRUE(board->avCmdArray().empty());
    const auto recorded = XJDataHelper::getNormalMsgByID("v1");
    ASSERT_NE(recorded, nullptr);
    EXPECT_EQ(recorded->content(), "Be canceled");
    EXPECT_EQ(recorded->fromID(), "10002");

    root->inCall = true;
    // Here the end names the call in progress, so the list must leave the recording to that call.
    root->callGuid = "a9";
    receive(request("AudioEnd", "a9", 0));
    EXPECT_EQ(XJDataHelper::getNormalMsgByID("a9"), nullptr) << "the running call records its own end";
    advance(600);
    EXPECT_EQ(callScreen(), nullptr);
}

}  // namespace
