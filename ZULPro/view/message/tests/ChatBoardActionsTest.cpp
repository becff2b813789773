// What the user does with the conversation list: row taps by kind, the swipe actions, the plus
// menu by the account's rights, a new discussion's member limit, scanned codes and application
// cards (checked before anything opens), and the search overlay.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "IMSDK/model/XJConversation.h"
#include "IMSDK/service/XJActions.h"
#include "ZULPro/view/Meeting/MeetingListBoard_iPhone.h"
#include "ZULPro/view/contants/SearchViewController.h"
#include "ZULPro/view/contants/UserDetailBoard_iPhone.h"
#include "ZULPro/view/contants/XJOrganizationsBoard_iPhone.h"
#include "ZULPro/view/contants/group/CreateGroupNameBoard_iPhone.h"
#include "ZULPro/view/login/HCNewQRCodeBoard_iPhone.h"
#include "ZULPro/view/login/QRCodeBoard_iPhone.h"
#include "ZULPro/view/me/MyDetailBoard_iPhone.h"
#include "ZULPro/common/TopChatModel.h"
#include "ZULPro/view/message/chat/ChatDetailBoard_iPhone.h"
#include "ZULPro/view/message/tests/MessageListFixture.h"
#include "ZULPro/view/PublicAccount/PublicViewController.h"
#include "ZULPro/view/web/WebBoard_iPhone.h"
#include "oskit/foundation/Base64.h"
#include "oskit/foundation/NotificationCenter.h"
#include "oskit/ui/UIAlertController.h"
#include "oskit/ui/UIPopupMenu.h"
#include "oskit/ui/UITableViewRowAction.h"
#include "oskit/ui/UITipsView.h"
#include "testing/pictures/ReferencePictures.h"

namespace {

using testing::ElementsAre;

class ChatBoardActionsTest : public MessageListFixture {
protected:
    void SetUp() override
    {
        MessageListFixture::SetUp();
        TopChatModel::sharedInstance().reloadData();
        board = showList();
    }

    void TearDown() override
    {
        board.reset();
        MessageListFixture::TearDown();
    }

    oskit::board::Board* top() const { return stack->topBoard(); }

    void tapRowOf(const std::shared_ptr<XJConversation>& conversation)
    {
        board->openConversation(conversation);
        advance(1000);
    }

    static std::shared_ptr<XJConversation> row(const std::string& id, const std::string& name, const std::string& type)
    {
        auto conversation = std::make_shared<XJConversation>();
        conversation->setID(id);
        conversation->setName(name);
        conversation->setType(type);
        return conversation;
    }

    static std::string card(const std::string& code, const std::string& url, int target, const std::string& ext = "")
    {
        return "<xml><app_data><app_code>" + code + "</app_code><app_name>Leave</app_name><url_mobile>" + url +
               "</url_mobile><target_type>" + std::to_string(target) + "</target_type><icon>[webserver]/i.png</icon>" +
               "<ext><![CDATA[" + ext + "]]></ext></app_data></xml>";
    }

    std::vector<std::string> menuTitles()
    {
        board->rightClick();
        auto menu = oskit::ui::UIPopupMenu::menuInView(*board->view());
        std::vector<std::string> titles;
        if (menu) {
            for (const auto& item : menu->items()) titles.push_back(item.title);
            menu->dismiss();
        }
        return titles;
    }

