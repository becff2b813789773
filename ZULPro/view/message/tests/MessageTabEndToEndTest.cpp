// The Message tab of the app headless against the loopback company over real sockets: alice signs
// in; bob, from a client of his own, sends her a text and then a message to their group, which she
// has muted. Each arrives, its row comes to the top with its unread badge and preview, and only
// the text sounds. The list is drawn to the test's output folder and checked on the picture.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "IMSDK/utilites/XJCmdCode.h"
#include "IMSDK/model/XJConversation.h"
#include "IMSDK/network/tests/SessionTestSupport.h"
#include "IMSDK/service/XJActions.h"
#include "IMSDK/service/XJIM.h"
#include "ZULPro/app/ScreenRecorder.h"
#include "ZULPro/app/tests/AppShellFixture.h"
#include "ZULPro/view/login/LoginBoard_iPhone.h"
#include "ZULPro/view/message/ChatBoard_iPhone.h"
#include "ZULPro/view/message/ChatCell_iPhone.h"
#include "ZULPro/view/message/chat/ChatDetailBoard_iPhone.h"
#include "ZULPro/common/GroupMsgHideFlagManager.h"
#include "ZULPro/view/message/tests/NewMessageChime.h"
#include "oskit/device/AudioServices.h"
#include "oskit/foundation/NotificationRecorder.h"
#include "oskit/foundation/UserDefaults.h"
#include "oskit/ui/UITableViewCell.h"
#include "oskit/ui/UITestDriver.h"
#include "oskit/ui/UITextField.h"
#include "servers/LoopbackCompany.h"
#include "testing/messaging/CompanyPeer.h"

namespace {

using oskit::ui::UITestDriver;
using sessiontest::pumpUntil;
using testkit::CompanyPeer;

class MessageTabEndToEndTest : public AppShellFixture {
protected:
    void SetUp() override
    {
        AppShellFixture::SetUp();
        oskit::device::AudioServices::reset();
        ASSERT_TRUE(NewMessageChime::install());
        std::string error;
        ASSERT_TRUE(company.start(error)) << error;
        auto defaults = oskit::UserDefaults::standard();
        defaults->setString("zuldomain", company.directory().domain);
        defaults->setString("zulserver_ip", company.host());
        defaults->setString("zulserver_port", std::to_string(company.port()));
        defaults->synchronize();
        LoginModel::sharedInstance()->initData();
    }

    void signInAlice()
    {
        launch();
        auto* stack = dynamic_cast<oskit::board::BoardStack*>(root().presentedViewController().get());
        ASSERT_NE(stack, nullptr);
        auto* board = dynamic_cast<LoginBoard_iPhone*>(stack->boards().front().get());
        ASSERT_NE(board, nullptr);
        ASSERT_TRUE(UITestDriver::tap(*board->userNameField()));
        ASSERT_TRUE(UITestDriver::typeText("alice"));
        ASSERT_TRUE(UITestDriver::tap(*board->passWordField()));
        ASSERT_TRUE(UITestDriver::typeText("demo"));
        ASSERT_TRUE(UITestDriver::tapText("Login"));
        ASSERT_TRUE(pumpUntil([&] { return posted.count(XJActions::ACTION_LOGIN_OK()) > 0; }));
        settle();
        ASSERT_TRUE(pumpUntil([&] { return posted.count(XJActions::ACITON_GET_ENTIRE_ORG_DONE()) > 0; }));
        settle();
    }

    static ChatBoard_iPhone& list()
    {
        auto* stack = dynamic_cast<oskit::board::BoardStack*>(root().viewControllers().front().get());
        return *dynamic_cast<ChatBoard_iPhone*>(stack->boards().front().get());
    }

    // The list rebuilt with this conversation on top.
    bool awaitTopRow(const std::string& id)
    {
        return pumpUntil([&] {
            settle(100);
            const auto& rows = list().conversationArray();
            return !rows.empty() && rows.front()->ID() == id;
        });
    }

    static ChatCell_iPhone* rowView(long row)
    {
        auto cell = list().tableView()->cellForRowAtIndexPath({0, row});
        if (!cell) return nullptr;
        return dynamic_cast<ChatCell_iPhone*>(cell->contentView()->viewWithTag(ChatBoard_iPhone::CHAT_CELL_TAG).get());
    }

    // The badge's colour on the picture of the screen, left of its number.
    static std::uint32_t badgeColourOn(const oskit::ui::UIImage& screen, const ChatCell_iPhone& row)
    {
        const auto& badge = *row.unread();
        const auto centre = badge.convertPoint_toView({badge.bounds().minX() + 3, badge.bounds().midY()}, nullptr);
        const double scale = oskit::ui::UIScreen::mainScreen().scale();
        return screen.colorAtPixel(static_cast<int>(centre.x * scale), static_cast<int>(centre.y * scale)).rgbHex();
    }

