// The group file space's answers from a scripted web server: what is not a usable reply fails
// with "Server access failure", a refusal shows the server's text unchanged, a list without data
// fails, loading tips end on failures and time-outs, and after a failed list a successful
// upload asks for the whole list again.
#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <fstream>
#include <mutex>

#include "IMSDK/service/XJIM.h"
#include "ZULPro/common/ArchiveManager.h"
#include "ZULPro/view/SandBox/SandBoxBoard_iPhone.h"
#include "ZULPro/view/contants/groupfiles/GroupResourceBoard_iPhone.h"
#include "ZULPro/view/contants/tests/ContactsBoardFixture.h"
#include "oskit/device/PhotoAlbum.h"
#include "oskit/device/PhotoPickerController.h"
#include "oskit/ui/UINavigationBar.h"
#include "oskit/ui/UITipsView.h"
#include "testing/LocalHttpServer.h"

namespace {

using oskit::ui::UITipsKind;
using oskit::ui::UITipsView;

// A path with no scripted reply gets this default from `replies[path]`: status 200, JSON type and
// an empty body.
struct Reply {
    int status = 200;
    std::string type = "application/json";
    std::string body;
};

// The route handlers run on the server's threads while the test body pumps the board on its own,
// so `mutex` guards everything both sides touch: `holding`, `replies`, `asked` and `uploads`. A
// test scripts its replies first, opens the board, then waits with pumpUntil for the effect.
class GroupFileSpaceRepliesTest : public ContactsBoardFixture {
protected:
    void SetUp() override
    {
        ContactsBoardFixture::SetUp();
        for (const char* path : {"/api/pan/list_by_group.html", "/api/pan/upload_by_group.html", "/api/pan/del_file.html"}) {
            server.routes().Post(path, [this, path = std::string(path)](const httplib::Request& request, httplib::Response& response) {
                Reply reply;
                {
                    // A unique_lock, because the wait below must give the mutex up. While a reply
                    // is held, the test can still call answer(), timesAsked() and release().
                    std::unique_lock lock(mutex);
                    // Counted before the wait, so a test can see that a held request has arrived.
                    ++asked[path];
                    if (request.has_file("file")) uploads.push_back(request.get_file_value("file"));
                    // Copied before the wait: a held request answers with what was scripted when
                    // it arrived, even if answer() changes the path's reply meanwhile.
                    reply = replies[path];
                    // A held reply waits until the test lets it go (or ends).
                    released.wait(lock, [&] { return !holding; });
                }
                response.status = reply.status;
                response.set_content(reply.body, reply.type.c_str());
            });
        }
        server.start();
        signInAs("10001");
        auto info = LoginModel::sharedInstance()->loginInfo();
        info->setWebserver(server.baseUrl());
        XJIM::getInstance().setLoginInfo(info);
        group = storeGroup("g200", "Loopback Team", 0, "10001");
    }

    void TearDown() override
    {
        // Must come before stop(): the wait in a handler has no time limit, so a reply still held
        // would never finish by itself.
        release();
        server.stop();
        XJIM::getInstance().setLoginInfo(nullptr);
        ContactsBoardFixture::TearDown();
    }

    void answer(const std::string& path, Reply reply)
    {
        std::lock_guard lock(mutex);
        replies[path] = std::move(reply);
    }

    void hold()
    {
        std::lock_guard lock(mutex);
        holding = true;
    }

    void release()
    {
        {
            std::lock_guard lock(mutex);
            holding = false;
        }
        // Notified after the lock is gone, so a woken handler does not block on the mutex again.
        released.notify_all();
    }

    int timesAsked(const std::string& path)
    {
        std::lock_guard lock(mutex);
        // A path never asked for counts as 0.
        return asked[path];
    }

    // Opening is enough to make the board ask for its list, so the list's reply must be scripted
    // before this call.
    std::shared_ptr<GroupResourceBoard_iPhone> open()
    {
        auto board = oskit::board::Board::board<GroupResourceBoard_iPhone>();
        board->setGroup(group);
        show(board);
        return board;
    }

    // Null when the view shows no tip. The pointer owns nothing and tips replace each other, so
    // ask again after each pump instead of keeping it.
    UITipsView* tip(GroupResourceBoard_iPhone& board) { return UITipsView::currentInView(*board.view()).get(); }

    bool waitForTip(GroupResourceBoard_iPhone& board, UITipsKind kind)
    {
        return pumpUntil([&] { return tip(board) && tip(board)->kind() == kind; });
    }

