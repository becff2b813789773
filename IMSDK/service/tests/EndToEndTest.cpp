// Clients of the messaging layer and the loopback company, end to end over real sockets: the
// client under test runs in this process; a second one, where a test needs it, in a process of
// its own (this program again, limited to the peer case below).

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "IMSDK/databases/XJDataAccess.h"
#include "IMSDK/databases/XJDataHelper.h"
#include "IMSDK/model/XJGroup.h"
#include "IMSDK/model/XJGroupMsg.h"
#include "IMSDK/model/XJNormalMsg.h"
#include "IMSDK/service/tests/EndToEndTestSupport.h"
#include "IMSDK/utilites/XJCmdCode.h"
#include "testing/PeerProcess.h"
#include "testing/messaging/CompanyPeer.h"

using sessiontest::pumpUntil;

namespace {

const char* const EXPECT_VARIABLE = "ZUL_E2E_EXPECT";  // what the peer waits for: "n:<id>,g:<id>"

}  // namespace

// The second client: signs in as the account named in its environment, waits until every
// message named there is stored and shown, prints each, and signs out. Skipped unless launched
// by a test as a peer.
TEST_F(EndToEndClient, PeerReceives)
{
    if (!isPeer()) GTEST_SKIP() << "run as a peer only";
    ASSERT_TRUE(signInAsPeer());
    std::printf("peer signed in\n");
    std::fflush(stdout);

    std::stringstream expected(endtoend::environment(EXPECT_VARIABLE));
    for (std::string item; std::getline(expected, item, ',');) {
        const bool group = item.rfind("g:", 0) == 0;
        const std::string id = item.substr(2);
        const auto stored = [&]() -> std::shared_ptr<XJMessage> {
            if (group) return XJDataHelper::getGMsgByID(id);
            return XJDataHelper::getNormalMsgByID(id);
        };
        const std::string shown = group ? XJActions::ACTION_GMSG_RECEIVED() : XJActions::ACTION_MSG_RECEIVED();
        ASSERT_TRUE(pumpUntil([&] { return stored() != nullptr && posted.count(shown) > 0; })) << item;
        std::printf("peer stored %s %s status %lld: %s\n", group ? "group" : "one-to-one", id.c_str(),
                    static_cast<long long>(stored()->status()), stored()->body().value_or("").c_str());
        std::fflush(stdout);
    }
    im().logout();
    ASSERT_TRUE(pumpUntil([&] { return posted.count(XJActions::ACTION_LOGOUT_OK_DONE()) > 0 || !im().isLogined(); }));
    std::printf("peer signed out\n");
}

class EndToEndTest : public EndToEndCompanyTest {
protected:
    std::unique_ptr<PeerProcess> peer(const std::string& account, const std::string& expect) {
        auto variables = peerEnvironment(account);
        variables.push_back(std::string(EXPECT_VARIABLE) + "=" + expect);
        return std::make_unique<PeerProcess>("EndToEndClient.PeerReceives", variables);
    }
};