    std::shared_ptr<ChatBoard_iPhone> board;
};

TEST_F(ChatBoardActionsTest, RowsOpenTheScreenOfTheirKind)
{
    tapRowOf(row("u2", "Bo", "0"));
    auto* chat = dynamic_cast<ChatDetailBoard_iPhone*>(top());
    ASSERT_NE(chat, nullptr);
    EXPECT_EQ(chat->conversation()->ID(), "u2");
    EXPECT_TRUE(chat->hidesBottomBarWhenPushed());
    stack->popToFirstBoardAnimated(false);
    advance(0);

    tapRowOf(row("avmeeting_id", "", "102"));
    EXPECT_EQ(top(), board.get()) << "the server offers no meetings";
    EXPECT_NE(oskit::ui::UITestDriver::findViewWithText("Server does not support"), nullptr);
    LoginModel::sharedInstance()->loginInfo()->setVideo_use(1);
    tapRowOf(row("boradcast_id", "", "103"));
    auto* live = dynamic_cast<MeetingListBoard_iPhone*>(top());
    ASSERT_NE(live, nullptr);
    EXPECT_TRUE(live->isLiveOrNot());
}

TEST_F(ChatBoardActionsTest, ApplicationCardsOpenOnlyWhatIsSafeAndTheTokenOnlyForTheCompanysServer)
{
    auto& application = oskit::ui::UIApplication::sharedApplication();
    // Outside the app only after the user agrees, and only a web address.
    tapRowOf(row("app1", card("leave", "javascript:alert(1)", 2), "3"));
    EXPECT_EQ(stack->presentedViewController(), nullptr);
    tapRowOf(row("app1", card("leave", "https://leave.example/m", 2), "3"));
    auto* ask = dynamic_cast<oskit::ui::UIAlertController*>(stack->presentedViewController().get());
    ASSERT_NE(ask, nullptr);
    EXPECT_TRUE(application.openedURLs().empty());
    ask->performAction(ask->actions().back());
    advance(1000);
    EXPECT_THAT(application.openedURLs(), ElementsAre("https://leave.example/m"));

    tapRowOf(row("app2", card("leave", "http://WEB.example:8080/app?x=1", 1), "3"));
    auto* own = dynamic_cast<WebBoard_iPhone*>(top());
    ASSERT_NE(own, nullptr);
    EXPECT_TRUE(own->isNeedToken()) << "the company's own web server";
    EXPECT_EQ(own->barTitle(), "Leave");
    stack->popToFirstBoardAnimated(false);
    advance(0);
    for (const char* elsewhere : {"http://evil.example/app", "http://web.example:8080@evil.example/",
                                  "http://web.example:9090/app", "https://web.example:8080/app"}) {
        tapRowOf(row("app3", card("leave", elsewhere, 1), "3"));
        auto* web = dynamic_cast<WebBoard_iPhone*>(top());
        ASSERT_NE(web, nullptr) << elsewhere;
        EXPECT_FALSE(web->isNeedToken()) << elsewhere;
        stack->popToFirstBoardAnimated(false);
        advance(0);
    }

    // A public account whose "ext" is not JSON still opens, without id, department or introduction.
    tapRowOf(row("gzh1", card("gzh_news", "", 1, "{not json"), "3"));
    auto* account = dynamic_cast<PublicViewController*>(top());
    ASSERT_NE(account, nullptr);
    EXPECT_EQ(account->appcode(), "gzh_news");
    EXPECT_EQ(account->detailModel().account_name, "Leave");
    EXPECT_EQ(account->detailModel().account_id, std::nullopt);
    stack->popToFirstBoardAnimated(false);
    advance(0);
    const std::string ext = R"({"account_id":"a7","dept_name":"News","account_intro":")" +
                            oskit::Base64::encode("about us") + "\"}";
    tapRowOf(row("gzh1", card("gzh_news", "", 1, ext), "3"));
    account = dynamic_cast<PublicViewController*>(top());
    ASSERT_NE(account, nullptr);
    EXPECT_EQ(account->detailModel().account_id, "a7");
    EXPECT_EQ(account->detailModel().account_intro, "about us");

    stack->popToFirstBoardAnimated(false);
    advance(0);
    tapRowOf(row("bad", "not <xml", "3"));
    EXPECT_EQ(top(), board.get());
}

