// Mass messages against the loopback company over real sockets: bob sends one message to alice
// and carol; each receiver gets it; alice's "Group messages" lists it as bob's, unread, opens it
// in the chat screen, and its "View list" shows the receivers sorted by name, searchable, with
// alice's own row leading to no chat.
#include <gtest/gtest.h>

#include "IMSDK/network/tests/SessionTestSupport.h"
#include "IMSDK/model/XJConversation.h"
#include "IMSDK/model/XJNormalMsg.h"
#include "IMSDK/service/XJActions.h"
#include "IMSDK/service/XJIM.h"
#include "IMSDK/utilites/XJCmdCode.h"
#include "ZULPro/view/contants/ContactsChatBoard.h"
#include "ZULPro/view/contants/GroupMemberCell_iPhone.h"
#include "ZULPro/view/contants/ListSearchDisplay.h"
#include "ZULPro/view/contants/MassMessageBoard_iPhone.h"
#include "ZULPro/view/contants/MassMessageUserListBoard_iPhone.h"
#include "ZULPro/view/contants/UserDetailBoard_iPhone.h"
#include "ZULPro/view/contants/tests/LoopbackCompanyFixture.h"
#include "ZULPro/view/message/ChatCell_iPhone.h"
#include "oskit/foundation/NotificationRecorder.h"
#include "servers/LoopbackCompany.h"
#include "testing/messaging/CompanyPeer.h"
#include "testing/pictures/ReferencePictures.h"

namespace {

using oskit::ui::UITestDriver;

// Stands for the chat screen: it keeps the conversation it was opened on.
class MassMessageChatStandIn : public oskit::board::Board {
    OSKIT_CLASS(MassMessageChatStandIn, oskit::board::Board)

public:
    std::shared_ptr<XJConversation> conversation;
};

class MassMessagesEndToEndTest : public LoopbackCompanyFixture {
protected:
    MassMessagesEndToEndTest()
        : LoopbackCompanyFixture(CompanyDirectory::builtIn(), oskit::AppFolders::home() / "companyFiles")
    {
    }