TEST_F(EndToEndTest, TwoClientsExchangeOneToOneAndGroupMessages)
{
    ASSERT_TRUE(signIn(company.host(), company.port(), "alice"));
    ASSERT_TRUE(pumpUntil([&] { return XJDataHelper::getGroupByID("g200") != nullptr; }));
    // The organisation went into SQLite over HTTP, the groups over the messaging connection.
    EXPECT_EQ(XJDataHelper::getAllOrg().size(), 3u);
    EXPECT_EQ(XJDataHelper::getAllUsers().size(), 3u);
    const auto group = XJDataHelper::getGroupByID("g200");
    ASSERT_NE(group, nullptr);
    const auto bob = XJDataHelper::getUserByID("10002");
    ASSERT_NE(bob, nullptr);

    const auto text = im().createNormalMsg_withUser("hello bob", bob);
    const auto groupText = im().createGroupMsg_withGroup("hi team", group);
    ASSERT_NE(text, nullptr);
    ASSERT_NE(groupText, nullptr);
    // Sending by id takes what the store holds, as the chat screen stores a message before it sends.
    im().saveMessage(text);
    im().saveMessage(groupText);
    auto other = peer("bob", "n:" + text->id().value_or("") + ",g:" + groupText->id().value_or(""));
    ASSERT_TRUE(other->waitForLine("peer signed in")) << other->output();

    EXPECT_EQ(im().sendNomalMessage(text->id().value_or("")), XJIM::NO_ERR());
    EXPECT_EQ(im().sendGroupMessage(groupText->id().value_or("")), XJIM::NO_ERR());
    ASSERT_TRUE(pumpUntil([&] { return posted.count(XJActions::ACTION_MSG_SENDOK()) >= 2; }));
    EXPECT_EQ(XJDataHelper::getNormalMsgByID(text->id())->status(), XJMessage::MSG_STATUS_SENDOK());
    EXPECT_EQ(XJDataHelper::getGMsgByID(groupText->id())->status(), XJMessage::MSG_STATUS_SENDOK());

    ASSERT_TRUE(other->waitForLine("peer signed out")) << other->output();
    EXPECT_THAT(other->output(), testing::HasSubstr("peer stored one-to-one " + text->id().value_or("") + " status 4"));
    EXPECT_THAT(other->output(), testing::HasSubstr("hello bob"));
    EXPECT_THAT(other->output(), testing::HasSubstr("peer stored group " + groupText->id().value_or("")));
    EXPECT_THAT(other->output(), testing::HasSubstr("hi team"));
    EXPECT_EQ(other->finish(), 0) << other->output();
    // Both acknowledged: nothing waits for bob any more; carol's copy of the group message does.
    EXPECT_EQ(company.messaging().pendingFor("10002"), 0u);
    EXPECT_EQ(company.messaging().pendingFor("10003"), 1u);
}

TEST_F(EndToEndTest, AMessageForAnOfflineReceiverIsFetchedAtSignInAndAcknowledgedOnceStored)
{
    const std::string id = company.messaging().postMessage("10001", "10002", "while you were away");
    ASSERT_TRUE(signIn(company.host(), company.port(), "bob"));
    ASSERT_TRUE(pumpUntil([&] { return XJDataHelper::getNormalMsgByID(id) != nullptr; }));
    ASSERT_TRUE(pumpUntil([&] { return posted.count(XJActions::ACTION_MSG_RECEIVED()) > 0; }));
    EXPECT_EQ(XJDataHelper::getNormalMsgByID(id)->body(), "while you were away");
    EXPECT_TRUE(company.messaging().waitForPendingAtMost("10002", 0, 5000));
}

TEST_F(EndToEndTest, AMessageThatCannotBeStoredIsNotAcknowledgedAndComesAgainAfterTheNextSignIn)
{
    ASSERT_TRUE(signIn(company.host(), company.port(), "bob"));
    // The store refuses every new one-to-one message for now.
    ASSERT_TRUE(XJDataAccess::connection()->executeUpdate(
        "CREATE TEMP TRIGGER refuse BEFORE INSERT ON Message BEGIN SELECT RAISE(ABORT, 'disk full'); END"));
    const std::string id = company.messaging().postMessage("10001", "10002", "kept by the server");
    ASSERT_TRUE(company.messaging().transport().waitForReceived(1));
    // The fetch was answered; what the client did with it shows in what the server still keeps.
    ASSERT_TRUE(pumpUntil([&] {
        return !company.messaging().transport().receivedWithCode(XJCmdCode::CMD_RCM()).empty();
    }));
    for (int turn = 0; turn < 50; ++turn) oskit::MainQueue::runLoop().runUntil([] { return false; }, std::chrono::milliseconds(2));
    EXPECT_EQ(XJDataHelper::getNormalMsgByID(id), nullptr);
    EXPECT_EQ(company.messaging().pendingFor("10002"), 1u);

    ASSERT_TRUE(XJDataAccess::connection()->executeUpdate("DROP TRIGGER refuse"));
    company.messaging().transport().closeConnections();
    ASSERT_TRUE(pumpUntil([&] { return posted.count(XJActions::ACTION_CONNECT_FAILED()) > 0; }));
    oskit::MainQueue::advanceBy(15000);
    ASSERT_TRUE(pumpUntil([&] { return posted.count(XJActions::ACTION_LOGIN_OK()) > 1; }));
    oskit::MainQueue::advanceBy(1000);
    ASSERT_TRUE(pumpUntil([&] { return XJDataHelper::getNormalMsgByID(id) != nullptr; }));
    EXPECT_TRUE(company.messaging().waitForPendingAtMost("10002", 0, 5000));
}

