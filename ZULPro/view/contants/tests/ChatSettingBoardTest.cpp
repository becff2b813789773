// The one-to-one chat settings: their rows and profile, pinning, clearing this chat only, the
// roaming page's address, and widening into a discussion under the right bit and the limit.
#include <gtest/gtest.h>

#include "IMSDK/model/XJMessage.h"
#include "IMSDK/model/XJNormalMsg.h"
#include "ZULPro/common/TopChatModel.h"
#include "ZULPro/view/contants/ChatSettingBoard_iPhone.h"
#include "ZULPro/view/contants/UserDetailBoard_iPhone.h"
#include "ZULPro/view/contants/XJOrganizationsBoard_iPhone.h"
#include "ZULPro/view/contants/settings/ChatHistoryClearing.h"
#include "ZULPro/view/contants/settings/DiscussionRequest.h"
#include "ZULPro/view/contants/settings/RoamingMessagePage.h"
#include "ZULPro/view/contants/tests/ContactsBoardFixture.h"
#include "ZULPro/view/me/MyInfoCell_iPhone.h"
#include "ZULPro/view/web/WebBoard_iPhone.h"
#include "oskit/foundation/NotificationRecorder.h"
#include "oskit/ui/UISwitch.h"
#include "oskit/ui/UITipsView.h"
#include "testing/pictures/ReferencePictures.h"

namespace {

using oskit::ui::UITipsView;

// Keeps a stored partner, Bob, and the settings board of the chat with him. Each test opens the
// board itself, so it can store messages or change the sign-in first.
class ChatSettingBoardTest : public ContactsBoardFixture {
protected:
    void SetUp() override
    {
        ContactsBoardFixture::SetUp();
        partner = storeUser("b1", "Bob");
    }

    void open()
    {
        board = oskit::board::Board::board<ChatSettingBoard_iPhone>();
        board->setUser(partner);
        show(board);
    }

    // Looks only at this board's own view, and gives an empty text when no tip is shown there.
    std::string tip() const
    {
        auto shown = UITipsView::currentInView(*board->view());
        return shown ? shown->text() : "";
    }

    // Stores one message between two users. All get the same date and type, so only the id and the
    // two ends tell them apart.
    static void storeMessage(const std::string& id, const std::string& from, const std::string& to)
    {
        XJNormalMsg msg;
        msg.setId(id);
        msg.setFromID(from);
        msg.setReceivers(to);
        msg.setDate("1704067205000000");
        msg.setType(XJMessage::MSGTYPE_MSG());
        XJDataHelper::insertNormalMsg(msg);
    }

    // The ids x0, x1 and so on are distinct and differ from the partner and oneself, so each one
    // adds exactly one member.
    static std::vector<std::string> others(int count)
    {
        std::vector<std::string> ids;
        for (int n = 0; n < count; ++n) ids.push_back("x" + std::to_string(n));
        return ids;
    }

