/*
 * Checks how file transfers change a chat row: pictures fetched from a server inside the test
 * process, and upload results posted as notifications. Both arrive on worker threads, while the
 * row may change its items only on the main thread, so the tests look twice: once when the worker
 * is done and nothing has changed yet, and again after the virtual clock has moved on. The item's
 * id links everything, as the server's key for the file, the download manager's key and the mark
 * of a failed fetch. Changes to a row are counted by its DOWN_OK notices.
 */
#include <gtest/gtest.h>

#include <thread>

#include "IMSDK/filetransfer/XJFileDLManager.h"
#include "IMSDK/filetransfer/tests/TransferTestSupport.h"
#include "IMSDK/model/XJServerInfo.h"
#include "ZULPro/view/message/attach/AttachCell_iPhone.h"
#include "ZULPro/view/message/chat/model/ChatCellFrame.h"
#include "ZULPro/view/message/chat/model/Message.h"
#include "ZULPro/view/message/chat/model/tests/ChatModelFixture.h"
#include "ZULPro/view/message/voice/MultimediaManager.h"
#include "oskit/foundation/HexText.h"
#include "oskit/foundation/Md5.h"
#include "oskit/foundation/NotificationRecorder.h"
#include "oskit/ui/UIImage.h"
#include "servers/files/FileServer.h"

// Rows whose pictures come from the loopback file server, and the upload results of their items.
class ChatRowTransfers : public ChatModelFixture {
protected:
    void SetUp() override
    {
        // The base comes first because it creates info, and the server is started before its port
        // is read for the account's server list.
        ChatModelFixture::SetUp();
        files.start();
        info->setLoginServer("127.0.0.1");
        info->setFileServerArray({XJServerInfo::initWithIP_andPort("127.0.0.1", files.port())});
        downloads = info->downloadPath();
    }

    void TearDown() override
    {
        files.stop();
        MultimediaManager::sharedManager()->reset();
        ChatModelFixture::TearDown();
    }

    // The guid has to be the item's id, such as "m1-a0", for the row's download to find the file.
    // Size and MD5 are announced first, then the bytes follow in one piece from offset 0. The
    // ASSERT only leaves this helper; the calling test goes on.
    void storeOnServer(const std::string& guid, const std::string& name, const std::string& bytes)
    {
        std::uint64_t offset = 0, upload = 0;
        const auto md5 = oskit::HexText::lowercase(oskit::Md5::digest(bytes));
        files.store().announce(guid, name, bytes.size(), md5, offset, upload);
        files.store().append(guid, upload, 0, bytes);
        ASSERT_TRUE(files.store().facts(guid)->complete);
    }

    // A picture of 120 × 80 pixels: 60 × 40 points on this screen.
    static std::string picture()
    {
        const auto image = oskit::ui::UIImage::imageWithColor(oskit::ui::UIColor::colorWithRGBHex(0x3366CC), {120, 80});
        const auto png = oskit::ui::UIImagePNGRepresentation(*image);
        return {png.begin(), png.end()};
    }

    // The item has no path and status 0, so its file is still to be fetched. No separate call
    // starts the download: building the row with this model is enough.
    std::shared_ptr<ChatCellFrame> rowWithPicture(const std::string& msgID, const std::string& name, std::uint64_t size)
    {
        auto model = std::make_shared<Message>();
        model->setMsg(stored<XJNormalMsg>(msgID, {{XJAttach::TYPE_SCREENSHOT(), name, std::nullopt, 0, size}}));
        auto row = ChatCellFrame::init();
        row->setMessage(model);
        return row;
    }

    // Drives the main loop (and the clock while a worker waits on it) until the queue's worker
    // has told the download's listeners; the row's relay was told just before this recorder.
    bool untilWorkerReported(const std::string& attachID)
    {
        auto heard = std::make_shared<transfertest::DownloadRecorder>();
        XJFileDLManager::getInstance().addListener_andListener(attachID, heard);
        // This is the support library's driveUntil, not the member of the same name below. The
        // member moves the clock on every pass that is not done, which could run the row's delayed
        // step before a test has looked at the state ahead of it.
        return transfertest::driveUntil([&] { return heard->ended.load() > 0; });
    }

