// "My files": two sections leading to a chat with oneself, the received files and the local files.
#include <gtest/gtest.h>

#include <fstream>

#include "IMSDK/model/XJConversation.h"
#include "ZULPro/common/ArchiveManager.h"
#include "ZULPro/view/SandBox/SandBoxBoard_iPhone.h"
#include "ZULPro/view/message/attach/AttachDetailBoard_iPhone.h"
#include "ZULPro/view/message/attach/FileSourceBoards.h"
#include "ZULPro/view/SandBox/MyFileBoard_iPhone.h"
#include "ZULPro/view/message/attach/FileTypeViewController.h"
#include "ZULPro/view/me/tests/MeScreenFixture.h"
#include "oskit/ui/UILabel.h"
#include "oskit/ui/UITableViewCell.h"
#include "testing/pictures/ReferencePictures.h"

using namespace oskit::ui;

namespace {

// Each test starts on a stack of two screens: a plain board at the bottom and the picker above it.
// Conversations the picker wants a chat for are collected in opened, so a test can tell a row that
// leads to a chat from one that doesn't.
class FileTypeViewControllerTest : public MeScreenFixture {
protected:
    void SetUp() override
    {
        MeScreenFixture::SetUp();
        LoginModel::sharedInstance()->setUserName("zhangsan");
        // The replacement maker records the conversation and hands back a plain board, so the
        // tests build no real chat screen.
        FileSourceBoards::setChatBoardMaker([this](std::shared_ptr<XJConversation> conversation) {
            opened.push_back(conversation);
            return oskit::board::Board::board();
        });
        show(oskit::board::Board::board<oskit::board::Board>());
        picker = std::make_shared<FileTypeViewController>();
        stack->pushViewController_animated(picker, false);
        advance(0);
        window->layoutIfNeeded();
    }

    void TearDown() override
    {
        // The maker set in SetUp holds a bare this and is kept outside the fixture. It has to go
        // before the fixture does, or a later call would write to a destroyed opened list.
        FileSourceBoards::setChatBoardMaker(nullptr);
        MeScreenFixture::TearDown();
    }

    // Taps a row by its shown title and gives the push half a second to finish. A failed
    // ASSERT_TRUE leaves this helper alone; the calling test goes on to its next line.
    void choose(const std::string& title)
    {
        ASSERT_TRUE(tapText(title)) << title;
        advance(500);
    }

    std::shared_ptr<FileTypeViewController> picker;
    std::vector<std::shared_ptr<XJConversation>> opened;
};

TEST_F(FileTypeViewControllerTest, TwoSectionsTheComputerRowThenMyFilesOverTwoRowsWithoutIcons)
{
    UITableView& table = *picker->tableView();
    EXPECT_EQ(picker->title(), "My files");
    EXPECT_EQ(picker->numberOfSectionsInTableView(table), 2);
    EXPECT_EQ(picker->tableView_numberOfRowsInSection(table, 0), 1);
    EXPECT_EQ(picker->tableView_numberOfRowsInSection(table, 1), 2);
    // A section the table doesn't have answers with zero rows.
    EXPECT_EQ(picker->tableView_numberOfRowsInSection(table, 7), 0);
    const std::vector<std::vector<std::string>> titles{{"Send files/photos to the computer"}, {"Recent files", "Local files"}};
    EXPECT_EQ(picker->titleArray(), titles);
    const std::vector<std::vector<std::string>> icons{{"icon_menu_pc.png"}, {"", ""}};
    EXPECT_EQ(picker->imageArray(), icons);
    // The path is section, then row, so {1, 1} is the second row of the second section.
    auto cell = picker->tableView_cellForRowAtIndexPath(table, {1, 1});
    EXPECT_EQ(cell->textLabel()->text(), "Local files");
    EXPECT_EQ(cell->accessoryType(), UITableViewCellAccessoryType::disclosureIndicator);
    EXPECT_EQ(cell->reuseIdentifier(), "fileTypeTableviewCell");
    EXPECT_EQ(picker->tableView_heightForHeaderInSection(table, 0), 20);

    // The title is read from the first subview of the header. The cast to a reference throws if
    // that subview is not a label, which fails the test.
    auto header = [&](long section) {
        auto view = picker->tableView_viewForHeaderInSection(table, section);
        return dynamic_cast<UILabel&>(*view->subviews().front()).text();
    };
    EXPECT_EQ(header(0), "");
    EXPECT_EQ(header(1), "My files");
    EXPECT_NE(UITestDriver::findViewWithText("Send files/photos to the computer"), nullptr);
    EXPECT_EQ(picker->preferredStatusBarStyle(), UIStatusBarStyle::lightContent);

    const auto screen = drawScreen("file-source-picker");
    EXPECT_TRUE(testkit::ReferencePictures::screenMatches("file_source_picker"));
    ASSERT_NE(screen, nullptr);
    // The header of the second section: its grey band right of its title.
    UIView* title = UITestDriver::findViewWithTextIn(table, "My files");
    ASSERT_NE(title, nullptr);
    // The search above stays inside the table because the screen's own title also reads "My
    // files". The frame is converted to window coordinates to match the drawn screen, and the
    // sample is taken 5 points inside the right edge, away from the letters.
    const CGRect band = title->convertRect_toView(title->bounds(), window.get());
    EXPECT_EQ(rgbAt(*screen, band.origin.x + band.size.width - 5, band.midY()), 0xF4F5F8u);
}

TEST_F(FileTypeViewControllerTest, EachRowOpensItsPlace)
{
    choose("Send files/photos to the computer");
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0]->ID(), "u1") << "the chat partner is the user's own account";
    EXPECT_EQ(opened[0]->name(), "zhangsan");
    EXPECT_EQ(opened[0]->type(), "0");
    // The bottom board, the picker and the board from the replaced maker make three.
    EXPECT_EQ(stack->viewControllers().size(), 3u);
    stack->popViewControllerAnimated(false);
    advance(500);

    // A file of the local files opens the file screen on it.
    const auto downloads = ArchiveManager::sharedManager()->absoluteFilePath();
    std::filesystem::create_directories(downloads);
    // The temporary stream closes at the end of this statement, so the text is on disk before the
    // browser lists the folder.
    std::ofstream(std::filesystem::path(downloads) / "kept.txt") << "kept locally";
    choose("Local files");
    auto* browser = dynamic_cast<SandBoxBoard_iPhone*>(stack->topViewController());
    ASSERT_NE(browser, nullptr);
    ASSERT_EQ(browser->fileArray().size(), 1u);
    browser->tableView_didSelectRowAtIndexPath(*browser->tableView(), {0, 0});
    advance(500);
    auto* detail = dynamic_cast<AttachDetailBoard_iPhone*>(stack->topViewController());
    ASSERT_NE(detail, nullptr);
    EXPECT_EQ(detail->fileInfo()->filePath, (std::filesystem::path(downloads) / "kept.txt").string());
    EXPECT_EQ(detail->downloadTitle(), "Click to view");
    // "kept locally" is 12 characters and was written without a line end, hence 12 bytes.
    EXPECT_EQ(detail->fileSize()->text(), "12B");
    // Two pops are needed, first off the file screen and then off the browser, before the picker's
    // rows can be tapped again.
    stack->popViewControllerAnimated(false);
    advance(500);
    stack->popViewControllerAnimated(false);
    advance(500);

    choose("Recent files");
    EXPECT_NE(dynamic_cast<MyFileBoard_iPhone*>(stack->topViewController()), nullptr);
    // Still the one conversation from the first row: neither file row went through the chat maker.
    EXPECT_EQ(opened.size(), 1u);
}

}  // namespace
