/*
 * Taps through the text size and notification screens and follows each choice into the shared
 * UserConfig, the account's archive on disk and the marks on the screen. A restart is imitated by
 * putting a different value into UserConfig and restoring the archive over it, so a value that
 * comes back can only have been read from disk. The archive belongs to the account name in the
 * login info, which one test switches to show that accounts do not share preferences.
 */
#include <gtest/gtest.h>

#include "ZULPro/common/ArchiveManager.h"
#include "ZULPro/common/UserConfig.h"
#include "ZULPro/view/me/FontSettingBoard_iPhone.h"
#include "ZULPro/view/me/NewMessageSettingBoard_iPhone.h"
#include "ZULPro/view/me/tests/MeScreenFixture.h"
#include "oskit/foundation/FileManager.h"
#include "oskit/foundation/JsonText.h"
#include "oskit/ui/UILabel.h"
#include "oskit/ui/UISwitch.h"
#include "oskit/ui/UITableViewCell.h"
#include "testing/pictures/ReferencePictures.h"

using namespace oskit::ui;

namespace {

class ChatPreferences : public MeScreenFixture {
protected:
    void SetUp() override
    {
        // The base fixture sets the account name, so it runs before the account's data path is
        // asked for.
        MeScreenFixture::SetUp();
        // The login outcome makes the account's folder before any preference is written.
        ASSERT_TRUE(ArchiveManager::sharedManager()->makeSurePathExists(ArchiveManager::sharedManager()->absoluteDataPath()));
        show(oskit::board::Board::board<oskit::board::Board>());
    }

    // The account's archive as written on disk.
    static Json::Value archive()
    {
        // Read from disk at each call, so a test sees what the last tap wrote and not what
        // UserConfig holds.
        const auto bytes = oskit::FileManager::readFile(
            ArchiveManager::sharedManager()->absoluteDataPath() + "/" + ArchiveManager::userConfigFile);
        // A missing or unreadable file becomes a null value, whose members read as 0 and false.
        const auto parsed = bytes ? oskit::JsonText::parse(*bytes) : std::nullopt;
        return parsed ? *parsed : Json::Value();
    }

    // The marks of the three rows from top to bottom: Small, Standard, Large.
    std::vector<UITableViewCellAccessoryType> ticks(FontSettingBoard_iPhone& board)
    {
        window->layoutIfNeeded();
        std::vector<UITableViewCellAccessoryType> marks;
        for (long row = 0; row < 3; ++row) marks.push_back(board.tableView()->cellForRowAtIndexPath({0, row})->accessoryType());
        return marks;
    }

    UISwitch& switchTagged(long tag)
    {
        // Layout comes first so that the lookup meets the rows as they stand now.
        window->layoutIfNeeded();
        return dynamic_cast<UISwitch&>(*UITestDriver::findViewWithTag(tag));
    }
};

constexpr auto tick = UITableViewCellAccessoryType::checkmark;
constexpr auto none = UITableViewCellAccessoryType::none;

TEST_F(ChatPreferences, TheChosenTextSizeIsTickedAndWrittenToTheAccountsArchive)
{
    auto board = push(oskit::board::Board::board<FontSettingBoard_iPhone>());
    EXPECT_EQ(board->title(), "Text Size");
    // Standard, the middle row, is the size before any choice.
    EXPECT_EQ(ticks(*board), (std::vector{none, tick, none}));
    for (const auto& [title, size] : {std::pair{"Small", 14.0}, std::pair{"Standard", 16.0}, std::pair{"Large", 18.0}})
        EXPECT_EQ(dynamic_cast<UILabel*>(UITestDriver::findViewWithText(title))->font().pointSize(), size) << title;

    ASSERT_TRUE(tapText("Large"));
    // The stored number is the row and not the point size: Large is row 2, drawn at 18 points.
    EXPECT_EQ(UserConfig::sharedInstance()->chatFont(), 2);
    EXPECT_EQ(archive()["chatfont"].asInt(), 2);
    EXPECT_EQ(ticks(*board), (std::vector{none, none, tick}));
    const auto screen = drawScreen("text_size");
    EXPECT_TRUE(testkit::ReferencePictures::screenMatches("text_size"));
    ASSERT_TRUE(screen);

    // Reopened, and after a restart that reads the archive again, "Large" stays ticked.
    stack->popBoardAnimated(false);
    advance(0);
    // Standard goes into memory only to be overwritten: the tick on Large below must come from the
    // archive.
    UserConfig::sharedInstance()->setChatFont(1);
    ASSERT_TRUE(ArchiveManager::sharedManager()->restoreUserConfig());
    board = push(oskit::board::Board::board<FontSettingBoard_iPhone>());
    EXPECT_EQ(ticks(*board), (std::vector{none, none, tick}));
}

TEST_F(ChatPreferences, SoundAndVibrationSwitchesSurviveARestartForThisAccountOnly)
{
    auto board = push(oskit::board::Board::board<NewMessageSettingBoard_iPhone>());
    EXPECT_EQ(board->title(), "Notifications");
    // Both switches start on, so one tap on sound turns it off and must leave vibration alone.
    EXPECT_TRUE(switchTagged(NewMessageSettingBoard_iPhone::soundTag).isOn());
    EXPECT_TRUE(switchTagged(NewMessageSettingBoard_iPhone::vibrateTag).isOn());
    UITestDriver::tap(switchTagged(NewMessageSettingBoard_iPhone::soundTag));
    EXPECT_FALSE(UserConfig::sharedInstance()->beepOnNewMsg());
    EXPECT_FALSE(archive()["beepim"].asBool());
    // This also proves that the archive was read, since a missing file would answer false.
    EXPECT_TRUE(archive()["vibrateim"].asBool());
    drawScreen("notifications");
    EXPECT_TRUE(testkit::ReferencePictures::screenMatches("notifications"));

    // Another account has no archive: its preferences are not this one's.
    LoginModel::sharedInstance()->loginInfo()->setUserName("lisi");
    // With no archive for "lisi" the restore reports false.
    EXPECT_FALSE(ArchiveManager::sharedManager()->restoreUserConfig());
    LoginModel::sharedInstance()->loginInfo()->setUserName("zhangsan");
    // Memory now disagrees with the archive, so the false read below can only come from the
    // restore.
    UserConfig::sharedInstance()->setBeepOnNewMsg(true);
    ASSERT_TRUE(ArchiveManager::sharedManager()->restoreUserConfig());
    EXPECT_FALSE(UserConfig::sharedInstance()->beepOnNewMsg());
    EXPECT_TRUE(UserConfig::sharedInstance()->vibrateOnNewMsg());
}

}  // namespace
