// Files and pictures the chat screen sends: what it refuses (empty files, folders, files above
// the account's limit counted in whole kilobytes, everything while files are forbidden), what it
// deletes, and the pictures it writes under names of their own.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "ZULPro/common/ArchiveManager.h"
#include "ZULPro/view/SandBox/SandBoxBoard_iPhone.h"
#include "ZULPro/view/message/chat/tests/ChatScreenFixture.h"
#include "ZULPro/view/message/input/DetailChatToolView.h"
#include "oskit/ui/UIAlertController.h"
#include "oskit/ui/UIImage.h"
#include "oskit/ui/UITestDriver.h"

namespace fs = std::filesystem;

namespace {

using oskit::ui::UITestDriver;

// Checks which files the chat screen will send, first through refusalOfFile() alone and then
// through the paths that act on such a refusal. fileOf() makes files of an exact size in the
// test's temporary folder. The size limit and the permission are set on the shared login info
// before the call under test, as the outcome depends on them. Pictures go through
// writeUploadPicture(), and the results are checked on disk.
class ChatScreenAttachmentsTest : public ChatScreenFixture {
protected:
    static std::string fileOf(const std::string& name, std::uintmax_t bytes)
    {
        const fs::path path = fs::path(testing::TempDir()) / name;
        { std::ofstream(path, std::ios::binary | std::ios::trunc); }
        // resize_file() needs an existing file, so the stream above creates it and is closed by
        // its own scope first. Growing fills the file with zeros, which gives a size exact to the
        // byte without writing out megabytes of content.
        fs::resize_file(path, bytes);
        return path.string();
    }
};

TEST_F(ChatScreenAttachmentsTest, EmptyFilesFoldersAndFilesAboveTheLimitAreRefused)
{
    const std::uintmax_t mb = 1024 * 1024;
    const auto folder = fs::path(testing::TempDir()) / "a-folder";
    fs::create_directories(folder);
    struct Case {
        std::string path;
        // In megabytes; 0 means that there is no limit, though empty files and folders are refused
        // even then.
        double limit;
        const char* refusal;  // none: sent
    } cases[] = {
        {fileOf("empty.txt", 0), 0, "Unsupported file type"},
        {fileOf("empty2.txt", 0), 20, "Unsupported file type"},
        {folder.string(), 0, "Unsupported file type"},
        {(fs::path(testing::TempDir()) / "missing.pdf").string(), 0, "Unsupported file type"},
        {fileOf("just-below.pdf", 20 * mb + 1023), 20, nullptr},
        {fileOf("big.pdf", 20 * mb + 1024), 20, "Maximum size of sending files is 20.00M"},
        {fileOf("no-limit.pdf", 20 * mb + 1024), 0, nullptr},
    };
    // The two sizes around the limit differ by one byte. 20 MB + 1023 bytes is 20480 whole
    // kilobytes, exactly 20 × 1024, and passes; 20 MB + 1024 bytes is 20481 and is refused. The
    // same larger size passes once the limit is 0.
    for (const auto& c : cases) {
        LoginModel::sharedInstance()->loginInfo()->setAttach_size_limit(c.limit);
        const auto refusal = ChatDetailBoard_iPhone::refusalOfFile(c.path);
        EXPECT_EQ(refusal.has_value(), c.refusal != nullptr) << c.path << " limit " << c.limit;
        // Both sides are tested so that a wrong outcome is reported by the expectation above,
        // without reading an empty optional or a null text.
        if (refusal && c.refusal) {
            EXPECT_EQ(*refusal, c.refusal);
        }
    }
}

TEST_F(ChatScreenAttachmentsTest, AnUnusableCopyIsDeletedAndAnOversizedOneKept)
{
    open(conversation("bob", "Bob", "0"));
    LoginModel::sharedInstance()->loginInfo()->setAttach_size_limit(1);
    const auto empty = fileOf("copy.txt", 0);
    chat->sendAttachMessage(empty);
    // A copy with nothing in it is of no use and is removed from disk. The 2 MB file below exceeds
    // the limit of 1 MB, yet stays where it is: being refused for its size alone must not cost the
    // file.
    EXPECT_FALSE(fs::exists(empty));
    EXPECT_NE(UITestDriver::findViewWithText("Unsupported file type"), nullptr);
    const auto big = fileOf("copy.bin", 2 * 1024 * 1024);
    chat->sendAttachMessage(big);
    EXPECT_TRUE(fs::exists(big));
    EXPECT_TRUE(chat->allMessagesFrame().empty()) << "nothing was sent";
}

TEST_F(ChatScreenAttachmentsTest, PicturesWrittenInTheSameMillisecondGetNamesOfTheirOwn)
{
    auto picture = oskit::ui::UIImage::imageWithColor(oskit::ui::UIColor::colorWithRGBHex(0x3366CC), {40, 30});
    ASSERT_NE(picture, nullptr);
    // The two calls follow each other directly with the same picture, so a name made from the time
    // alone could come out twice and the second file would replace the first.
    const auto first = ChatDetailBoard_iPhone::writeUploadPicture(picture);
    const auto second = ChatDetailBoard_iPhone::writeUploadPicture(picture);
    ASSERT_FALSE(first.empty());
    ASSERT_FALSE(second.empty());
    EXPECT_NE(first, second);
    EXPECT_EQ(fs::path(first).parent_path(), fs::path(ArchiveManager::sharedManager()->absoluteDocPath()));
    // rfind() with position 0 can match only at the start, so this is a prefix test.
    EXPECT_EQ(fs::path(first).filename().string().rfind("Picture_", 0), 0u) << first;
    for (const auto& path : {first, second}) {
        // The file tool judges by content, not by extension. The pipeline's status is that of
        // grep, so 0 means that the type was found to be JPEG.
        const std::string command = "file --mime-type -b '" + path + "' | grep -q image/jpeg";
        EXPECT_EQ(std::system(command.c_str()), 0) << path;
    }
}

TEST_F(ChatScreenAttachmentsTest, TheFilesItemOffersLocalFilesWhichTheForbiddenAreRefused)
{
    open(conversation("bob", "Bob", "0"), {}, true);
    // Index 3 is the Files item. The call goes straight to the tool view's delegate method, and
    // the choice of sources appears as a presented sheet.
    chat->chatToolView_attachmentItemPressedAtIndex(*chat->mChatToolView(), 3);
    advance(500);
    auto* sheet = dynamic_cast<oskit::ui::UIAlertController*>(stack->presentedViewController().get());
    ASSERT_NE(sheet, nullptr);
    ASSERT_EQ(sheet->actions().size(), 3u);
    EXPECT_EQ(sheet->actions()[0]->title(), "Local files");
    EXPECT_EQ(sheet->actions()[1]->title(), "iCloud Drive");
    EXPECT_EQ(sheet->actions()[2]->title(), "Cancel");
    sheet->performAction(sheet->actions()[0]);
    advance(1000);
    auto* files = dynamic_cast<SandBoxBoard_iPhone*>(stack->topBoard());
    ASSERT_NE(files, nullptr);
    // The file board has to go first, or it would still be on top when the check below expects
    // that none was opened.
    stack->popBoardAnimated(false);
    advance(1000);

    LoginModel::sharedInstance()->loginInfo()->setMsg_ace(1);
    // Called directly, past the sheet, which shows that the permission is checked where the board
    // is opened and not only in the menu.
    chat->showSandboxBoard();
    advance(1000);
    EXPECT_EQ(dynamic_cast<SandBoxBoard_iPhone*>(stack->topBoard()), nullptr);
    EXPECT_NE(UITestDriver::findViewWithText("You have no permission to send files"), nullptr);
}

}  // namespace