    // Runs the main loop and moves the clock a millisecond for every real one waited, so that
    // workers and the delayed steps on the main thread both go on (bounded in real time).
    static bool driveUntil(const std::function<bool()>& done)
    {
        // The limit is measured on the real clock, because the virtual one moves only as this loop
        // pushes it.
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!done()) {
            if (std::chrono::steady_clock::now() > giveUp) return false;
            oskit::MainQueue::runLoop().runUntil(done, std::chrono::milliseconds(1));
            // The condition is asked again first, so the clock does not run on once the awaited
            // state is reached.
            if (!done()) oskit::MainQueue::advanceBy(1);
        }
        return true;
    }

    testkit::FileServer files{oskit::AppFolders::home() / "fileserver"};
    std::string downloads;
    // Created with the fixture, this recorder also counts notices sent while a row is being built.
    oskit::NotificationRecorder down{ChatCellFrame::DOWN_OK()};
};

TEST_F(ChatRowTransfers, FetchedPictureReachesTheRowOnTheMainThreadAndSizesIt)
{
    const auto bytes = picture();
    storeOnServer("m1-a0", "photo.png", bytes);
    auto row = rowWithPicture("m1", "photo.png", bytes.size());
    const auto item = row->message()->fileArray().front();
    EXPECT_DOUBLE_EQ(row->contentF().size.height, 50 + 4);  // the default thumbnail until it is there
    EXPECT_EQ(item->path(), downloads + "/photo.png");

    ASSERT_TRUE(untilWorkerReported("m1-a0"));
    // The worker has finished, but the result is still waiting for the main thread: no status
    // change and no notice yet.
    EXPECT_EQ(item->status(), 0);
    EXPECT_EQ(down.count(ChatCellFrame::DOWN_OK()), 0u);

    // Twenty virtual milliseconds are enough for the row's delayed main thread step to run.
    oskit::MainQueue::advanceBy(20);
    EXPECT_EQ(item->status(), 1);
    EXPECT_TRUE(transfertest::readFile(*item->getRealPath()) == bytes);
    // The download's own notice is there; the thumbnail's second one follows from a worker, which
    // may already have finished.
    EXPECT_GE(down.count(ChatCellFrame::DOWN_OK()), 1u);

    ASSERT_TRUE(driveUntil([&] { return down.count(ChatCellFrame::DOWN_OK()) >= 2; }));
    oskit::MainQueue::advanceBy(20);
    // The clock was moved on once more, so this also shows that no third notice follows the
    // download's and the thumbnail's.
    EXPECT_EQ(down.count(ChatCellFrame::DOWN_OK()), 2u);
    // The picture's 120 × 80 pixels are 60 × 40 points at scale 2; the bubble adds 4 to the height
    // and 10 to the width.
    EXPECT_DOUBLE_EQ(row->contentF().size.height, 40 + 4);
    EXPECT_DOUBLE_EQ(row->contentF().size.width, 60 + 10);
    EXPECT_TRUE(XJFileDLManager::getInstance().attachList().empty());
}

TEST_F(ChatRowTransfers, EveryMissingPictureOfAMixedRowReachesIt)
{
    const auto bytes = picture();
    // Ids count every item of the message, texts included, so the pictures in places 1 and 3 are
    // "mix-a1" and "mix-a3".
    storeOnServer("mix-a1", "one.png", bytes);
    storeOnServer("mix-a3", "two.png", bytes);
    auto model = std::make_shared<Message>();
    model->setMsg(stored<XJNormalMsg>("mix", {{XJAttach::TYPE_TEXT(), "first"},
                                              {XJAttach::TYPE_SCREENSHOT(), "one.png", std::nullopt, 0, bytes.size()},
                                              {XJAttach::TYPE_TEXT(), "second"},
                                              {XJAttach::TYPE_SCREENSHOT(), "two.png", std::nullopt, 0, bytes.size()}}));
    auto row = ChatCellFrame::init();
    row->setMessage(model);
    const auto& items = model->fileArray();
    ASSERT_TRUE(driveUntil([&] { return items[1]->status() == 1 && items[3]->status() == 1; }));
    // The pieces get their final height only with the thumbnails, after the status has changed,
    // hence a second wait. Pieces and items share their indexes here because no two texts are
    // adjacent.
    ASSERT_TRUE(driveUntil([&] { return row->pieces()[1].frame.size.height == 40 && row->pieces()[3].frame.size.height == 40; }));
}

