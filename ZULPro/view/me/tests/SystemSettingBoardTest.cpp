/*
 * Exercises the Settings screen through its table: the rows and their texts, the speaker switch,
 * the screens the rows open, clearing the chat history, and logging out. Cell contents are read by
 * asking the board as the table's data source, while taps go to the views on display. The login
 * model, the user settings, the message store and the keychain are shared state outside the board,
 * so the tests set what they need first and read it back afterwards. A recording root board takes
 * the place of the app's own, so that opening the login board is counted instead of carried out.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "IMSDK/databases/XJDataAccess.h"
#include "IMSDK/model/XJNormalMsg.h"
#include "IMSDK/service/XJActions.h"
#include "IMSDK/service/XJIM.h"
#include "ZULPro/common/AppRootBoard.h"
#include "ZULPro/common/ArchiveManager.h"
#include "ZULPro/common/UserConfig.h"
#include "ZULPro/view/me/SettingsBoardLook.h"
#include "ZULPro/view/me/SystemSettingBoard_iPhone.h"
#include "ZULPro/view/me/tests/MeScreenFixture.h"
#include "oskit/foundation/NotificationCenter.h"
#include "oskit/security/Keychain.h"
#include "oskit/ui/UIAlertController.h"
#include "oskit/ui/UILabel.h"
#include "oskit/ui/UISwitch.h"
#include "oskit/ui/UITableViewCell.h"
#include "oskit/ui/UITipsView.h"
#include "testing/pictures/ReferencePictures.h"

namespace {

using oskit::ui::NSIndexPath;
using oskit::ui::UITableViewCell;

// Counts the login boards, since a second opening after one log-out must be told from the first,
// and keeps the last reload request. The lock screen has no part here and does nothing.
class RecordingRoot : public AppRootBoard {
public:
    void showLock() override {}
    void showLoginBoard() override { ++loginBoards; }
    void setReloadWebBoard(bool on) override { reloadWebBoard = on; }
    int loginBoards = 0;
    bool reloadWebBoard = false;
};

class SystemSettingBoardTest : public MeScreenFixture {
protected:
    void SetUp() override
    {
        MeScreenFixture::SetUp();
        // This name is also the keychain account under which the log-out test looks for the saved
        // password.
        LoginModel::sharedInstance()->setUserName("zhangsan");
        // Put in place before the board is shown, so whatever the board asks of the app's root
        // reaches the recorder.
        AppRootBoard::setShared(root);
        board = show(oskit::board::Board::board<SystemSettingBoard_iPhone>());
    }

    std::shared_ptr<UITableViewCell> cellAt(long section, long row)
    {
        // Asks the data source directly, so the cell need not be the one on display. That suits
        // reading texts; a tap needs the view found on the screen.
        return board->tableView_cellForRowAtIndexPath(*board->tableView(), NSIndexPath{section, row});
    }

    std::string tipText() const
    {
        auto tip = oskit::ui::UITipsView::currentInView(*board->view());
        return tip ? tip->text() : std::string();
    }

    static void storeMessage(const std::string& id)
    {
        // A message from u2 to u1 with enough filled in to be stored; the tests look it up by its
        // ID.
        XJNormalMsg message;
        message.setId(id);
        message.setFromID("u2");
        message.setReceivers("u1");
        message.setDate("2024-01-01 08:00:00");
        message.setType("0");
        message.setSubject("hello");
        // ASSERT_TRUE returns from the function it stands in, so this helper has to return void.
        ASSERT_TRUE(XJDataHelper::insertNormalMsg(message));
    }

    // Created with the fixture object, so it already exists when SetUp hands it over.
    std::shared_ptr<RecordingRoot> root = std::make_shared<RecordingRoot>();
    std::shared_ptr<SystemSettingBoard_iPhone> board;
};

TEST_F(SystemSettingBoardTest, SevenRowsInSixSectionsWithTheTextSizeAndSpeakerState)
{
    auto& table = *board->tableView();
    ASSERT_EQ(board->numberOfSectionsInTableView(table), 6);
    std::vector<std::string> titles;
    // Stops before section 5, whose row has no title. The six titles from sections 0 to 4 and that
    // one row make the seven.
    for (long section = 0; section < 5; ++section) {
        for (long row = 0; row < board->tableView_numberOfRowsInSection(table, section); ++row)
            titles.push_back(cellAt(section, row)->textLabel()->text());
    }
    EXPECT_THAT(titles, testing::ElementsAre("Account security", "Notifications", "Turn off speaker",
                                             "Clear chat history", "Text Size", "About"));
    EXPECT_EQ(board->tableView_numberOfRowsInSection(table, 5), 1);
    EXPECT_EQ(board->title(), "Settings");

    // 0, 1 and 2 have names of their own; 7 stands for a value outside them and reads as "Large".
    for (const auto& [font, shown] : std::vector<std::pair<std::int64_t, std::string>>{
             {0, "Small"}, {1, "Standard"}, {2, "Large"}, {7, "Large"}}) {
        UserConfig::sharedInstance()->setChatFont(font);
        EXPECT_EQ(cellAt(4, 0)->detailTextLabel()->text(), shown) << font;
    }
    // The row is called "Turn off speaker", so earphone mode on means the switch is on.
    UserConfig::sharedInstance()->setEarphoneMode(true);
    auto speaker = std::dynamic_pointer_cast<oskit::ui::UISwitch>(cellAt(2, 0)->accessoryView());
    ASSERT_NE(speaker, nullptr);
    EXPECT_EQ(speaker->tag(), SystemSettingBoard_iPhone::SPEAKER_SWITCH_TAG);
    EXPECT_TRUE(speaker->isOn());

    // "Log Out" is a centred red label across the row, without a title or an indicator.
    board->tableView()->reloadData();
    const auto screen = drawScreen("settings");
    EXPECT_TRUE(testkit::ReferencePictures::screenMatches("settings"));
    auto logOut = cellAt(5, 0);
    EXPECT_EQ(logOut->textLabel()->text(), "");
    EXPECT_EQ(logOut->accessoryType(), oskit::ui::UITableViewCellAccessoryType::none);
    // The words are on a label of their own, not on the cell's textLabel, so it is looked up by
    // its text on the screen.
    auto* label = dynamic_cast<oskit::ui::UILabel*>(oskit::ui::UITestDriver::findViewWithText("Log Out"));
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->textColor().rgbHex(), 0xFF0000u);
    EXPECT_EQ(label->textAlignment(), oskit::ui::NSTextAlignment::center);
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(rgbAt(*screen, 2, 64 + 5), SettingsBoardLook::backgroundColour) << "the board's grey above the rows";
}

TEST_F(SystemSettingBoardTest, TheSpeakerSwitchIsArchivedAtOnce)
{
    // The switch writes the archive as soon as it is tapped, so the folder has to exist by then.
    ArchiveManager::sharedManager()->makeSurePathExists(ArchiveManager::sharedManager()->absoluteDataPath());
    UserConfig::sharedInstance()->setEarphoneMode(false);
    // Redraws the switch as off, so that the tap turns it on.
    board->tableView()->reloadData();
    advance(0);
    auto* speaker = dynamic_cast<oskit::ui::UISwitch*>(oskit::ui::UITestDriver::findViewWithTag(101));
    ASSERT_NE(speaker, nullptr);
    ASSERT_TRUE(oskit::ui::UITestDriver::tap(*speaker));
    EXPECT_TRUE(UserConfig::sharedInstance()->earphoneMode());
    // As after a relaunch: the preferences come back from the archive.
    UserConfig::sharedInstance()->setEarphoneMode(false);
    ASSERT_TRUE(ArchiveManager::sharedManager()->restoreUserConfig());
    EXPECT_TRUE(UserConfig::sharedInstance()->earphoneMode());
}

TEST_F(SystemSettingBoardTest, RowsOpenTheirScreensUnlessTheServerDisabledThePasswordChange)
{
    // The bit 0x2 is what blocks the password screen. It is combined with 0x200 to show that it
    // counts among other flags; 0x200 alone follows below.
    LoginModel::sharedInstance()->loginInfo()->setCFlag(0x2 | 0x200);
    ASSERT_TRUE(tapText("Account security"));
    advance(0);
    EXPECT_EQ(tipText(), "Password changing is disabled by server Admin");
    EXPECT_EQ(stack->boards().size(), 1u);

    // The watermark flag alone leaves it open.
    LoginModel::sharedInstance()->loginInfo()->setCFlag(0x200);
    const std::vector<std::pair<std::string, std::string>> rows{{"Account security", "PasswordEditBoard_iPhone"},
                                                                {"Notifications", "NewMessageSettingBoard_iPhone"},
                                                                {"Text Size", "FontSettingBoard_iPhone"},
                                                                {"About", "AboutBoard_iPhone"}};
    for (const auto& [row, screen] : rows) {
        ASSERT_TRUE(tapText(row)) << row;
        // Lets the push animation end before the stack is examined; the same wait follows the pop,
        // so the next row can be tapped.
        advance(1000);
        ASSERT_EQ(stack->boards().size(), 2u) << row;
        EXPECT_EQ(stack->topBoard()->className(), screen);
        stack->popToFirstBoardAnimated(false);
        advance(1000);
    }
}

TEST_F(SystemSettingBoardTest, ClearingTheHistoryAsksFirstAndSaysWhetherTheStoreDidIt)
{
    storeMessage("m1");
    // Looks the sheet up afresh at each call, since every tap on the row presents a new one, and
    // gives null when nothing of that kind is presented.
    auto sheet = [&] { return std::dynamic_pointer_cast<oskit::ui::UIAlertController>(stack->presentedViewController()); };
    ASSERT_TRUE(tapText("Clear chat history"));
    advance(1000);
    ASSERT_NE(sheet(), nullptr);
    EXPECT_EQ(sheet()->alertTitle(), "Are you sure to clear local chat history?");
    ASSERT_TRUE(tapText("Cancel"));
    advance(1000);
    // Cancel must leave the message in the store.
    EXPECT_NE(XJDataHelper::getNormalMsgByID("m1"), nullptr);

    // The store refuses: the failure is told and the history stays.
    ASSERT_TRUE(XJDataAccess::connection()->executeUpdate(
        "CREATE TEMP TRIGGER refuse BEFORE DELETE ON Message BEGIN SELECT RAISE(ABORT, 'disk full'); END"));
    ASSERT_TRUE(tapText("Clear chat history"));
    advance(1000);
    ASSERT_TRUE(tapText("OK"));
    advance(0);
    EXPECT_EQ(tipText(), "Operation failed");
    EXPECT_NE(XJDataHelper::getNormalMsgByID("m1"), nullptr);

    // With the trigger gone the same steps must succeed, which shows that the refusal came from
    // the store alone.
    ASSERT_TRUE(XJDataAccess::connection()->executeUpdate("DROP TRIGGER refuse"));
    // Lets the failure tip go before the next attempt, so the tip read there is the new one.
    advance(3000);
    ASSERT_TRUE(tapText("Clear chat history"));
    advance(1000);
    ASSERT_TRUE(tapText("OK"));
    advance(0);
    EXPECT_EQ(tipText(), "Operation successful");
    EXPECT_EQ(XJDataHelper::getNormalMsgByID("m1"), nullptr);
}

TEST_F(SystemSettingBoardTest, LoggingOutForgetsThePasswordAndEndsOnTheLoginBoard)
{
    LoginModel::sharedInstance()->setUserid("u1");
    LoginModel::sharedInstance()->setPassword("secret");
    LoginModel::sharedInstance()->saveLoginSettings();
    // Makes sure the password really was saved; otherwise its absence after the log-out would
    // prove nothing.
    ASSERT_EQ(oskit::Keychain::passwordForService_account(LoginModel::passwordKeychainService(), "zhangsan"), "secret");
    ASSERT_TRUE(tapText("Log Out"));
    // Already set by the tap itself, before any confirmation has been posted.
    EXPECT_TRUE(root->reloadWebBoard);
    // The messaging layer's confirmation, as it comes after a signed-in session's log-out.
    oskit::NotificationCenter::defaultCenter().post(XJActions::ACTION_LOGOUT_OK_DONE());
    // Nothing after 19 ms and the tip at 20, which fixes the delay from both sides.
    advance(19);
    EXPECT_EQ(tipText(), "");
    advance(1);
    EXPECT_EQ(tipText(), "Logout Successfully");
    auto defaults = oskit::UserDefaults::standard();
    EXPECT_EQ(defaults->stringForKey("zuluserid"), std::nullopt);
    EXPECT_EQ(oskit::Keychain::passwordForService_account(LoginModel::passwordKeychainService(), "zhangsan"),
              std::nullopt);
    EXPECT_EQ(LoginModel::sharedInstance()->userid(), std::nullopt);
    // The account and server stay for the login board.
    EXPECT_EQ(defaults->stringForKey("zulusername"), "zhangsan");
    // Counted from the tip: no login board after 1999 ms, one after 2000.
    advance(1999);
    EXPECT_EQ(root->loginBoards, 0);
    advance(1);
    EXPECT_EQ(root->loginBoards, 1);

    // Off its stack, a later log-out does not start the sequence again.
    board->deleteViews();
    oskit::NotificationCenter::defaultCenter().post(XJActions::ACTION_LOGOUT_OK_DONE());
    advance(3000);
    EXPECT_EQ(root->loginBoards, 1);
}

}  // namespace