TEST_F(ChatBoardActionsTest, SwipeActionsDeleteAndPinAndThePinnedChatFallsBackWhenUnpinned)
{
    storeReceived("a", "A", START_MICROS - 3000, "1");
    storeReceived("b", "B", START_MICROS - 2000, "2");
    board->reloadView();
    auto& table = *board->tableView();
    auto actions = board->tableView_editActionsForRowAtIndexPath(table, {0, 1});
    ASSERT_EQ(actions.size(), 2u);
    EXPECT_EQ(actions[0]->title(), "Delete");
    EXPECT_EQ(actions[1]->title(), "Sticky on Top");
    actions[1]->perform({0, 1});
    EXPECT_EQ(board->conversationArray()[0]->ID(), "a");
    actions = board->tableView_editActionsForRowAtIndexPath(table, {0, 0});
    EXPECT_EQ(actions[1]->title(), "Remove from Top");
    actions[1]->perform({0, 0});
    EXPECT_EQ(board->conversationArray()[0]->ID(), "b") << "back in date order";

    board->tableView_editActionsForRowAtIndexPath(table, {0, 0})[0]->perform({0, 0});
    ASSERT_EQ(board->conversationArray().size(), 1u);
    EXPECT_EQ(board->conversationArray()[0]->ID(), "a");
    storeReceived("b", "B", START_MICROS - 1000, "again");
    board->reloadView();
    EXPECT_EQ(board->conversationArray()[0]->ID(), "b") << "a new message brings the row back";
}

TEST_F(ChatBoardActionsTest, ThePlusMenuFollowsTheAccountsRightsAndASecondTapClosesIt)
{
    auto& info = *LoginModel::sharedInstance()->loginInfo();
    EXPECT_THAT(menuTitles(), ElementsAre("Create a discussion", "Create a group", "Scan", "My Computer"));
    info.setMsg_ace(0x20);
    info.setCFlag(0x400);
    EXPECT_THAT(menuTitles(), ElementsAre("Scan", "My Computer", "New Friends"));

    board->rightClick();
    EXPECT_NE(oskit::ui::UIPopupMenu::menuInView(*board->view()), nullptr);
    drawScreen("plus-menu");
    EXPECT_TRUE(testkit::ReferencePictures::screenMatches("plus_menu"));
    board->rightClick();
    EXPECT_EQ(oskit::ui::UIPopupMenu::menuInView(*board->view()), nullptr);

    // "Create a group" opens the creation of a group.
    info.setMsg_ace(0);
    board->rightClick();
    window->layoutIfNeeded();
    ASSERT_TRUE(oskit::ui::UITestDriver::tapText("Create a group"));
    advance(1000);
    auto* creation = dynamic_cast<CreateGroupNameBoard_iPhone*>(top());
    ASSERT_NE(creation, nullptr);
    EXPECT_EQ(creation->nameField()->placeholder(), "Group name (1-20 characters)");
    stack->popToBoard_animated(board.get(), false);
    advance(0);

    board->sendFileToPC();
    advance(1000);
    auto* own = dynamic_cast<ChatDetailBoard_iPhone*>(top());
    ASSERT_NE(own, nullptr);
    EXPECT_EQ(own->conversation()->ID(), "u1");
    EXPECT_EQ(own->conversation()->type(), "0");
}

TEST_F(ChatBoardActionsTest, ADiscussionCountsTheUserOnceAndStopsAboveAThousandMembers)
{
    std::vector<std::string> others;
    for (int i = 0; i < 1000; ++i) others.push_back("m" + std::to_string(i));
    board->createDiscussionWithUsers(others);
    EXPECT_NE(oskit::ui::UITestDriver::findViewWithText("Up to 1000 members can be added"), nullptr);

    board->createTalkGroup();
    advance(1000);
    auto* picker = dynamic_cast<XJOrganizationsBoard_iPhone*>(top());
    ASSERT_NE(picker, nullptr);
    EXPECT_TRUE(picker->isSelectMode());
    others.resize(998);
    others.push_back("u1");  // the user among the chosen
    picker->confirm(others);
    advance(1000);
    EXPECT_EQ(top(), board.get());
    // Offline, the request is refused by the messaging layer.
    EXPECT_NE(oskit::ui::UITestDriver::findViewWithText("Please check your network"), nullptr);
}