TEST_F(ChatRowTransfers, FailedPictureIsRememberedOnTheMainThreadAndNotAskedForAgain)
{
    // Nothing is stored on the server under "m2-a0", so the fetch has to fail.
    auto row = rowWithPicture("m2", "gone.png", 10);
    const auto item = row->message()->fileArray().front();
    ASSERT_TRUE(untilWorkerReported("m2-a0"));
    EXPECT_TRUE(row->downloadFailedArray().empty());
    EXPECT_EQ(item->status(), 0);

    oskit::MainQueue::advanceBy(20);
    EXPECT_EQ(row->downloadFailedArray(), std::vector<std::string>{"m2-a0"});
    // Status 2 marks a failed download, against 1 for a finished one. The row still sends a notice
    // and keeps the 50 point default thumbnail.
    EXPECT_EQ(item->status(), 2);
    EXPECT_EQ(down.count(ChatCellFrame::DOWN_OK()), 1u);
    EXPECT_DOUBLE_EQ(row->contentF().size.height, 50 + 4);

    // Setting the same message again would start another fetch if the row did not remember the
    // failed id; the empty list shows that none was started.
    row->setMessage(row->message());
    EXPECT_TRUE(XJFileDLManager::getInstance().attachList().empty());
}

TEST_F(ChatRowTransfers, SenderChosenPictureNameStaysInTheDownloadFolder)
{
    const auto bytes = picture();
    storeOnServer("m3-a0", "../../u1@S1.db", bytes);
    // The name climbs two folders and ends in the file name of the account's own store. The file
    // must still land directly in the download folder, and the store must remain a readable
    // database.
    auto row = rowWithPicture("m3", "../../u1@S1.db", bytes.size());
    const auto item = row->message()->fileArray().front();
    ASSERT_TRUE(untilWorkerReported("m3-a0"));
    oskit::MainQueue::advanceBy(20);
    ASSERT_EQ(item->status(), 1);
    EXPECT_EQ(std::filesystem::path(*item->getRealPath()).parent_path(), std::filesystem::path(downloads));
    EXPECT_TRUE(transfertest::readFile(*item->getRealPath()) == bytes);
    EXPECT_EQ(sqlite("pragma integrity_check;"), "ok\n");
}

TEST_F(ChatRowTransfers, UploadResultsPostedOnAWorkerChangeOnlyTheRowsOwnItemOnTheMainThread)
{
    auto model = std::make_shared<Message>();
    model->setMsg(stored<XJNormalMsg>("u1", {{XJAttach::TYPE_FILE(), "a.pdf"}, {XJAttach::TYPE_FILE(), "b.pdf"}}, false));
    auto row = ChatCellFrame::init();
    row->setMessage(model);
    row->registUploadNotification();
    const auto first = model->fileArray()[0];
    const auto second = model->fileArray()[1];

    auto postFromWorker = [](const std::string& name, std::any object) {
        // The thread is joined before the call returns, so the post is over when the statuses are
        // read. That they are still 0 shows the row defers the change to the main thread. The join
        // also keeps the captured references valid.
        std::thread([&] { oskit::NotificationCenter::defaultCenter().post(name, std::move(object)); }).join();
    };
    // This copy keeps the item's id and differs only in its message id, so it tests that a row
    // compares the message as well.
    auto other = std::make_shared<XJAttach>(*first);
    other->setMsgID("another message");
    postFromWorker(AttachCell_iPhone::UPLOAD_FAILED(), AttachCell_iPhone::Report{{"attach", other}, {"error", 5}});
    // Reports carry copies of the items, so the row has to find its own item by ids, not by
    // pointer. A failure comes as a map with the item and an error, a success as the item alone.
    postFromWorker(AttachCell_iPhone::UPLOAD_FAILED(),
                   AttachCell_iPhone::Report{{"attach", std::make_shared<XJAttach>(*first)}, {"error", 5}});
    postFromWorker(AttachCell_iPhone::UPLOAD_OK(), std::make_shared<XJAttach>(*second));
    EXPECT_EQ(first->status(), 0);
    EXPECT_EQ(second->status(), 0);

    oskit::MainQueue::advanceBy(20);
    // A failed upload gives status 4 and a finished one status 3. Three reports lead to two
    // notices, as the other message's report causes none.
    EXPECT_EQ(first->status(), 4);
    EXPECT_EQ(second->status(), 3);
    EXPECT_EQ(down.count(ChatCellFrame::DOWN_OK()), 2u);

    row->unRegistUploadNotification();
    postFromWorker(AttachCell_iPhone::UPLOAD_OK(), std::make_shared<XJAttach>(*first));
    oskit::MainQueue::advanceBy(20);
    // After unregistering, the success report no longer reaches the row; otherwise the status
    // would have become 3.
    EXPECT_EQ(first->status(), 4);
}