TEST_F(EndToEndTest, ADroppedConnectionSignsInAgainAndLosesNoStoredMessage)
{
    ASSERT_TRUE(signIn(company.host(), company.port(), "bob"));
    const std::string before = company.messaging().postMessage("10001", "10002", "before the drop");
    ASSERT_TRUE(pumpUntil([&] { return XJDataHelper::getNormalMsgByID(before) != nullptr; }));

    company.messaging().transport().closeConnections();
    ASSERT_TRUE(pumpUntil([&] { return posted.count(XJActions::ACTION_CONNECT_FAILED()) > 0; }));
    const std::string during = company.messaging().postMessage("10001", "10002", "while the line was down");
    oskit::MainQueue::advanceBy(15000);
    ASSERT_TRUE(pumpUntil([&] { return posted.count(XJActions::ACTION_LOGIN_OK()) > 1; }));
    ++loggedIn;
    oskit::MainQueue::advanceBy(1000);
    ASSERT_TRUE(pumpUntil([&] { return XJDataHelper::getNormalMsgByID(during) != nullptr; }));
    EXPECT_EQ(XJDataHelper::getNormalMsgByID(before)->body(), "before the drop");
    EXPECT_EQ(company.messaging().signedInSessions("10002"), 1);
    // The fresh sign-in was a whole one: a second login command on a new connection.
    EXPECT_EQ(company.messaging().transport().receivedWithCode(XJCmdCode::CMD_LGN()).size(), 2u);
    EXPECT_EQ(company.messaging().transport().acceptedConnections(), 2);
}

TEST_F(EndToEndTest, ARecallRemovesTheMessageOnTheReceiverSide)
{
    ASSERT_TRUE(signIn(company.host(), company.port(), "bob"));
    testkit::CompanyPeer alice(company.host(), company.port());
    ASSERT_EQ(alice.signIn("alice", "demo").cmdStatus, 0);
    ASSERT_EQ(alice.ask(testkit::CompanyPeer::frame(XJCmdCode::CMD_MSG(), {"10002@LOOPBACK", "Bob Baker"},
                                                    {{"MsgID", "r-1"}, {"Subject", "oops"}, {"Content-Type", "Text/Text"}},
                                                    "oops"))
                  ->cmdStatus,
              0);
    ASSERT_TRUE(pumpUntil([&] { return XJDataHelper::getNormalMsgByID("r-1") != nullptr; }));

    ASSERT_EQ(alice.ask(testkit::CompanyPeer::frame(XJCmdCode::CMD_UDM(), {}, {{"msgID", "r-1"}}))->cmdStatus, 0);
    ASSERT_TRUE(pumpUntil([&] { return posted.count(XJActions::ACTION_NTE_UNDOMESSAGE_DONE()) > 0; }));
    const auto recalled = XJDataHelper::getNormalMsgByID("r-1");
    EXPECT_TRUE(recalled == nullptr || recalled->status() == XJMessage::MSG_STATUS_UNDO());
}
