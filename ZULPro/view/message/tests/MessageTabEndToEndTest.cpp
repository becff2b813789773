// The Message tab of the app headless against the loopback company over real sockets: alice signs
// in; bob, from a client of his own, sends her a text and then a message to their group, which she
// has muted. Each arrives, its row comes to the top with its unread badge and preview, and only
// the text sounds. The list is drawn to the test's output folder and checked on the picture.
#include <gtest/gtest.h>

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

}  // namespace
