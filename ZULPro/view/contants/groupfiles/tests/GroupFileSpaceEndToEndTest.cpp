// A group's file space against the loopback company over real sockets: alice uploads a local
// file, sees it and bob's file newest first, cannot delete bob's file (the server refuses even
// when asked directly), deletes her own, and opens bob's in the attachment screen.
#include <gtest/gtest.h>
#include <httplib.h>

#include <fstream>

#include "IMSDK/network/tests/SessionTestSupport.h"
#include "IMSDK/service/XJActions.h"
#include "IMSDK/service/XJIM.h"
#include "ZULPro/common/ArchiveManager.h"
#include "ZULPro/view/Collection/FileCell_iPhone.h"
#include "ZULPro/view/SandBox/SandBoxBoard_iPhone.h"
#include "ZULPro/view/contants/groupfiles/GroupResourceBoard_iPhone.h"
#include "ZULPro/view/contants/tests/LoopbackCompanyFixture.h"
#include "ZULPro/view/message/attach/AttachDetailBoard_iPhone.h"
#include "oskit/foundation/JsonText.h"
#include "oskit/foundation/NotificationRecorder.h"
#include "oskit/ui/UIBarButtonItem.h"
#include "oskit/ui/UITableViewCell.h"
#include "servers/LoopbackCompany.h"
#include "testing/pictures/ReferencePictures.h"

namespace {

using oskit::ui::UITestDriver;

// Alice acts through the app's screens, while bob and a third user talk to the same company server
// through plain HTTP clients. That way the tests can change and count the server's files without
// going through the board under test.
class GroupFileSpaceEndToEndTest : public LoopbackCompanyFixture {
protected:
    GroupFileSpaceEndToEndTest()
        : LoopbackCompanyFixture(CompanyDirectory::builtIn(), oskit::AppFolders::home() / "companyFiles")
    {
    }

    void SetUp() override
    {
        LoopbackCompanyFixture::SetUp();
        // A fatal failure inside logIn would only leave logIn itself; the wrapper makes SetUp stop
        // as well.
        ASSERT_NO_FATAL_FAILURE(logIn("alice", "10001"));
        // The id "g200" has to match the group_id that uploadAsBob and filesOnServer send, or the
        // board and the helpers would look at different file spaces.
        group = storeGroup("g200", "Loopback Team", 0, "10001");
    }

    // Makes a new board on each call, so its list is read from the server again. The group is set
    // before the board is shown because the list is requested for that group. A failed wait is
    // only an EXPECT, since gtest's fatal asserts cannot be used in a function that returns a
    // value.
    std::shared_ptr<GroupResourceBoard_iPhone> open()
    {
        auto board = oskit::board::Board::board<GroupResourceBoard_iPhone>();
        board->setGroup(group);
        show(board);
        EXPECT_TRUE(runUntil([&] { return board->loadSuccess(); }));
        window->layoutIfNeeded();
        return board;
    }

    // Lays the window out first so that the table has its cells, then finds the file row inside
    // the cell's content view by CELL_TAG. The row must exist; a tagged view of another type makes
    // the reference cast throw std::bad_cast.
    FileCell_iPhone& fileRow(GroupResourceBoard_iPhone& board, long row)
    {
        window->layoutIfNeeded();
        auto cell = board.tableView()->cellForRowAtIndexPath({0, row});
        return dynamic_cast<FileCell_iPhone&>(*cell->contentView()->viewWithTag(GroupResourceBoard_iPhone::CELL_TAG));
    }

    // Bob puts a file into the group's space from his own device.
    std::string uploadAsBob(const std::string& name, const std::string& bytes)
    {
        // A separate client is used because the app's own session belongs to alice.
        httplib::Client client("127.0.0.1", company.web().port());
        // The fields of an item are name, content, file name and content type. The given name
        // travels as the file name of the "file" part, which is how a name with "../" in it gets
        // to the server.
        const httplib::MultipartFormDataItems items = {
            {"uid", "10002", "", ""},
            {"authen", company.web().publicAccounts().authenOf("10002"), "", ""},
            {"group_id", "g200", "", ""},
            {"file", bytes, name, "application/octet-stream"}};
        const auto result = client.Post("/api/pan/upload_by_group.html", items);
        const auto reply = result ? oskit::JsonText::parse(result->body) : std::nullopt;
        // A failed request or an unreadable reply gives an empty id, which the callers check
        // before they go on.
        return reply ? (*reply)["data"]["file_id"].asString() : std::string();
    }

