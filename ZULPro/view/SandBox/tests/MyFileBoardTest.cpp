/*
 * Tests the "my files" list against a real store and real files on disk. Each test first stores
 * messages and their attachments, then opens the board, since the list is built from what the
 * store holds at that moment. The tests then drive it through taps, searches and the swipe's
 * delete action, and compare the board's arrays, the table, the store and the disk. The fixture's
 * helpers store the rows, flatten the list into strings and walk through the deletion dialog.
 * Attachment types, the search and the opening of files and folders are covered as well as
 * deletions that fail.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "IMSDK/databases/XJDataAccess.h"
#include "IMSDK/databases/XJDataHelper.h"
#include "IMSDK/model/XJNormalMsg.h"
#include "ZULPro/common/ArchiveManager.h"
#include "ZULPro/common/ZODUtility.h"
#include "ZULPro/view/SandBox/AttachFileCell_iPhone.h"
#include "ZULPro/view/SandBox/FileTypeToolBar_iPhone.h"
#include "ZULPro/view/SandBox/MyFileBoard_iPhone.h"
#include "ZULPro/view/SandBox/SandBoxBoard_iPhone.h"
#include "ZULPro/view/SandBox/tests/UnremovableEntry.h"
#include "ZULPro/view/contants/ListSearchDisplay.h"
#include "ZULPro/view/me/tests/MeScreenFixture.h"
#include "ZULPro/view/message/attach/AttachDetailBoard_iPhone.h"
#include "oskit/ui/UIAlertController.h"
#include "oskit/ui/UISearchBar.h"
#include "oskit/ui/UITableViewCell.h"
#include "oskit/ui/UITableViewRowAction.h"
#include "oskit/ui/UITestDriver.h"
#include "oskit/ui/UITipsView.h"
#include "testing/pictures/ReferencePictures.h"

using namespace oskit::ui;
namespace fs = std::filesystem;

namespace {

// Microseconds, like the message dates. The LL is needed, as 86,400,000,000 does not fit in 32
// bits.
constexpr std::int64_t kDay = 24LL * 3600 * 1000 * 1000;
constexpr std::int64_t kFirstDay = 1'704'110'400'000'000;  // noon of a day, in microseconds

// Puts a plain board at the bottom of the stack, so that the tested board is pushed and other
// screens can be popped back to it.
class MyFiles : public MeScreenFixture {
protected:
    void SetUp() override
    {
        MeScreenFixture::SetUp();
        show(oskit::board::Board::board<oskit::board::Board>());
    }

    // The date goes in as a string of microseconds. The sender's ID is the same for all messages,
    // so tests tell senders apart by name alone. A failed ASSERT ends this helper, not the test
    // that called it.
    static void storeMessage(const std::string& id, std::int64_t date, const std::string& from)
    {
        XJNormalMsg msg;
        msg.setId(id);
        msg.setFromID("10002");
        msg.setFromName(from);
        msg.setReceivers("u1");
        msg.setDate(std::to_string(date));
        ASSERT_TRUE(XJDataHelper::insertNormalMsg(msg));
    }

    // A path makes the attachment count as downloaded (status 1); without one it has status 0 and
    // no path at all. The fixed size of 1536 bytes is 1.5 times 1024, which is why rows read
    // "(1.50KB)".
    static std::shared_ptr<XJAttach> storeFile(const std::string& msgID, const std::string& id, const std::string& name,
                                               std::int32_t type = XJAttach::TYPE_FILE(), const std::string& path = "")
    {
        auto attach = std::make_shared<XJAttach>();
        attach->setId(id);
        attach->setMsgID(msgID);
        attach->setMsgType(XJMessage::MSGTYPE_MSG());
        attach->setName(name);
        attach->setSize(1536);
        attach->setType(type);
        attach->setStatus(path.empty() ? 0 : 1);
        if (!path.empty()) attach->setPath(path);
        XJDataHelper::insertAttach(*attach);
        return attach;
    }

    // The store keeps microseconds and the formatter takes milliseconds, hence the division.
    // Expected days are worked out here, not written into the tests, so they do not hang on the
    // machine's time zone.
    static std::string dayOf(std::int64_t micros) { return ZODUtility::getDateTimeStringFromMilliSeconds_formart(micros / 1000, "yyyy-MM-dd"); }

    std::shared_ptr<MyFileBoard_iPhone> openFiles() { return push(oskit::board::Board::board<MyFileBoard_iPhone>()); }

    static std::vector<std::string> names(const std::vector<std::shared_ptr<AttachModel>>& models)
    {
        std::vector<std::string> shown;
        for (const auto& model : models) shown.push_back(model->attach->name().value_or(""));
        return shown;
    }

    // Joins the day and the name of each file in table order, so a single comparison checks the
    // grouping, the order of the days and the order within a day.
    static std::vector<std::string> listed(const MyFileBoard_iPhone& board)
    {
        std::vector<std::string> shown;
        for (const auto& day : board.fileArray())
            for (const auto& name : names(day->attachModelArray)) shown.push_back(day->dateTime + " " + name);
        return shown;
    }

    // Calls the search bar's delegate method directly with the whole text, instead of typing it
    // letter by letter.
    void search(MyFileBoard_iPhone& board, const std::string& text)
    {
        auto& display = *board.searchDisplay();
        display.searchBar_textDidChange(*display.searchBar(), text);
        advance(0);
    }

    // Takes the same way as a user's swipe: it asks the board for the row's actions, performs the
    // single "Delete", then presses "OK" in the alert. The button is picked by its title, so
    // "Cancel" is not pressed by mistake. Nothing is deleted before that answer.
    void deleteRow(MyFileBoard_iPhone& board, NSIndexPath path)
    {
        window->layoutIfNeeded();
        const auto actions = board.tableView_editActionsForRowAtIndexPath(*board.tableView(), path);
        ASSERT_EQ(actions.size(), 1U);
        EXPECT_EQ(actions.front()->title(), "Delete");
        actions.front()->perform(path);
        advance(500);
        auto* alert = dynamic_cast<UIAlertController*>(stack->presentedViewController().get());
        ASSERT_NE(alert, nullptr);
        EXPECT_EQ(alert->message(), "Are you sure to delete it");
        for (const auto& action : alert->actions())
            if (action->title() == "OK") alert->performAction(action);
        advance(500);
    }

    // A downloaded "a.pdf" kept in the folder, from Bob's message of the first day.
    void storeDownloadedPdf(const fs::path& folder)
    {
        fs::create_directories(folder);
        // The temporary stream closes at the end of the statement, so the content is on disk
        // before the path is stored.
        std::ofstream(folder / "a.pdf") << "pdf";
        storeMessage("m1", kFirstDay, "Bob Baker");
        storeFile("m1", "A1", "a.pdf", XJAttach::TYPE_FILE(), (folder / "a.pdf").string());
    }

    // A deletion that failed says so and leaves the file listed and stored as downloaded.
    void expectDeletionFailed(MyFileBoard_iPhone& board)
    {
        const auto tip = UITipsView::currentInView(*board.view());
        ASSERT_TRUE(tip);
        EXPECT_EQ(tip->displayedText(), "Delete failed");
        EXPECT_EQ(board.tableView()->numberOfRowsInSection(0), 1);
        // Read from the store again, not from the board's own model, so a change made in memory
        // alone would not pass for a stored one.
        EXPECT_EQ(XJDataHelper::getAllAttachs().front()->status(), 1);
    }
};

// A file's first stored row decides where it goes. A1 is in m1 and m2 but appears once, under the
// first day. C1 has its first row under "fav", which has no message, so the later row in m2 does
// not bring it back. D1 is left out because its message "gone" was not stored.
TEST_F(MyFiles, EachFileIsListedOnceUnderTheDayOfItsFirstStoredRowNewestDayFirst)
{
    storeMessage("m1", kFirstDay, "Bob Baker");
    storeMessage("m2", kFirstDay + 2 * kDay, "Carol");
    storeFile("m1", "A1", "a.pdf");
    storeFile("fav", "C1", "kept.doc");  // a favourite's row: it has no message
    storeFile("m2", "B1", "b.png", XJAttach::TYPE_SCREENSHOT());
    storeFile("m2", "A1", "a.pdf");
    storeFile("m2", "C1", "kept.doc");
    storeFile("gone", "D1", "lost.txt");
    // 1000 microseconds are one millisecond, so m3 falls on the same day as m2 and its clip
    // follows b.png in that section.
    storeMessage("m3", kFirstDay + 2 * kDay + 1000, "Carol");
    storeFile("m3", "V1", "clip", XJAttach::TYPE_VIDEO());
    auto board = openFiles();

    const std::string later = dayOf(kFirstDay + 2 * kDay), first = dayOf(kFirstDay);
    EXPECT_EQ(listed(*board), (std::vector<std::string>{later + " b.png", later + " clip", first + " a.pdf"}));
    // The flat array keeps the order of the store, unlike the sections, which start with the
    // newest day.
    EXPECT_EQ(names(board->allAttachModelArray()), (std::vector<std::string>{"a.pdf", "b.png", "clip"}));
    EXPECT_EQ(board->fileArray().front()->attachModelArray.front()->sendName, "Carol");

    // The table must be laid out first, or it has no visible cell to return.
    window->layoutIfNeeded();
    auto cell = board->tableView()->cellForRowAtIndexPath({0, 0});
    ASSERT_NE(cell, nullptr);
    auto row = std::dynamic_pointer_cast<AttachFileCell_iPhone>(cell->contentView()->viewWithTag(MyFileBoard_iPhone::ROW_TAG));
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->name()->text(), "b.png(1.50KB)");
    EXPECT_EQ(row->fromName()->text(), "From:Carol");
    EXPECT_TRUE(row->choose()->isHidden());
    // The days hang on a line of the theme's blue at half strength, from below the first day's dot.
    for (const long section : {0L, 1L}) {
        const auto header = board->tableView_viewForHeaderInSection(*board->tableView(), section);
        ASSERT_NE(header, nullptr);
        // The line has no tag or accessor, so it is found as the one subview that is 1 point wide.
        // It starts at 31 in the first header and at 0 in the second, where it carries on from the
        // section above.
        const auto line = std::find_if(header->subviews().begin(), header->subviews().end(),
                                       [](const auto& view) { return view->frame().size.width == 1; });
        ASSERT_NE(line, header->subviews().end());
        EXPECT_EQ((*line)->frame().minY(), section == 0 ? 31 : 0);
        EXPECT_EQ((*line)->backgroundColor(), UIColor::colorWithRed_green_blue_alpha(27 / 255.0, 106 / 255.0, 205 / 255.0, 0.5));
    }
    drawScreen("my-files");
    EXPECT_TRUE(testkit::ReferencePictures::screenMatches("my_files"));
}

// First checks the four type tests on bare attachments, without the store, then the type bar and
// the search on an open board.
TEST_F(MyFiles, TheTypeButtonsFilterAndTheSearchStillFindsEveryFile)
{
    struct Case {
        std::string name;
        std::int32_t type;
        bool document, picture, video, other;
    };
    // Exactly one flag is true in each row. Letter case in the extension does not matter. A
    // picture needs both the type and a known extension: photo.jpeg stored as a plain file and
    // scan.tif stored as a screenshot both count as other. For a video either is enough: "clip"
    // has the type without an extension, movie.mkv the extension without the type.
    const std::vector<Case> cases{
        {"report.pdf", XJAttach::TYPE_FILE(), true, false, false, false},
        {"REPORT.PDF", XJAttach::TYPE_FILE(), true, false, false, false},
        {"photo.jpeg", XJAttach::TYPE_FILE(), false, false, false, true},
        {"scan.tif", XJAttach::TYPE_SCREENSHOT(), false, false, false, true},
        {"shot.PNG", XJAttach::TYPE_SCREENSHOT(), false, true, false, false},
        {"clip", XJAttach::TYPE_VIDEO(), false, false, true, false},
        {"movie.mkv", XJAttach::TYPE_FILE(), false, false, true, false},
        {"archive.tar.gz", XJAttach::TYPE_FILE(), false, false, false, true},
    };
    for (const auto& c : cases) {
        XJAttach attach;
        attach.setName(c.name);
        attach.setType(c.type);
        EXPECT_EQ(MyFileBoard_iPhone::isDocType(attach), c.document) << c.name;
        EXPECT_EQ(MyFileBoard_iPhone::isPicType(attach), c.picture) << c.name;
        EXPECT_EQ(MyFileBoard_iPhone::isVideoType(attach), c.video) << c.name;
        EXPECT_EQ(MyFileBoard_iPhone::isOtherType(attach), c.other) << c.name;
    }

    storeMessage("m1", kFirstDay, "Bob Baker");
    storeFile("m1", "A1", "report.pdf");
    storeFile("m1", "B1", "shot.png", XJAttach::TYPE_SCREENSHOT());
    storeFile("m1", "C1", "预算.xlsx");
    auto board = openFiles();
    window->layoutIfNeeded();
    // The buttons are indexed by filter code, so PICTURE picks the third one.
    ASSERT_TRUE(UITestDriver::tap(*board->toolBar()->buttons()[MyFileBoard_iPhone::PICTURE]));
    advance(500);
    EXPECT_EQ(names(board->fileArray().front()->attachModelArray), std::vector<std::string>{"shot.png"});
    // The mark has to end up centred on the tapped button, so the wait above must outlast its
    // move.
    EXPECT_DOUBLE_EQ(board->toolBar()->mark()->center().x, board->toolBar()->buttons()[MyFileBoard_iPhone::PICTURE]->center().x);
    drawScreen("my-files-pictures");
    EXPECT_TRUE(testkit::ReferencePictures::screenMatches("my_files_pictures"));

    // The picture filter is still on, yet a PDF is found, because the search does not go through
    // the filtered list. Capitals in the text match small letters in the name.
    search(*board, "PDF");
    EXPECT_EQ(names(board->searchResults()), std::vector<std::string>{"report.pdf"});
    // The pinyin initials of a Chinese name find it, once.
    search(*board, "ys");
    EXPECT_EQ(names(board->searchResults()), std::vector<std::string>{"预算.xlsx"});
    // An empty text clears the results; it does not match everything.
    search(*board, "");
    EXPECT_TRUE(board->searchResults().empty());
}

// Follows one deletion through four places: the file leaves the disk, the row leaves the table,
// the store keeps the attachment with status 0, and a rebuilt list shows it again as not
// downloaded.
TEST_F(MyFiles, DeletingDropsTheLocalCopyAndKeepsTheFileListed)
{
    const auto downloads = fs::path(ArchiveManager::sharedManager()->absoluteFilePath());
    storeDownloadedPdf(downloads);
    auto board = openFiles();

    deleteRow(*board, {0, 0});
    EXPECT_FALSE(fs::exists(downloads / "a.pdf"));
    EXPECT_EQ(board->tableView()->numberOfRowsInSection(0), 0);
    // The day stays until the list is built again.
    EXPECT_EQ(board->tableView()->numberOfSections(), 1);
    const auto stored = XJDataHelper::getAllAttachs();
    ASSERT_EQ(stored.size(), 1U);
    EXPECT_EQ(stored.front()->status(), 0);
    // refresh() reads the store anew, and as the attachment is still there, its row comes back.
    board->refresh(MyFileBoard_iPhone::ALL);
    EXPECT_EQ(board->tableView()->numberOfRowsInSection(0), 1);
}

// With no local copy there is nothing to remove, and that counts as success: the row goes, no tip
// appears and the store keeps the attachment.
TEST_F(MyFiles, AFileNeverDownloadedLeavesTheListAlike)
{
    storeMessage("m1", kFirstDay, "Bob Baker");
    storeFile("m1", "A1", "a.pdf");  // no local copy
    auto board = openFiles();

    deleteRow(*board, {0, 0});
    EXPECT_EQ(UITipsView::currentInView(*board->view()), nullptr) << "no failure to report";
    EXPECT_EQ(board->tableView()->numberOfRowsInSection(0), 0);
    ASSERT_EQ(XJDataHelper::getAllAttachs().size(), 1U);
    EXPECT_EQ(XJDataHelper::getAllAttachs().front()->status(), 0);
}

TEST_F(MyFiles, ACopyThatCannotBeRemovedIsReportedAndStaysDownloaded)
{
    const auto folder = fs::path(ArchiveManager::sharedManager()->absoluteFilePath()) / "locked";
    storeDownloadedPdf(folder);
    // Made before the board opens and kept until the test ends, so the entry is held while the
    // deletion runs. Where that is not possible the test is skipped, as the deletion would simply
    // succeed.
    const UnremovableEntry locked(folder / "a.pdf");
    if (!locked.held()) GTEST_SKIP() << "this file system cannot make an entry unremovable";
    auto board = openFiles();

    deleteRow(*board, {0, 0});
    expectDeletionFailed(*board);
}

TEST_F(MyFiles, AStoreThatRefusesTheNewStateIsReportedAndTheFileStaysListed)
{
    const auto downloads = fs::path(ArchiveManager::sharedManager()->absoluteFilePath());
    storeDownloadedPdf(downloads);
    // The SQLite trigger aborts any update of the Attach table while reads still work, so the
    // board can list the file but cannot store its new status. It is created after the file is
    // stored.
    ASSERT_TRUE(XJDataAccess::update("refuse", "create trigger refuse_attach before update on Attach "
                                               "begin select raise(abort, 'refused'); end"));
    auto board = openFiles();

    deleteRow(*board, {0, 0});
    expectDeletionFailed(*board);
    // The helper has checked the store; this checks that the board's own model was not left at
    // status 0 either.
    EXPECT_EQ(board->fileArray().front()->attachModelArray.front()->attach->status(), 1) << "the row as the store has it";
}

// Two rows of the same day lead to different screens: the plain file to its detail screen, the
// folder to the browser, which must start at the folder's stored path.
TEST_F(MyFiles, AFileOpensItsScreenAndAFolderTheLocalFiles)
{
    const auto folder = fs::path(ArchiveManager::sharedManager()->absoluteFilePath()) / "shared";
    fs::create_directories(folder);
    storeMessage("m1", kFirstDay, "Bob Baker");
    storeFile("m1", "A1", "a.pdf");
    storeFile("m1", "F1", "shared", XJAttach::TYPE_FOLDER(), folder.string());
    auto board = openFiles();
    window->layoutIfNeeded();

    // Tapped on the screen, so the list must be the table's delegate.
    ASSERT_TRUE(UITestDriver::tapText("a.pdf(1.50KB)"));
    advance(500);
    auto* detail = dynamic_cast<AttachDetailBoard_iPhone*>(stack->topViewController());
    ASSERT_NE(detail, nullptr);
    // The raw pointer above is not used after this, since popping may destroy the screen it points
    // to.
    stack->popBoardAnimated(false);
    advance(500);
    // The list is laid out again so that the folder's row is on screen for the next tap.
    window->layoutIfNeeded();
    ASSERT_TRUE(UITestDriver::tapText("shared(1.50KB)"));
    advance(500);
    auto* browser = dynamic_cast<SandBoxBoard_iPhone*>(stack->topViewController());
    ASSERT_NE(browser, nullptr);
    // Compared as paths, not strings, so a doubled separator would make no difference.
    EXPECT_EQ(fs::path(browser->filePath()), folder);
}

// A tap on a search result opens the file found, not the list's row at the same place.
TEST_F(MyFiles, ATappedSearchResultOpensTheFileOrFolderFound)
{
    const auto folder = fs::path(ArchiveManager::sharedManager()->absoluteFilePath()) / "shared";
    fs::create_directories(folder);
    storeMessage("m1", kFirstDay, "Bob Baker");
    storeFile("m1", "A1", "a.pdf");
    storeFile("m1", "B1", "b.pdf");
    storeFile("m1", "F1", "shared", XJAttach::TYPE_FOLDER(), folder.string());
    auto board = openFiles();

    // The text matches inside the name and ignores case: "B.P" is found in b.pdf but not in a.pdf.
    search(*board, "B.P");
    window->layoutIfNeeded();
    ASSERT_TRUE(board->searchDisplay()->isActive());
    ASSERT_TRUE(UITestDriver::tapText("b.pdf(1.50KB)"));
    advance(500);
    auto* detail = dynamic_cast<AttachDetailBoard_iPhone*>(stack->topViewController());
    ASSERT_NE(detail, nullptr);
    ASSERT_NE(detail->attach(), nullptr);
    // The ID proves which file was opened; the type of the screen would be the same for a.pdf.
    EXPECT_EQ(detail->attach()->id(), "B1");
    stack->popBoardAnimated(false);
    advance(500);

    // A second search after coming back shows that the results are replaced and that a folder
    // among them opens the browser, not the detail screen.
    search(*board, "shar");
    window->layoutIfNeeded();
    ASSERT_TRUE(UITestDriver::tapText("shared(1.50KB)"));
    advance(500);
    auto* browser = dynamic_cast<SandBoxBoard_iPhone*>(stack->topViewController());
    ASSERT_NE(browser, nullptr);
    EXPECT_EQ(fs::path(browser->filePath()), folder);
}

}  // namespace