    // entry("a", 1) gives file_id "a", file_name "a.txt", create_time 1 and the signed-in user as
    // uploader. Nothing is escaped, so ids must be free of quotes and backslashes.
    static std::string entry(const std::string& id, long long time, const std::string& uploader = "10001")
    {
        return "{\"file_id\":\"" + id + "\",\"file_name\":\"" + id + ".txt\",\"create_time\":" + std::to_string(time) +
               ",\"create_user_id\":\"" + uploader + "\",\"file_size\":3}";
    }

    // Puts a comma before each entry but the first. Without entries the result is a successful
    // reply with an empty list: {"err_code":0,"data":{"list":[]}}.
    static std::string listOf(const std::vector<std::string>& entries)
    {
        std::string list;
        for (const auto& e : entries) list += (list.empty() ? "" : ",") + e;
        return "{\"err_code\":0,\"data\":{\"list\":[" + list + "]}}";
    }

    // Declared first and so destroyed last, after the mutex and maps its handlers use. That is why
    // TearDown stops it while they still exist.
    testkit::LocalHttpServer server;
    std::mutex mutex;
    std::condition_variable released;
    // Holds the replies of all three routes, not just one, until release().
    bool holding = false;
    std::map<std::string, Reply> replies;
    std::map<std::string, int> asked;
    // File parts in order of arrival, recorded even while their reply is held.
    std::vector<httplib::MultipartFormData> uploads;
    std::shared_ptr<XJGroup> group;
};

TEST_F(GroupFileSpaceRepliesTest, ListFailuresShowTheirTextAndKeepTheRows)
{
    const std::string list = "/api/pan/list_by_group.html";
    // The first two replies carry a valid one-row list, so only the content type or the status can
    // make them fail, and the empty fileArray shows that the row was not taken over. In the last
    // case the charset after the type still counts as JSON: the text shown is the one for missing
    // data, not for an unusable reply.
    struct Case {
        Reply reply;
        std::string shown;
    } cases[] = {
        {{200, "text/html", listOf({entry("a", 1)})}, "Server access failure"},  // valid JSON, wrong type
        {{500, "application/json", listOf({entry("a", 1)})}, "Server access failure"},
        {{200, "application/json", "not json"}, "Server access failure"},
        {{200, "application/json", "{\"err_code\":\"7\",\"err_msg\":\"空间已满 <b>\"}"}, "空间已满 <b>"},
        // A code no 64-bit integer holds is a refusal too.
        {{200, "application/json", "{\"err_code\":18446744073709551615,\"err_msg\":\"full\"}"}, "full"},
        {{200, "application/json; charset=utf-8", "{\"err_code\":0}"}, "No Data Response"},
    };
    for (const auto& c : cases) {
        answer(list, c.reply);
        auto board = open();
        ASSERT_TRUE(waitForTip(*board, UITipsKind::message)) << c.shown;
        EXPECT_EQ(tip(*board)->text(), c.shown);
        EXPECT_FALSE(board->loadSuccess());
        EXPECT_TRUE(board->fileArray().empty());
        // Each case gets a board of its own, so neither rows nor a tip of the case before can
        // satisfy its checks.
        stack->popBoardAnimated(false);
        advance(2000);
    }
}

TEST_F(GroupFileSpaceRepliesTest, EqualTimesKeepTheServersOrderAndAListWithoutEntriesEmptiesTheRows)
{
    const std::string list = "/api/pan/list_by_group.html";
    // Newest first: times 5, 9, 9 put "old" last although the server sent it first, and the two
    // entries at 9 stay in the order sent.
    answer(list, {200, "application/json", listOf({entry("old", 5), entry("first", 9), entry("second", 9)})});
    auto board = open();
    ASSERT_TRUE(pumpUntil([&] { return board->loadSuccess(); }));
    std::vector<std::string> ids;
    for (const auto& file : board->fileArray()) ids.push_back(file.file_id);
    EXPECT_EQ(ids, (std::vector<std::string>{"first", "second", "old"}));
    // Another member's file cannot be deleted, the user's own can.
    answer(list, {200, "application/json", listOf({entry("mine", 2), entry("theirs", 1, "10002")})});
    stack->popBoardAnimated(false);
    board = open();
    ASSERT_TRUE(pumpUntil([&] { return board->fileArray().size() == 2; }));
    // Time 2 sorts before time 1, so row 0 is "mine", uploaded by the signed-in 10001, and row 1
    // is "theirs" from 10002.
    EXPECT_TRUE(board->tableView_canEditRowAtIndexPath(*board->tableView(), {0, 0}));
    EXPECT_FALSE(board->tableView_canEditRowAtIndexPath(*board->tableView(), {0, 1}));

    // Data without a list is a success with no rows, unlike a reply without data, which fails. The
    // board holds two rows at this point, so the wait below cannot pass before the new reply is
    // handled.
    answer(list, {200, "application/json", "{\"err_code\":0,\"data\":{}}"});
    board->loadData();
    ASSERT_TRUE(pumpUntil([&] { return board->fileArray().empty(); }));
    // Layout brings the view tree up to date before it is searched for the text.
    window->layoutIfNeeded();
    EXPECT_NE(oskit::ui::UITestDriver::findViewWithText("Empty file"), nullptr);
}

TEST_F(GroupFileSpaceRepliesTest, DeletingTipEndsOnARefusalAndOnATimeOut)
{
    answer("/api/pan/list_by_group.html", {200, "application/json", listOf({entry("mine", 2)})});
    auto board = open();
    ASSERT_TRUE(pumpUntil([&] { return board->fileArray().size() == 1; }));

    const auto confirmDelete = [&] {
        board->tableView_commitEditingStyle_forRowAtIndexPath(*board->tableView(),
                                                              oskit::ui::UITableViewCellEditingStyle::deleteStyle, {0, 0});
        advance(0);
        // Qualified because this fixture's own answer(path, reply) hides the base's, which presses
        // a button of the confirmation. The advance(0) before it lets that confirmation appear.
        ContactsBoardFixture::answer("OK");
    };
    // The body alone would be a success, so only the status 403 can cause the failure. The row
    // must stay.
    answer("/api/pan/del_file.html", {403, "application/json", "{\"err_code\":0,\"data\":1}"});
    confirmDelete();
    ASSERT_TRUE(waitForTip(*board, UITipsKind::message));
    EXPECT_EQ(tip(*board)->text(), "Server access failure");
    EXPECT_EQ(board->fileArray().size(), 1u);
    // Lets the first message pass, so that the tip checked next belongs to the second deletion.
    advance(2000);

    // No answer within the request's time: the loading tip goes and the failure shows.
    hold();
    confirmDelete();
    // The refused request was the first, so a count of 2 means the second has reached the server
    // and is being held. The loading tip can then be checked without racing an answer.
    ASSERT_TRUE(pumpUntil([&] { return timesAsked("/api/pan/del_file.html") == 2; }));
    ASSERT_NE(tip(*board), nullptr);
    EXPECT_EQ(tip(*board)->kind(), UITipsKind::loading);
    // Moves the clock past the request's time limit while the server still holds its reply.
    advance(61'000);
    ASSERT_TRUE(waitForTip(*board, UITipsKind::message));
    EXPECT_EQ(tip(*board)->text(), "Server access failure");
    EXPECT_EQ(board->fileArray().size(), 1u);
    release();
}

TEST_F(GroupFileSpaceRepliesTest, AfterAFailedListAnUploadAsksForTheWholeList)
{
    const std::string list = "/api/pan/list_by_group.html";
    answer(list, {502, "text/html", "bad gateway"});
    auto board = open();
    ASSERT_TRUE(waitForTip(*board, UITipsKind::message));
    advance(2000);

    const std::string downloads = ArchiveManager::sharedManager()->absoluteFilePath();
    std::filesystem::create_directories(downloads);
    // The temporary stream closes at the end of this statement, so the file is complete before the
    // browser lists the folder.
    std::ofstream(downloads + "/report.pdf") << "pdf";
    answer("/api/pan/upload_by_group.html", {200, "application/json", "{\"err_code\":0,\"data\":" + entry("new", 9) + "}"});
    // Scripted before the upload because the new list request follows from it. The upload's answer
    // brings one entry and this list two, so the row count tells which of them filled the board.
    answer(list, {200, "application/json", listOf({entry("new", 9), entry("old", 1)})});
    board->selectLocalFils();
    advance(500);
    auto* browser = dynamic_cast<SandBoxBoard_iPhone*>(top());
    ASSERT_NE(browser, nullptr);
    tapRow(*browser->tableView(), 0);
    window->layoutIfNeeded();
    hold();  // the upload's answer waits until the tip was seen
    ASSERT_TRUE(oskit::ui::UITestDriver::tapText("OK"));
    advance(500);
    // The request is now waiting in its handler, so the uploading tip cannot vanish before it is
    // checked.
    ASSERT_TRUE(pumpUntil([&] { return timesAsked("/api/pan/upload_by_group.html") == 1; }));
    ASSERT_NE(tip(*board), nullptr);
    EXPECT_EQ(tip(*board)->text(), "Uploading...");
    release();
    // The whole list comes again: two rows, not the one uploaded.
    ASSERT_TRUE(pumpUntil([&] { return board->fileArray().size() == 2; }));
    // One request from opening the board, which failed, and one after the upload.
    EXPECT_EQ(timesAsked(list), 2);
    EXPECT_TRUE(board->loadSuccess());
    EXPECT_TRUE(tip(*board) == nullptr || tip(*board)->kind() != UITipsKind::loading);
}

TEST_F(GroupFileSpaceRepliesTest, AlbumPicturesGetDistinctNamesAndVideosKeepToTheUploadFolder)
{
    using oskit::device::PhotoAlbum;
    // The album is shared by the whole process, so assets left by other tests are dropped first.
    PhotoAlbum::shared().reset();
    // The list succeeds but stays empty, so each row seen later comes from an upload's own answer.
    // Those answers all carry the id "up", and the rows still grow to 2 and 3: equal ids are not
    // merged.
    answer("/api/pan/list_by_group.html", {200, "application/json", listOf({})});
    answer("/api/pan/upload_by_group.html", {200, "application/json", "{\"err_code\":0,\"data\":" + entry("up", 9) + "}"});
    auto board = open();
    ASSERT_TRUE(pumpUntil([&] { return board->loadSuccess(); }));

    // Picks one asset as a user would: opens the picker, checks its settings and finishes with the
    // asset. The lambda returns nothing because ASSERT macros need a void function.
    const auto pick = [&](const oskit::device::PHAsset& asset) {
        board->showPhotoLibraryViewController();
        ASSERT_TRUE(pumpUntil([&] { return stack->presentedViewController() != nullptr; }));
        auto picker = std::dynamic_pointer_cast<oskit::device::PhotoPickerController>(stack->presentedViewController());
        ASSERT_NE(picker, nullptr);
        EXPECT_EQ(picker->maxImagesCount(), 1u);
        EXPECT_EQ(picker->assetsFetchPredicate(), "mediaType == 1 || mediaType == 2 ");
        // White title and status bar over the album's blue bar.
        EXPECT_EQ(picker->navigationBar()->barStyle(), oskit::ui::UIBarStyle::black);
        picker->finishPicking({asset});
        advance(0);
    };
    // The same picture is sent twice, so distinct file names cannot come from its content.
    auto picture = UIImage::imageWithColor(UIColor::colorWithRGBHex(0x3366CC), {8, 8});
    pick(PhotoAlbum::shared().addAsset(picture));
    ASSERT_TRUE(waitForTip(*board, UITipsKind::success));
    EXPECT_EQ(tip(*board)->text(), "Send successfully");
    advance(2000);
    pick(PhotoAlbum::shared().addAsset(picture));
    ASSERT_TRUE(pumpUntil([&] { return board->fileArray().size() == 2; }));
    {
        // The inner scope frees the mutex before the next pick, whose upload handler needs it.
        std::lock_guard lock(mutex);
        ASSERT_EQ(uploads.size(), 2u);
        EXPECT_NE(uploads[0].filename, uploads[1].filename);  // taken within one millisecond
        // rfind from position 0 finds the text only at the very start, so this checks the prefix.
        EXPECT_EQ(uploads[0].filename.rfind("Picture_", 0), 0u) << uploads[0].filename;
    }
    advance(2000);

    // A recorded name is only a name: the copy stays in the upload folder.
    pick(PhotoAlbum::shared().addVideoAsset("video bytes", "../../clip.mov"));
    ASSERT_TRUE(pumpUntil([&] { return board->fileArray().size() == 3; }));
    {
        std::lock_guard lock(mutex);
        ASSERT_EQ(uploads.size(), 3u);
        EXPECT_EQ(uploads[2].content, "video bytes");
        EXPECT_EQ(uploads[2].filename.find('/'), std::string::npos) << uploads[2].filename;
    }
    EXPECT_TRUE(tip(*board) == nullptr || tip(*board)->kind() != UITipsKind::loading);
    advance(2000);

    // A video that cannot be written (one gone from the library) is not uploaded, and the loading
    // tip does not stay.
    oskit::device::PHAsset gone;
    // Never added to the album, so there are no video bytes behind this identifier.
    gone.localIdentifier = "gone";
    gone.mediaType = oskit::device::PHAssetMediaType::video;
    pick(gone);
    ASSERT_TRUE(waitForTip(*board, UITipsKind::message));
    // Held until the test body ends, which is before TearDown takes the same mutex in release().
    std::lock_guard lock(mutex);
    EXPECT_EQ(uploads.size(), 3u);
}

}  // namespace