    // Asks as user 10003, so the count comes from the server and not from the board's own list. A
    // failed request counts as 0, so a test that expects 1 cannot pass by accident.
    std::size_t filesOnServer()
    {
        httplib::Client client("127.0.0.1", company.web().port());
        const std::string form =
            "uid=10003&authen=" + company.web().publicAccounts().authenOf("10003") + "&group_id=g200";
        const auto result = client.Post("/api/pan/list_by_group.html", form,
                                        "application/x-www-form-urlencoded");
        const auto reply = result ? oskit::JsonText::parse(result->body) : std::nullopt;
        return reply ? (*reply)["data"]["list"].size() : 0;
    }

    std::shared_ptr<XJGroup> group;
};

TEST_F(GroupFileSpaceEndToEndTest, UploadListDeleteOwnFileAndOpenAnother)
{
    // The file must be in the downloads folder before the browser opens, because the test picks it
    // there as row 0.
    const std::string downloads = ArchiveManager::sharedManager()->absoluteFilePath();
    std::filesystem::create_directories(downloads);
    std::ofstream(downloads + "/plan.txt") << "the plan";

    auto board = open();
    EXPECT_TRUE(board->fileArray().empty());
    auto* emptyLabel = UITestDriver::findViewWithText("Empty file");
    ASSERT_NE(emptyLabel, nullptr);
    const auto empty = drawScreen("group_files_empty");
    EXPECT_TRUE(testkit::ReferencePictures::screenMatches("group_files_empty"));
    ASSERT_TRUE(empty);
    // The tip's picture stands above its text.
    const auto label = emptyLabel->convertRect_toView(emptyLabel->bounds(), nullptr);
    // Label positions are in points and the drawn screen has two pixels to a point, hence the
    // factor 2. With the label's top at 300, the pixel read is in line (300 - 20) * 2 = 560.
    EXPECT_EQ(empty->colorAtPixel(static_cast<int>(label.midX() * 2), static_cast<int>((label.minY() - 20) * 2)).rgbHex(),
              0xD5DAE1u);

    // "+" then the local file: the browser of the downloads, in select mode.
    board->navigationItem()->rightBarButtonItem()->performAction();
    advance(0);
    EXPECT_NE(UITestDriver::findViewWithText(GroupResourceBoard_iPhone::CHOOSE_FROM_ALBUM), nullptr);
    drawScreen("group_files_menu");
    EXPECT_TRUE(testkit::ReferencePictures::screenMatches("group_files_menu"));
    ASSERT_TRUE(tapText(GroupResourceBoard_iPhone::UPLOAD_LOCAL_FILE));
    advance(500);
    auto* browser = dynamic_cast<SandBoxBoard_iPhone*>(top());
    ASSERT_NE(browser, nullptr);
    tapRow(*browser->tableView(), 0);
    ASSERT_TRUE(tapText("OK"));
    // Gives the browser time to close, so that the group's board is on top again. The upload runs
    // over a real socket and has no fixed duration, so its end is awaited with runUntil.
    advance(500);
    ASSERT_EQ(top(), board.get());
    ASSERT_TRUE(runUntil([&] { return board->fileArray().size() == 1; }));
    EXPECT_EQ(UITestDriver::findViewWithText("Empty file"), nullptr);
    EXPECT_EQ(board->fileArray()[0].fileName, "plan.txt");

    const std::string bobsFile = uploadAsBob("budget.xls", "numbers");
    ASSERT_FALSE(bobsFile.empty());
    // Bob's upload went past the open board, so the board is closed and a new one opened to read
    // the list with both files.
    stack->popBoardAnimated(false);
    board = open();
    ASSERT_EQ(board->fileArray().size(), 2u);
    // Newest first: bob's, then alice's.
    auto& bobsRow = fileRow(*board, 0);
    EXPECT_EQ(bobsRow.nameLabel()->text(), "budget.xls");
    // The content "numbers" is 7 bytes long, hence "7B".
    EXPECT_EQ(bobsRow.sizeLabel()->text(), "7B");
    EXPECT_FALSE(bobsRow.fromLabel()->isHidden());
    EXPECT_EQ(bobsRow.creatorLabel()->text(), "Bob Baker");
    // The second line reads size, "from", creator, each right after the other.
    EXPECT_DOUBLE_EQ(bobsRow.fromLabel()->frame().minX(), bobsRow.sizeLabel()->frame().maxX() + 10);
    EXPECT_DOUBLE_EQ(bobsRow.creatorLabel()->frame().minX(), bobsRow.fromLabel()->frame().maxX() + 5);
    const auto screen = drawScreen("group_files");
    EXPECT_TRUE(testkit::ReferencePictures::screenMatches("group_files"));
    ASSERT_TRUE(screen);
    // The creator's name is drawn in its blue: some pixel of its label has that colour's hue.
    const auto& creator = bobsRow.creatorLabel();
    const auto onScreen = creator->convertRect_toView(creator->bounds(), nullptr);
    bool blueText = false;
    // Steps of half a point visit each pixel of the label once, at two pixels to a point. The
    // colour is tested by ranges because the smoothed edges of letters blend with the background:
    // 0x64A0F0 (100, 160, 240) passes, while white fails on red.
    for (double x = onScreen.minX(); x < onScreen.maxX() && !blueText; x += 0.5) {
        for (double y = onScreen.minY(); y < onScreen.maxY() && !blueText; y += 0.5) {
            const auto rgb = screen->colorAtPixel(static_cast<int>(x * 2), static_cast<int>(y * 2)).rgbHex();
            const int red = (rgb >> 16) & 0xFF, green = (rgb >> 8) & 0xFF, blue = rgb & 0xFF;
            blueText = blue > 200 && red < 150 && green > 130 && green < 200;
        }
    }
    EXPECT_TRUE(blueText);

    // Row 0 is bob's file and row 1 alice's own, so only the second may be edited.
    EXPECT_FALSE(board->tableView_canEditRowAtIndexPath(*board->tableView(), {0, 0}));
    EXPECT_TRUE(board->tableView_canEditRowAtIndexPath(*board->tableView(), {0, 1}));
    std::optional<std::string> refusal;
    // The class operation is called directly, past the row check above, so the refusal has to come
    // from the server.
    GroupResourceBoard_iPhone::delGroupFile_success_fail(
        bobsFile, [] { ADD_FAILURE() << "bob's file deleted by alice"; },
        [&](const std::string& text) { refusal = text; });
    ASSERT_TRUE(runUntil([&] { return refusal.has_value(); }));
    EXPECT_EQ(*refusal, "only the uploader deletes a file");

    auto cell = board->tableView()->cellForRowAtIndexPath({0, 1});
    // Deleting takes three steps: the swipe uncovers the button, the button asks for confirmation,
    // and the OK in that alert starts the request.
    ASSERT_TRUE(UITestDriver::swipe(*cell, oskit::ui::UISwipeGestureRecognizerDirectionLeft));
    ASSERT_TRUE(tapText("Delete"));
    advance(0);
    answer("OK");
    ASSERT_TRUE(runUntil([&] { return board->fileArray().size() == 1; }));
    EXPECT_EQ(board->fileArray()[0].file_id, bobsFile);
    // The file must be gone from the server too, not just from the board's list.
    EXPECT_EQ(filesOnServer(), 1u);

    tapRow(*board->tableView(), 0);
    advance(500);
    auto* detail = dynamic_cast<AttachDetailBoard_iPhone*>(top());
    ASSERT_NE(detail, nullptr);
    ASSERT_TRUE(detail->fileInfo());
    // A file opened from the group carries its web address as filePath, ending in the file's id,
    // and not a path on the device.
    EXPECT_EQ(detail->fileInfo()->filePath, company.web().baseUrl() + "/api/pan/file/" + bobsFile);
}

// The row shows the name just as bob sent it, but the downloaded copy must still land directly in
// the downloads folder.
TEST_F(GroupFileSpaceEndToEndTest, ANameThatClimbsOutIsDownloadedIntoTheDownloadsFolder)
{
    const std::string id = uploadAsBob("../../../escape.txt", "contents from bob");
    ASSERT_FALSE(id.empty());
    auto board = open();
    ASSERT_EQ(board->fileArray().size(), 1u);
    EXPECT_EQ(fileRow(*board, 0).nameLabel()->text(), "../../../escape.txt");
    tapRow(*board->tableView(), 0);
    advance(500);
    auto* detail = dynamic_cast<AttachDetailBoard_iPhone*>(top());
    ASSERT_NE(detail, nullptr);
    ASSERT_FALSE(detail->download()->isHidden());
    ASSERT_TRUE(tapText(detail->downloadTitle()));
    const std::filesystem::path copy = detail->webCopyPath();
    ASSERT_TRUE(runUntil([&] { return std::filesystem::exists(copy); }));
    // If the name were simply appended, the parent would end in "/../../.." and differ from the
    // downloads folder, so this comparison shows that the climbing part was not used.
    EXPECT_EQ(copy.parent_path(), std::filesystem::path(ArchiveManager::sharedManager()->absoluteFilePath()));
    std::ifstream in(copy);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "contents from bob");
}

}  // namespace