// The server confirms a discussion the user made through the member picker: the list, shown again,
// opens its chat once; while the chat covers the list, another confirmation opens nothing.
TEST_F(ChatBoardActionsTest, ACreatedDiscussionsChatOpensWhenTheServerConfirmsIt)
{
    board->createTalkGroup();
    advance(1000);
    auto* picker = dynamic_cast<XJOrganizationsBoard_iPhone*>(top());
    ASSERT_NE(picker, nullptr);
    picker->confirm({"u7", "u8"});
    advance(1000);
    ASSERT_EQ(top(), board.get());

    const auto created = [](const std::string& id, const std::string& name) {
        auto group = std::make_shared<XJGroup>();
        group->setID(id);
        group->setName(name);
        group->setType(XJGroup::TYPE_TALK());
        return group;
    };
    oskit::NotificationCenter::defaultCenter().post(XJActions::ACTION_CREATE_GROUP_DONE(), created("g9", "Plan"));
    advance(1000);
    auto* chat = dynamic_cast<ChatDetailBoard_iPhone*>(top());
    ASSERT_NE(chat, nullptr);
    EXPECT_EQ(chat->conversation()->ID(), "g9");
    EXPECT_EQ(chat->conversation()->type(), XJMessage::MSGTYPE_TEMP_TALK());
    EXPECT_EQ(stack->boards().size(), 2u);

    oskit::NotificationCenter::defaultCenter().post(XJActions::ACTION_CREATE_GROUP_DONE(), created("g10", "Other"));
    advance(1000);
    EXPECT_EQ(top(), chat);
    EXPECT_EQ(stack->boards().size(), 2u);
}

TEST_F(ChatBoardActionsTest, AScannedCodeOpensOnlyAWebAddressALoginRequestOrACardOfThisServer)
{
    auto scanner = oskit::board::Board::board<HCNewQRCodeBoard_iPhone>();
    auto scanned = [&](const std::string& text) {
        stack->popToFirstBoardAnimated(false);
        advance(0);
        ASSERT_TRUE(stack->pushBoard_animated(scanner, false));
        advance(0);
        board->readerBoard_forText(*scanner, text);
        advance(1000);
    };
    for (const char* refused : {"javascript:alert(1)", "file:///etc/passwd", "zulpro://login?x=1", "just text",
                                "http://", "<qrcode><app>1</app><ssid>S9</ssid><userid>u2</userid></qrcode>",
                                "<qrcode><app>7</app></qrcode>"}) {
        scanned(refused);
        EXPECT_EQ(top(), board.get()) << refused;
    }
    scanned("https://intranet.example/page");
    auto* web = dynamic_cast<WebBoard_iPhone*>(top());
    ASSERT_NE(web, nullptr);
    EXPECT_EQ(web->url(), "https://intranet.example/page");
    EXPECT_FALSE(web->isNeedToken());
    EXPECT_TRUE(web->hideHUD());

    scanned("<qrcode><app>2</app><guid>G-1</guid></qrcode>");
    auto* login = dynamic_cast<QRCodeBoard_iPhone*>(top());
    ASSERT_NE(login, nullptr);
    EXPECT_EQ(login->guid(), "G-1");
    scanned("<qrcode><app>1</app><ssid>S1</ssid><userid>u1</userid></qrcode>");
    EXPECT_NE(dynamic_cast<MyDetailBoard_iPhone*>(top()), nullptr);
    scanned("<qrcode><app>1</app><ssid>S1</ssid><userid>u5</userid></qrcode>");
    auto* profile = dynamic_cast<UserDetailBoard_iPhone*>(top());
    ASSERT_NE(profile, nullptr);
    EXPECT_EQ(profile->user(), nullptr) << "a user the store does not know";
}

TEST_F(ChatBoardActionsTest, TheSearchOverlayCoversTheListUntilItsCancel)
{
    board->searchBarTextDidBeginEditing(*board->searchBar());
    ASSERT_NE(board->searchNavigationController(), nullptr);
    EXPECT_TRUE(stack->isNavigationBarHidden());
    EXPECT_EQ(board->searchNavigationController()->view()->superview(), stack->view().get());
    board->onSearchCancelClick();
    EXPECT_EQ(board->searchNavigationController(), nullptr);
    EXPECT_FALSE(stack->isNavigationBarHidden());
}

}  // namespace
