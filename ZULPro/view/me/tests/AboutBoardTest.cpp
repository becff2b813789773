/*
 * Opens the About page, its update log and the user agreement on a simulated screen and checks
 * their texts, layout and drawn pictures. The tests write their resources into temporary folders
 * and point the app's resource folder there, so they depend on what they set up before a board is
 * shown. The info dictionary and the resource folder are process-wide, which is why the order of
 * setting and showing matters.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>

#include "ZULPro/app/resources/AppResources.h"
#include "ZULPro/common/BundlePictures.h"
#include "ZULPro/view/me/AboutBoard_iPhone.h"
#include "ZULPro/view/me/UpdateLogBoard_iPhone.h"
#include "ZULPro/view/me/UserAgreementBoard_iPhone.h"
#include "ZULPro/view/me/tests/MeScreenFixture.h"
#include "oskit/foundation/MainBundle.h"
#include "oskit/ui/UIImage.h"
#include "oskit/ui/UILabel.h"
#include "oskit/ui/UITableViewCell.h"
#include "testing/pictures/ReferencePictures.h"

namespace {

class AboutBoardTest : public MeScreenFixture {
protected:
    void TearDown() override
    {
        // The folder setting outlives the test object, so it is put back here before later tests
        // run.
        oskit::AppFolders::setResourcesFolder({});
        MeScreenFixture::TearDown();
    }
};

TEST_F(AboutBoardTest, TheAppsIconNameAndVersionOverOneRowLeadingToTheUpdateLogAndTheCopyrightBelow)
{
    // The app's icon in the bundle folder, as the app's build draws it.
    const auto resources = std::filesystem::path(testing::TempDir()) / "about-resources";
    // Stops the test at once if the icon cannot be written, as the logo checks below would then
    // fail for a misleading reason.
    ASSERT_TRUE(BundlePictures::writeInto(resources, {{"AppIcon", AppResources::pictures().at("AppIcon")}}));
    oskit::AppFolders::setResourcesFolder(resources);
    Json::Value info;
    info["CFBundleShortVersionString"] = "5.0.1";
    info["CFBundleDisplayName"] = "ZULPro";
    info["CFBundleIconFile"] = "AppIcon";
    oskit::MainBundle::setInfoDictionary(info);
    auto board = show(oskit::board::Board::board<AboutBoard_iPhone>());
    EXPECT_EQ(board->title(), "About");
    ASSERT_NE(board->logoView()->image(), nullptr);
    // Equal sizes mean the icon is shown without scaling.
    EXPECT_EQ(board->logoView()->image()->size(), board->logoView()->frame().size);
    EXPECT_EQ(board->nameLabel()->text(), "ZULPro");
    EXPECT_THAT(board->titleArray(), testing::ElementsAre("Current version"));
    auto& table = *board->tableView();
    ASSERT_EQ(board->tableView_numberOfRowsInSection(table, 0), 1);
    auto cell = board->tableView_cellForRowAtIndexPath(table, {0, 0});
    EXPECT_EQ(cell->textLabel()->text(), "Current version");
    EXPECT_EQ(cell->detailTextLabel()->text(), "5.0.1");
    // Searching by text can find another kind of view; the cast then gives null and the test stops
    // before using it.
    auto* copyright = dynamic_cast<oskit::ui::UILabel*>(oskit::ui::UITestDriver::findViewWithText("Copyright Info"));
    ASSERT_NE(copyright, nullptr);
    EXPECT_EQ(copyright->lineSpacing(), 6);
    EXPECT_EQ(copyright->numberOfLines(), 3);
    drawScreen("about");
    EXPECT_TRUE(testkit::ReferencePictures::screenMatches("about"));

    ASSERT_TRUE(tapText("Current version"));
    // Moves the clock on by a second, so that the push is over before the top board is examined
    // and drawn.
    advance(1000);
    auto* log = dynamic_cast<UpdateLogBoard_iPhone*>(stack->topBoard());
    ASSERT_NE(log, nullptr);
    ASSERT_NE(log->desc(), nullptr);
    EXPECT_EQ(log->desc()->text(), "...");
    EXPECT_EQ(log->title(), "Update logs");
    EXPECT_EQ(log->desc()->frame(), log->view()->bounds()) << "the text fills the page";
    drawScreen("update-log");
    EXPECT_TRUE(testkit::ReferencePictures::screenMatches("update_log"));

    // Without the entries the header and the row's detail stay empty.
    oskit::MainBundle::setInfoDictionary(Json::Value(Json::objectValue));
    // The row is built afresh by this call, so the board already open shows the change; the header
    // is checked on a new board below.
    EXPECT_EQ(board->tableView_cellForRowAtIndexPath(table, {0, 0})->detailTextLabel()->text(), "");
    auto bare = show(oskit::board::Board::board<AboutBoard_iPhone>());
    EXPECT_EQ(bare->logoView()->image(), nullptr);
    EXPECT_EQ(bare->nameLabel()->text(), "");
}

TEST_F(AboutBoardTest, TheUserAgreementShowsItsResourceWholeOrNothing)
{
    const auto resources = std::filesystem::path(testing::TempDir()) / "agreement-resources";
    std::filesystem::create_directories(resources);
    oskit::AppFolders::setResourcesFolder(resources);
    auto empty = show(oskit::board::Board::board<UserAgreementBoard_iPhone>());
    ASSERT_NE(empty->desc(), nullptr);
    EXPECT_EQ(empty->desc()->text(), "");

    // Mixes Chinese, a CRLF, a blank line, curly quotes, an emoji and a final newline, so that a
    // wrong decoding, a newline conversion or trimming would show up in the comparison.
    const std::string text = "用户协议\n第一条 ...\r\n\n2. Terms — “quoted” 🙂\n";
    // The unnamed stream closes at the end of this statement, so the file is complete before the
    // next board reads it.
    std::ofstream(resources / UserAgreementBoard_iPhone::AGREEMENT_RESOURCE, std::ios::binary) << text;
    // A new board is needed, because the page reads its resource only while creating its views.
    auto board = show(oskit::board::Board::board<UserAgreementBoard_iPhone>());
    EXPECT_EQ(board->title(), "User Agreement");
    EXPECT_EQ(board->desc()->text(), text);
    EXPECT_FALSE(board->desc()->isEditable());
    drawScreen("user-agreement");
    EXPECT_TRUE(testkit::ReferencePictures::screenMatches("user_agreement"));
}

}  // namespace