    std::shared_ptr<XJUser> partner;
    std::shared_ptr<ChatSettingBoard_iPhone> board;
};

TEST_F(ChatSettingBoardTest, TheBackButtonLeadsBackToTheChat)
{
    open();
    window->layoutIfNeeded();
    ASSERT_TRUE(oskit::ui::UITestDriver::tapText("Back"));
    advance(500);
    EXPECT_EQ(top(), first.get());
}

TEST_F(ChatSettingBoardTest, RowsProfileAndPinning)
{
    open();
    EXPECT_EQ(board->title(), "Chat settings");
    EXPECT_EQ(board->titleArray(), (std::vector<std::string>{"View roaming message", "Add new members", "Sticky on Top",
                                                              "Empty local chat history"}));
    // The profile has section 0 and each of the four titles a section of its own, so title n sits
    // in section n + 1.
    EXPECT_EQ(board->tableView()->numberOfSections(), 5);
    window->layoutIfNeeded();
    auto profileCell = board->tableView()->cellForRowAtIndexPath({0, 0});
    MyInfoCell_iPhone* profile = nullptr;
    // The profile view is nested in the cell's content view, so it is searched for by its type.
    for (const auto& view : profileCell->contentView()->subviews())
        if (auto* found = dynamic_cast<MyInfoCell_iPhone*>(view.get())) profile = found;
    ASSERT_NE(profile, nullptr);
    EXPECT_EQ(profile->name()->text(), "Bob");
    drawScreen("chat_settings");
    EXPECT_TRUE(testkit::ReferencePictures::screenMatches("chat_settings"));

    // An index path names the section first: {3, 0} is the only row of "Sticky on Top", whose
    // switch is the cell's accessory.
    auto* pin = dynamic_cast<oskit::ui::UISwitch*>(board->tableView()->cellForRowAtIndexPath({3, 0})->accessoryView().get());
    ASSERT_NE(pin, nullptr);
    pin->setOn(true);
    // The test raises the event itself, as a user's flip of the switch would.
    pin->sendActionsForControlEvents(oskit::ui::UIControlEventValueChanged);
    EXPECT_TRUE(TopChatModel::sharedInstance().isTopChat("b1"));
    // Pinning must leave a recent entry for the chat, though this test stored no message in it.
    ASSERT_NE(XJDataHelper::getRecentByID(std::string("b1")), nullptr);
    pin->setOn(false);
    pin->sendActionsForControlEvents(oskit::ui::UIControlEventValueChanged);
    EXPECT_FALSE(TopChatModel::sharedInstance().isTopChat("b1"));
    EXPECT_NE(XJDataHelper::getRecentByID(std::string("b1")), nullptr);  // the entry stays

    // Unlike an index path, tapRow takes the row before the section.
    tapRow(*board->tableView(), 0, 0);
    auto* details = dynamic_cast<UserDetailBoard_iPhone*>(top());
    ASSERT_NE(details, nullptr);
    EXPECT_EQ(details->user(), partner);
}

// m1 came from Bob and m2 went to him, so both directions must be cleared; m3 belongs to Cat's
// chat and must stay.
TEST_F(ChatSettingBoardTest, ClearingRemovesThisChatOnlyAndTellsTheChatScreen)
{
    storeUser("c1", "Cat");
    storeMessage("m1", "b1", "u1");
    storeMessage("m2", "u1", "b1");
    storeMessage("m3", "c1", "u1");
    open();
    // Created after the board is open, so it counts only what the clearing posts.
    oskit::NotificationRecorder posted;
    tapRow(*board->tableView(), 0, 4);
    // The tap alone clears nothing here; the question it raises has to be confirmed.
    answer("OK");
    EXPECT_EQ(posted.count(ChatHistoryClearing::messageClearNotification()), 1u);
    EXPECT_EQ(XJDataHelper::getNormalMsgByID(std::string("m1")), nullptr);
    EXPECT_EQ(XJDataHelper::getNormalMsgByID(std::string("m2")), nullptr);
    EXPECT_NE(XJDataHelper::getNormalMsgByID(std::string("m3")), nullptr);
    EXPECT_EQ(tip(), "Operation successful");
}

// The name holds the query's own separators. Encoded, its "&uid=" stays part of chater_name and
// cannot add a second uid.
TEST_F(ChatSettingBoardTest, TheRoamingPageEncodesWhatItIsGiven)
{
    auto info = LoginModel::sharedInstance()->loginInfo();
    info->setWebserver("https://web.test");
    info->setSSID("S 1");
    EXPECT_EQ(RoamingMessagePage::address("user", "b1", "A&uid=evil #1"),
              "https://web.test/index.php/Addin/roam/m_list?uid=u1&ssid=S%201&type=user&chater_id=b1"
              "&chater_name=A%26uid%3Devil%20%231&clientid=u1");
    open();
    tapRow(*board->tableView(), 0, 1);
    auto* page = dynamic_cast<WebBoard_iPhone*>(top());
    ASSERT_NE(page, nullptr);
    EXPECT_TRUE(page->isNeedToken());
    EXPECT_EQ(page->barTitle(), "Chat history");
    // The board must build the same address from its partner's id and name.
    EXPECT_EQ(page->url(), RoamingMessagePage::address("user", "b1", "Bob"));
}

TEST_F(ChatSettingBoardTest, WideningNeedsTheRightAndKeepsToTheLimit)
{
    // The members: the chosen, then the partner and oneself unless chosen already.
    EXPECT_EQ(DiscussionRequest::membersOf({"b1"}, {"b1"}, "u1"), (std::vector<std::string>{"b1", "u1"}));
    // The order of the chosen is kept: u1 was picked already and stays first, so only b1 is added.
    EXPECT_EQ(DiscussionRequest::membersOf({"u1", "c1"}, {"b1"}, "u1"), (std::vector<std::string>{"u1", "c1", "b1"}));
    // 998 chosen, the partner and oneself make exactly the limit.
    EXPECT_EQ(DiscussionRequest::membersOf(others(998), {"b1"}, "u1").size(), 1000u);

    signInAs("u1", "S1", DiscussionRequest::NO_GROUP_CREATION);
    open();
    tapRow(*board->tableView(), 0, 2);
    EXPECT_EQ(top(), board.get());
    EXPECT_EQ(tip(), "You have no permission to create group");

    // The board stays open while the rights change, so the second tap must go by the new sign-in.
    signInAs("u1");
    tapRow(*board->tableView(), 0, 2);
    ASSERT_NE(dynamic_cast<XJOrganizationsBoard_iPhone*>(top()), nullptr);
    stack->popBoardAnimated(false);
    advance(0);
    struct Case {
        int chosen;
        std::string tip;
    };
    // 998 others make 1000 and go to the messaging layer, which refuses offline; 999 make 1001.
    for (const auto& c : {Case{998, "Please check your network"}, Case{999, "Up to 1000 members can be added"}}) {
        // Calls the board directly, without picking hundreds of rows. The board adds the partner
        // and oneself: 999 + 2 = 1001 is over the limit and must be told so before the network is
        // blamed.
        board->createDiscussionWith(others(c.chosen));
        EXPECT_EQ(tip(), c.tip) << c.chosen;
    }
    signInAs("");
    board->createDiscussionWith({"c1"});
    EXPECT_EQ(tip(), "Please check your network");
}

}  // namespace
