/*
 * Runs the local file browser against a real folder on disk. The tests lay out files under the
 * downloads folder, open the board above a plain one, work it through row selections, swipes and
 * taps, and compare its list with what is on disk. Files are made before the opening that should
 * show them, or the board is refreshed afterwards. In select mode the chosen path comes back
 * through a callback that the fixture records.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "IMSDK/filetransfer/XJDownloadTarget.h"
#include "ZULPro/common/ArchiveManager.h"
#include "ZULPro/view/Collection/FileCell_iPhone.h"
#include "ZULPro/view/SandBox/SandBoxBoard_iPhone.h"
#include "ZULPro/view/SandBox/tests/UnremovableEntry.h"
#include "ZULPro/view/me/tests/MeScreenFixture.h"
#include "oskit/ui/UIAlertController.h"
#include "oskit/ui/UITableViewCell.h"
#include "oskit/ui/UITipsView.h"
#include "testing/pictures/ReferencePictures.h"

using namespace oskit::ui;
namespace fs = std::filesystem;

namespace {

class SandBox : public MeScreenFixture {
protected:
    void SetUp() override
    {
        MeScreenFixture::SetUp();
        downloads = ArchiveManager::sharedManager()->absoluteFilePath();
        // The folder need not exist yet on a fresh start, and the tests create files and links
        // directly in it.
        ASSERT_TRUE(ArchiveManager::sharedManager()->makeSurePathExists(downloads));
        // A plain board at the bottom gives the tested one something to return to, which is why a
        // stack of size 1 means that it has closed.
        show(oskit::board::Board::board<oskit::board::Board>());
    }

    // Replaces the board member, so the helpers below act on the board opened last. The mode and
    // the callback are set before the push, so that they are in place when the board comes up.
    std::shared_ptr<SandBoxBoard_iPhone> open(bool selectMode)
    {
        board = oskit::board::Board::board<SandBoxBoard_iPhone>();
        board->setIsSelectMode(selectMode);
        board->setSureBlock([this](const std::string& path) { handedOver.push_back(path); });
        return push(board);
    }

    // Missing parent folders are made on the way, so a nested path needs no preparation. The
    // content is one repeated letter, which makes the file's size exactly the number given.
    void makeFile(const fs::path& path, std::size_t bytes = 3)
    {
        fs::create_directories(path.parent_path());
        std::ofstream(path) << std::string(bytes, 'x');
    }

    // Taken from the board's own list and not from the cells, so it covers rows that are off
    // screen and keeps the board's order.
    std::vector<std::string> names() const
    {
        std::vector<std::string> shown;
        for (const auto& file : board->fileArray()) shown.push_back(file.fileName);
        return shown;
    }

    // A missing button counts as disabled.
    bool okEnabled() const
    {
        const auto button = board->navigationItem()->rightBarButtonItem();
        return button && button->isEnabled();
    }

    void tapRow(long row)
    {
        window->layoutIfNeeded();
        board->tableView_didSelectRowAtIndexPath(*board->tableView(), {0, row});
        advance(0);
    }

    // Fetch the row anew after a reload: the reference points into a cell that this method does
    // not keep alive. A tagged view of another class throws std::bad_cast.
    FileCell_iPhone& fileRow(long row)
    {
        window->layoutIfNeeded();
        auto cell = board->tableView()->cellForRowAtIndexPath({0, row});
        return dynamic_cast<FileCell_iPhone&>(*cell->contentView()->viewWithTag(SandBoxBoard_iPhone::fileRowTag));
    }

    // Swipes the row, takes its delete action and answers the alert.
    void deleteRow(long row, const std::string& answer)
    {
        window->layoutIfNeeded();
        auto cell = board->tableView()->cellForRowAtIndexPath({0, row});
        ASSERT_TRUE(UITestDriver::swipe(*cell, UISwipeGestureRecognizerDirectionLeft));
        ASSERT_TRUE(tapText("Delete"));
        advance(0);
        // A failed assertion in here ends only this helper, and the calling test carries on with
        // its next line.
        auto* alert = dynamic_cast<UIAlertController*>(window->rootViewController()->presentedViewController().get());
        ASSERT_NE(alert, nullptr);
        EXPECT_EQ(alert->alertTitle(), "Prompt");
        EXPECT_EQ(alert->message(), "Are you sure to delete it");
        ASSERT_TRUE(tapText(answer));
        advance(1000);
    }

    // Has no slash at its end: the tests append /A.txt and the like and expect the board's paths
    // to match exactly.
    std::string downloads;
    std::shared_ptr<SandBoxBoard_iPhone> board;
    std::vector<std::string> handedOver;
};

// Capitals sort before small letters, so A.txt stands before a.txt and b.txt although b.txt was
// made first. The link to a folder sorts among the files, last by its name.
TEST_F(SandBox, FoldersComeFirstThenFilesByTheirExactNames)
{
    makeFile(fs::path(downloads) / "b.txt");
    makeFile(fs::path(downloads) / "A.txt", 2048);
    makeFile(fs::path(downloads) / "a.txt");
    fs::create_directories(fs::path(downloads) / "docs");
    fs::create_symlink("/etc", fs::path(downloads) / "zlink");
    open(false);
    EXPECT_EQ(board->title(), "File");
    EXPECT_EQ(board->filePath(), downloads);
    EXPECT_EQ(names(), (std::vector<std::string>{"docs", "A.txt", "a.txt", "b.txt", "zlink"}));
    EXPECT_EQ(board->fileArray()[1].filePath, downloads + "/A.txt");
    EXPECT_EQ(board->fileArray()[1].fileSize, 2048u);
    EXPECT_FALSE(board->fileArray()[4].isDirectory);  // a link is not followed out of the folder
    EXPECT_EQ(fileRow(1).nameLabel()->text(), "A.txt");
    EXPECT_EQ(board->tableView()->rectForRowAtIndexPath({0, 1}).size.height, 64);
    drawScreen("local_files");
    EXPECT_TRUE(testkit::ReferencePictures::screenMatches("local_files"));
}

// What hides a download is not the ending .part, as notes.part is an ordinary file and stays
// listed. The unfinished one is written under its temporary path and appears as report.pdf only
// after settle and a refresh.
TEST_F(SandBox, ADownloadUnderWayIsListedOnlyOnceItHasItsName)
{
    makeFile(fs::path(downloads) / "notes.part");
    XJDownloadTarget download(downloads + "/report.pdf", "attach-1", false);
    ASSERT_TRUE(download.startTemporary());
    // The stream is a temporary, so the text is flushed and the file closed before the board reads
    // the folder.
    std::ofstream(download.temporaryPath(), std::ios::app) << "half a report";
    open(false);
    EXPECT_EQ(names(), std::vector<std::string>{"notes.part"});

    ASSERT_TRUE(download.settle());
    board->refresh();
    EXPECT_EQ(names(), (std::vector<std::string>{"notes.part", "report.pdf"}));
}

// The same Back button does two things: inside a subfolder it goes up one level within the same
// board, and at the downloads folder it takes the board off the stack.
TEST_F(SandBox, EnteringAFolderAndGoingBackThenLeavingTheBoard)
{
    makeFile(fs::path(downloads) / "docs" / "inner.txt");
    open(false);
    tapRow(0);
    EXPECT_EQ(board->filePath(), downloads + "/docs");
    EXPECT_EQ(names(), std::vector<std::string>{"inner.txt"});
    ASSERT_TRUE(tapText("Back"));
    EXPECT_EQ(board->filePath(), downloads);
    EXPECT_EQ(names(), std::vector<std::string>{"docs"});
    ASSERT_TRUE(tapText("Back"));
    advance(1000);
    EXPECT_EQ(stack->boards().size(), 1u);
}

TEST_F(SandBox, InSelectModeOneTickedFileIsHandedOver)
{
    open(true);
    EXPECT_TRUE(names().empty());
    EXPECT_FALSE(okEnabled());
    // The empty board is taken off first, so that the stack holds just one browser when its size
    // is checked later.
    stack->popBoardAnimated(false);
    advance(0);

    makeFile(fs::path(downloads) / "docs" / "inner.txt");
    makeFile(fs::path(downloads) / "report.pdf");
    open(true);
    EXPECT_TRUE(fileRow(0).checkMark()->isHidden());   // a folder has no mark
    EXPECT_FALSE(fileRow(1).checkMark()->isHidden());
    EXPECT_FALSE(fileRow(1).isChecked());
    tapRow(1);
    EXPECT_EQ(board->selectRow(), 1);
    EXPECT_TRUE(fileRow(1).isChecked());
    EXPECT_TRUE(okEnabled());
    const auto screen = drawScreen("local_files_select");
    EXPECT_TRUE(testkit::ReferencePictures::screenMatches("local_files_select"));
    ASSERT_TRUE(screen);
    const auto& mark = fileRow(1).checkMark();
    // Converts the mark's bounds to the coordinates of the whole screen, so that its centre can be
    // looked up in the drawn picture.
    const CGRect onScreen = mark->convertRect_toView(mark->bounds(), nullptr);
    EXPECT_EQ(rgbAt(*screen, onScreen.midX(), onScreen.midY()), 0x1B6ACDu);

    tapRow(0);  // into the folder: the tick is lost
    EXPECT_EQ(board->selectRow(), -1);
    EXPECT_FALSE(okEnabled());
    ASSERT_TRUE(tapText("Back"));
    // Ticked again because entering the folder dropped the choice; without this, OK would have
    // nothing to hand over.
    tapRow(1);
    ASSERT_TRUE(tapText("OK"));
    advance(1000);
    EXPECT_EQ(handedOver, std::vector<std::string>{downloads + "/report.pdf"});
    EXPECT_EQ(stack->boards().size(), 1u);

    open(true);
    EXPECT_FALSE(board->tableView_canEditRowAtIndexPath(*board->tableView(), {0, 1}));
    EXPECT_TRUE(board->tableView_editActionsForRowAtIndexPath(*board->tableView(), {0, 1}).empty());

    // The first row of a folder is handed over like any other.
    tapRow(0);
    // The first tap enters docs, the second ticks inner.txt inside it. Its row is 0, a valid
    // choice, while no choice is -1.
    tapRow(0);
    EXPECT_EQ(board->selectRow(), 0);
    ASSERT_TRUE(tapText("OK"));
    advance(1000);
    // Only the last entry is compared, since report.pdf from the earlier board is still recorded
    // before it.
    EXPECT_EQ(handedOver.back(), downloads + "/docs/inner.txt");
}

// The file lies two levels down, so a removal that handles only empty folders or direct children
// would fail. Cancel comes first to show that the question alone removes nothing.
TEST_F(SandBox, DeletingAFolderRemovesEverythingInIt)
{
    makeFile(fs::path(downloads) / "docs" / "deep" / "inner.txt");
    makeFile(fs::path(downloads) / "keep.txt");
    open(false);
    deleteRow(0, "Cancel");
    EXPECT_TRUE(fs::exists(fs::path(downloads) / "docs"));
    deleteRow(0, "OK");
    EXPECT_FALSE(fs::exists(fs::path(downloads) / "docs"));
    EXPECT_EQ(names(), std::vector<std::string>{"keep.txt"});
    EXPECT_EQ(board->tableView()->numberOfRowsInSection(0), 1);
    EXPECT_EQ(board->selectRow(), -1);
}

TEST_F(SandBox, ARefusedRemovalIsReportedAndTheRowStays)
{
    makeFile(fs::path(downloads) / "docs" / "locked.txt");
    makeFile(fs::path(downloads) / "keep.txt");
    // The file must exist before it is locked. The guard is local to the test, so it lets go
    // before the fixture's teardown and the folder can be removed again.
    const UnremovableEntry locked(fs::path(downloads) / "docs" / "locked.txt");
    if (!locked.held()) GTEST_SKIP() << "this file system cannot make an entry unremovable";
    open(false);
    deleteRow(0, "OK");
    auto tip = UITipsView::currentInView(*board->view());
    ASSERT_TRUE(tip);
    EXPECT_EQ(tip->displayedText(), "Delete failed");
    // Both rows remain: the locked file keeps its folder on disk, and the list must go on showing
    // it.
    EXPECT_EQ(names(), (std::vector<std::string>{"docs", "keep.txt"}));
    EXPECT_EQ(board->tableView()->numberOfRowsInSection(0), 2);
    EXPECT_TRUE(fs::exists(fs::path(downloads) / "docs" / "locked.txt"));
}

}  // namespace