    void SetUp() override
    {
        // The base set-up starts the company, and logIn needs its host and port, so it has to run
        // first.
        LoopbackCompanyFixture::SetUp();
        ContactsChatBoard::setMaker([](std::shared_ptr<XJConversation> conversation, const std::string&) {
            auto chat = oskit::board::Board::board<MassMessageChatStandIn>();
            chat->conversation = std::move(conversation);
            return chat;
        });
        ContactsChatBoard::setConversationRowMaker(
            [](oskit::ui::CGRect frame) { return oskit::board::BoardCell::cell<ChatCell_iPhone>(frame); });
        // Waiting for Carol's name makes sure that the synced contacts are stored before the
        // receivers are looked up. A failed ASSERT inside logIn leaves just that helper, so the
        // wrapper is needed to stop the set-up too.
        ASSERT_NO_FATAL_FAILURE(
            logIn("alice", "10001", [] { return XJDataHelper::getUserByID("10003")->name() == "Carol Chen"; }));
    }
};

TEST_F(MassMessagesEndToEndTest, OneMessageReachesEachReceiverAndListsItsReceivers)
{
    // Carol signs in before bob sends, so she is connected when the notice of the message goes
    // out.
    testkit::CompanyPeer carol(company.host(), company.port());
    ASSERT_EQ(carol.signIn("carol", "demo", company.directory().domain, "1").cmdStatus, 0);
    testkit::CompanyPeer bob(company.host(), company.port());
    ASSERT_EQ(bob.signIn("bob", "demo", company.directory().domain, "1").cmdStatus, 0);
    // The first parameter lists the receiver ids with the server id after the last one, and the
    // second their names in the same order. Carol is put before Alice on purpose: the receivers
    // board must later show them the other way round.
    const auto sent = bob.ask(testkit::CompanyPeer::frame(
        XJCmdCode::CMD_MSG(), {"10003;10001@" + company.directory().serverId, "Carol Chen;Alice Archer"},
        {{"Subject", "Meeting at three"}, {"MsgID", "m-mass-1"}, {"MsgFlag", "0"}, {"MsgType", "1"},
         {"Content-Type", "Text/Text"}},
        "Meeting at three"));
    ASSERT_TRUE(sent);
    ASSERT_EQ(sent->cmdStatus, 0);

    // Carol is told of it and fetches it with every receiver named.
    const auto notice = carol.next(XJCmdCode::CMD_NTE_MSG());
    ASSERT_TRUE(notice);
    EXPECT_EQ(notice->props.at("msgtype"), "1");
    // The notice does not carry the receivers; its first parameter is passed back to fetch the
    // message. The answer pairs each id with its name and keeps the order in which bob listed
    // them.
    const auto fetched = carol.ask(testkit::CompanyPeer::frame(XJCmdCode::CMD_RCM(), {notice->params.at(0)}));
    ASSERT_TRUE(fetched);
    EXPECT_EQ(fetched->props.at("receive-users"), "10003;Carol Chen|10001;Alice Archer");

    // Alice's client stores it as a mass message.
    ASSERT_TRUE(runUntil([] { return XJDataHelper::getMassMessage().size() == 1; }));
    auto board = oskit::board::Board::board<MassMessageBoard_iPhone>();
    show(board);
    ASSERT_EQ(board->messageList().size(), 1u);
    const auto& entry = board->messageList()[0];
    // The entry's ID is the sender's, while messageID tells which message it stands for. The chat
    // opened from the row must receive both.
    EXPECT_EQ(entry->ID(), "10002");
    EXPECT_EQ(entry->name(), "Bob Baker");
    EXPECT_EQ(entry->unreadCount(), 1);
    EXPECT_NE(UITestDriver::findViewWithText("Bob Baker"), nullptr);
    EXPECT_NE(UITestDriver::findViewWithText("Meeting at three"), nullptr);
    drawScreen("mass_messages");

    tapRow(*board->tableView(), 0);
    advance(500);
    // The cast gives null when another board is on top, so the assertion stops the test before the
    // conversation is read.
    auto* chat = dynamic_cast<MassMessageChatStandIn*>(top());
    ASSERT_NE(chat, nullptr);
    EXPECT_EQ(chat->conversation->type(), XJMessage::MSGTYPE_MSEND());
    EXPECT_EQ(chat->conversation->messageID(), entry->messageID());
    EXPECT_EQ(chat->conversation->ID(), "10002");

    auto receivers = oskit::board::Board::board<MassMessageUserListBoard_iPhone>();
    receivers->setNormalMessage(XJDataHelper::getNormalMsgByID(entry->messageID()));
    show(receivers);
    ASSERT_EQ(receivers->userList().size(), 2u);
    EXPECT_EQ(receivers->userList()[0]->name(), "Alice Archer");
    EXPECT_EQ(receivers->userList()[1]->name(), "Carol Chen");
    drawScreen("mass_message_receivers");
    EXPECT_TRUE(testkit::ReferencePictures::screenMatches("mass_message_receivers"));

    auto& bar = *receivers->searchDisplay()->searchBar();
    // "CAR" matches "Carol Chen" whatever the case, but not "Alice Archer", which contains "arc"
    // and not "car".
    receivers->searchDisplay()->searchBar_textDidChange(bar, "CAR");
    ASSERT_EQ(receivers->searchResults().size(), 1u);
    EXPECT_EQ(receivers->searchResults()[0]->ID(), "10003");
    // The search is cancelled first because the taps below go by row number in the full list,
    // where row 0 is Alice and row 1 is Carol.
    receivers->searchDisplay()->searchBarCancelButtonClicked(bar);
    advance(0);

    tapRow(*receivers->tableView(), 0);
    ASSERT_NE(presentedAlert(), nullptr);
    EXPECT_EQ(presentedAlert()->message(), "You can't chat with yourself");
    // The alert is answered before the next tap, so that the tap on Carol's row reaches the list
    // and opens her profile.
    answer("OK");
    tapRow(*receivers->tableView(), 1);
    advance(500);
    auto* profile = dynamic_cast<UserDetailBoard_iPhone*>(top());
    ASSERT_NE(profile, nullptr);
    EXPECT_EQ(profile->user()->ID(), "10003");
}

}  // namespace