    static std::size_t sounds() { return NewMessageChime::heard(); }

    // The row of a conversation in the list as it is drawn, or none.
    static ChatCell_iPhone* rowViewOf(const std::string& id)
    {
        const auto& rows = list().conversationArray();
        for (std::size_t row = 0; row < rows.size(); ++row)
            if (rows[row]->ID() == id) return rowView(static_cast<long>(row));
        return nullptr;
    }

    // An announcement the company carries from the sender, as a server that does not check who
    // sends announcements would.
    bool announce(const std::string& sender, const std::string& appCode)
    {
        const auto before = posted.count(XJActions::ACTION_MSG_RECEIVED());
        return company.messaging().postDocument(
                   sender, "10001", "3", "Payroll: confirm your bank details",
                   "<msg><app_name>Finance Desk</app_name><app_code>" + appCode +
                       "</app_code><title>Payroll: confirm your bank details</title><target_type>1</target_type></msg>") &&
               pumpUntil([&] { return posted.count(XJActions::ACTION_MSG_RECEIVED()) > before; });
    }

    LoopbackCompany company;
    oskit::NotificationRecorder posted;
    ScreenRecorder screens{std::filesystem::path(testing::TempDir()) / "message-tab"};
};

TEST_F(MessageTabEndToEndTest, AMessageFromAnotherAccountComesToTheTopAndAMutedGroupStaysSilent)
{
    signInAlice();
    ASSERT_EQ(root().selectedIndex(), 0u);
    // Muted as the group's settings mute it, at the company: the flags the app asks for as the
    // group list arrives, whenever they come, then agree. Set here alone, they were undone by them.
    ASSERT_EQ(XJIM::getInstance().setGroupMsgHideFlag_hideFlag("g200", 1), XJIM::NO_ERR());
    ASSERT_TRUE(pumpUntil([&] { return posted.count(XJActions::ACTION_SET_GROUPMSGHIDEFLAG_DONE()) > 0; }));
    ASSERT_TRUE(GroupMsgHideFlagManager::sharedInstance().isGroupMsgMuteNotification("g200"));

    CompanyPeer bob(company.host(), company.port());
    ASSERT_EQ(bob.signIn("bob", "demo", company.directory().domain, "4").cmdStatus, 0);
    const auto sent = bob.ask(CompanyPeer::frame(XJCmdCode::CMD_MSG(), {"10001@LOOPBACK", "Receiver"},
                                                 {{"MsgID", "e2e-1"}, {"Subject", "lunch at noon?"}, {"MsgType", "0"},
                                                  {"MsgFlag", "0"}, {"Content-Type", "Text/Text"}},
                                                 "lunch at noon?"));
    ASSERT_TRUE(sent && sent->cmdStatus == 0);
    ASSERT_TRUE(awaitTopRow("10002"));
    settle(1000);
    EXPECT_EQ(sounds(), 1u) << "the text sounds";
    const auto afterText = screens.capture("list-after-text");
    ASSERT_NE(afterText, nullptr);
    ChatCell_iPhone* top = rowView(0);
    ASSERT_NE(top, nullptr);
    EXPECT_EQ(top->unread()->text(), "1");
    EXPECT_EQ(top->content()->text(), "lunch at noon?");
    EXPECT_EQ(top->name()->text(), "Bob Baker");
    EXPECT_EQ(top->time()->text().size(), 5u) << "today's message shows its hour: " << top->time()->text();
    EXPECT_EQ(badgeColourOn(*afterText, *top), 0xFF3B30u);

    const auto groupSent = bob.ask(CompanyPeer::frame(XJCmdCode::CMD_GMSG(), {"G200"},
                                                      {{"MsgID", "e2e-2"}, {"Subject", "team sync moved"},
                                                       {"Content-Type", "Text/Text"}},
                                                      "team sync moved"));
    ASSERT_TRUE(groupSent && groupSent->cmdStatus == 0);
    ASSERT_TRUE(awaitTopRow("g200"));
    settle(1000);
    EXPECT_EQ(sounds(), 1u) << "the muted group raised no sound";
    const auto afterGroup = screens.capture("list-after-group-message");
    ASSERT_NE(afterGroup, nullptr);
    ChatCell_iPhone* group = rowView(0);
    ChatCell_iPhone* chat = rowView(1);
    ASSERT_NE(group, nullptr);
    ASSERT_NE(chat, nullptr);
    EXPECT_EQ(group->content()->text(), "team sync moved");
    EXPECT_EQ(group->unread()->text(), "1");
    EXPECT_EQ(chat->content()->text(), "lunch at noon?");
    // On the picture: the group's row above the text's, each with its red badge.
    const auto groupTop = group->convertPoint_toView({0, 0}, nullptr).y;
    const auto chatTop = chat->convertPoint_toView({0, 0}, nullptr).y;
    EXPECT_EQ(chatTop - groupTop, ChatBoard_iPhone::ROW_HEIGHT);
    EXPECT_EQ(badgeColourOn(*afterGroup, *group), 0xFF3B30u);
    EXPECT_EQ(badgeColourOn(*afterGroup, *chat), 0xFF3B30u);
    EXPECT_NE(UITestDriver::findViewWithText("team sync moved"), nullptr);
    EXPECT_EQ(root().viewControllers().front()->tabBarItem()->badgeValue(), "2");
}

// Carol's changed client writes an announcement's body: whatever application, user or group it
// names, her message is shown as hers, in her own row, and the rows of bob's chat and of the
// group stay; only the application's own announcement is shown as the application's.
TEST_F(MessageTabEndToEndTest, AColleaguesAnnouncementIsShownAsHersAndTakesNoOtherRow)
{
    signInAlice();
    CompanyPeer bob(company.host(), company.port());
    ASSERT_EQ(bob.signIn("bob", "demo", company.directory().domain, "4").cmdStatus, 0);
    const auto sent = bob.ask(CompanyPeer::frame(XJCmdCode::CMD_MSG(), {"10001@LOOPBACK", "Receiver"},
                                                 {{"MsgID", "e2e-3"}, {"Subject", "lunch at noon?"}, {"MsgType", "0"},
                                                  {"Content-Type", "Text/Text"}},
                                                 "lunch at noon?"));
    ASSERT_TRUE(sent && sent->cmdStatus == 0);
    const auto groupSent = bob.ask(CompanyPeer::frame(XJCmdCode::CMD_GMSG(), {"G200"},
                                                      {{"MsgID", "e2e-4"}, {"Subject", "team sync moved"},
                                                       {"Content-Type", "Text/Text"}},
                                                      "team sync moved"));
    ASSERT_TRUE(groupSent && groupSent->cmdStatus == 0);
    ASSERT_TRUE(awaitTopRow("g200"));

    int announced = 0;
    for (const char* named : {"gzh:finance", "10002", "g200"}) {
        ASSERT_TRUE(announce("10003", named)) << named;
        ++announced;
        ASSERT_TRUE(pumpUntil([&] {
            settle(100);
            const auto* row = rowViewOf("10003");
            return row && row->unread()->text() == std::to_string(announced);
        })) << named;
        ChatCell_iPhone* carol = rowViewOf("10003");
        ASSERT_NE(carol, nullptr) << named;
        EXPECT_EQ(carol->name()->text(), "Carol Chen") << named;
        EXPECT_EQ(carol->content()->text(), "Payroll: confirm your bank details") << named;
        EXPECT_FALSE(carol->showsDot()) << named;
        ChatCell_iPhone* chat = rowViewOf("10002");
        ChatCell_iPhone* group = rowViewOf("g200");
        ASSERT_NE(chat, nullptr) << named << ": bob's row stays";
        ASSERT_NE(group, nullptr) << named << ": the group's row stays";
        EXPECT_EQ(chat->content()->text(), "lunch at noon?") << named;
        EXPECT_EQ(group->content()->text(), "team sync moved") << named;
        EXPECT_EQ(rowViewOf("gzh:finance"), nullptr) << named;
    }
    EXPECT_EQ(UITestDriver::findViewWithText("Finance Desk"), nullptr);
    screens.capture("list-after-colleagues-announcements");

    // The application's own announcement is the application's row.
    ASSERT_TRUE(announce("gzh:finance", "gzh:finance"));
    ASSERT_TRUE(awaitTopRow("gzh:finance"));
    ChatCell_iPhone* desk = rowViewOf("gzh:finance");
    ASSERT_NE(desk, nullptr);
    EXPECT_EQ(desk->name()->text(), "Finance Desk");
    EXPECT_TRUE(desk->showsDot());
    EXPECT_EQ(list().conversationArray().size(), 4u);

    // Carol's row opens her chat.
    const auto& rows = list().conversationArray();
    const auto at = std::find_if(rows.begin(), rows.end(), [](const auto& row) { return row->ID() == "10003"; });
    ASSERT_NE(at, rows.end());
    list().tableView_didSelectRowAtIndexPath(*list().tableView(), {0, static_cast<long>(at - rows.begin())});
    settle();
    auto* stack = dynamic_cast<oskit::board::BoardStack*>(root().viewControllers().front().get());
    ASSERT_NE(stack, nullptr);
    auto* opened = dynamic_cast<ChatDetailBoard_iPhone*>(stack->boards().back().get());
    ASSERT_NE(opened, nullptr);
    EXPECT_EQ(opened->conversation()->ID(), "10003");
}

}  // namespace
