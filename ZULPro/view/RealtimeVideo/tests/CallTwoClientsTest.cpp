// A video call between two clients of the loopback company, each in a process of its own (the
// messaging layer and the conference SDK are one per process): alice calls bob from her call
// screen, bob's screen rings and he answers, both join the call's conference on the company's
// servers and see each other arrive, alice tells bob so over the company (the two clients' clocks
// are their own), bob hangs up after ten seconds of talk, and each side keeps
// one record of the call, under the call's guid, with the time its counter showed.
#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>

#include "ZULPro/view/RealtimeVideo/RealtimeToolBar_iPhone.h"
#include "ZULPro/view/RealtimeVideo/tests/CallScreenFixture.h"
#include "oskit/foundation/NotificationCenter.h"
#include "oskit/ui/UITestDriver.h"
#include "testing/PeerProcess.h"

namespace call_two_clients_test {

using call_screen_test::CallClientFixture;

constexpr const char* kServerVariable = "ZUL_CALL_PEER_SERVER";  // "host port domain serverId" of the company

// Bob's side, run only as the peer of the test below.
class CallTwoClientsPeer : public CallClientFixture {
protected:
    void SetUp() override
    {
        CallClientFixture::SetUp();
        const char* server = std::getenv(kServerVariable);
        std::istringstream fields(server ? server : "");
        if (!(fields >> host >> port >> domain >> serverId)) GTEST_SKIP() << "run as the peer of a two-client call only";
        signInTo(host, port, domain, "bob", kBob, serverId);
        peer = user(kAlice, "Alice Archer", serverId);
        oskit::NotificationCenter::defaultCenter().addObserver(
            this, XJActions::ACTION_NTE_AV_SENDREQUEST_DONE(), nullptr, [this](const oskit::Notification& notice) {
                const auto* cmd = std::any_cast<std::shared_ptr<XJAVCmd>>(&notice.object);
                if (cmd && *cmd && (*cmd)->cmdName() == "VideoReq") request = *cmd;
            });
    }
    void TearDown() override
    {
        oskit::NotificationCenter::defaultCenter().removeObserver(this);
        CallClientFixture::TearDown();
    }

    std::string host, domain, serverId;
    uint16_t port = 0;
    std::shared_ptr<XJAVCmd> request;
};

TEST_F(CallTwoClientsPeer, BobAnswersTalksTenSecondsAndHangsUp)
{
    PeerProcess::report("ready");
    ASSERT_TRUE(runUntil([&] { return request != nullptr; }));
    present(RealtimeVideoViewController::MODE_VIDEO, false, request);
    PeerProcess::report("ringing " + screen->statusTitleLabel()->text());
    ASSERT_TRUE(oskit::ui::UITestDriver::tap(*screen->toolBar()->answer()));
    ASSERT_TRUE(runUntil([&] { return screen->bOtherJoinConf(); }));
    PeerProcess::report("talking " + std::to_string(screen->toolBar()->state()));
    // Alice says over the company when her screen talks too; then ten seconds of talk. Her word
    // comes in real time, however long that takes on a busy machine: bob's clock stands still
    // while he waits for it, so that his counter shows the ten seconds alone.
    ASSERT_TRUE(sessiontest::pumpUntil([&] { return posted.count(XJActions::ACTION_NOTIFY_AVCMD_DONE()) > 0; }));
    for (int second = 0; second < 10; ++second) advance(1000);
    ASSERT_TRUE(oskit::ui::UITestDriver::tap(*screen->toolBar()->cancel()));
    advance(200);
    for (const auto& msg : recordMessages()) {
        PeerProcess::report("record " + msg->id().value_or("") + " " + (msg->comingType() == XJMessage::MSGCOMING_OUT() ? "out " : "in ") +
               msg->content().value_or(""));
    }
    // The end has gone out before the screen closes.
    ASSERT_TRUE(runUntil([&] { return !screenShown(); }));
    PeerProcess::report("done");
}

class CallTwoClientsTest : public CallClientFixture {
protected:
    void SetUp() override
    {
        CallClientFixture::SetUp();
        std::string error;
        ASSERT_TRUE(company.start(error)) << error;
        signInTo(company.host(), company.port(), company.directory().domain, "alice", kAlice,
                 company.directory().serverId);
        peer = user(kBob, "Bob Baker", company.directory().serverId);
    }

    // Runs this process's app until bob's process prints the line (bounded in real time).
    bool untilBobSays(PeerProcess& bob, const std::string& text)
    {
        return runUntil([&] { return bob.waitForLine(text, 0); });
    }

    LoopbackCompany company;
};

TEST_F(CallTwoClientsTest, AliceCallsBobWhoAnswersTalksAndHangsUpAndEachSideKeepsOneRecord)
{
    if (HasFatalFailure()) return;
    PeerProcess bob("CallTwoClientsPeer.BobAnswersTalksTenSecondsAndHangsUp",
                    {std::string(kServerVariable) + "=" + company.host() + " " + std::to_string(company.port()) + " " +
                     company.directory().domain + " " + company.directory().serverId});
    ASSERT_TRUE(bob.waitForLine("ready")) << bob.output();

    present(RealtimeVideoViewController::MODE_VIDEO, true);
    ASSERT_TRUE(untilBobSays(bob, "ringing Alice Archer:invite you to video chat")) << bob.output();
    ASSERT_TRUE(runUntil([&] { return screen->bOtherJoinConf(); })) << bob.output();
    EXPECT_EQ(screen->toolBar()->state(), RealtimeToolBarCell::kStateTalking);
    ASSERT_TRUE(untilBobSays(bob, "talking 2")) << bob.output();
    ASSERT_EQ(XJIM::getInstance().sendAVCMD_withPlatfrom_andBody(peer, "4", "talking"), XJIM::NO_ERR());
    const std::string guid = screen->avCmd()->cmdGuid().value_or("");
    EXPECT_EQ(root->callGuid, guid);

    // Bob hangs up: he leaves the conference, and alice's screen ends the call with its record.
    ASSERT_TRUE(runUntil([&] { return !recordMessages().empty(); })) << bob.output();
    const auto mine = recordMessages();
    ASSERT_EQ(mine.size(), 1u);
    EXPECT_EQ(mine[0]->id().value_or(""), guid);
    EXPECT_EQ(mine[0]->comingType(), XJMessage::MSGCOMING_IN());
    // The record says what the counter showed when the talk ended, and the counter has stopped.
    const std::string shown = screen->toolBar()->duration()->text();
    EXPECT_EQ(mine[0]->content().value_or(""), "Call duration " + (shown.empty() ? std::string("00:00") : shown));
    const uint64_t talked = screen->getTalkTime();
    advance(1500);
    EXPECT_EQ(screen->getTalkTime(), talked);

    ASSERT_TRUE(untilBobSays(bob, "done")) << bob.output();
    EXPECT_TRUE(bob.waitForLine("record " + guid + " in Call duration 00:10", 0)) << bob.output();
    EXPECT_EQ(bob.finish(), 0) << bob.output();
    ASSERT_TRUE(runUntil([&] { return !screenShown(); }));
    EXPECT_EQ(records().size(), 1u);
    EXPECT_FALSE(root->inCall);
}

}  // namespace call_two_clients_test
