// The file screen end to end: an attachment fetched from the loopback file server with its
// progress held to one report a second and opened in the preview; protected copies written with
// the device's key and shown only when whole; web files fetched from a local HTTP server, kept
// only when their digest is the page's, named apart and cancelled without leftovers. Each state
// is drawn to a picture in the test's output folder.
#include <gtest/gtest.h>

#include <sys/resource.h>

#include <condition_variable>
#include <csignal>
#include <fstream>
#include <mutex>

#include "IMSDK/filetransfer/XJFileDLManager.h"
#include "IMSDK/filetransfer/XJFileDownload.h"
#include "IMSDK/model/XJFileInfo.h"
#include "ZULPro/view/message/attach/AttachDetailBoard_iPhone.h"
#include "ZULPro/view/message/attach/AttachPreviewController.h"
#include "ZULPro/view/message/attach/FileTypeIcon.h"
#include "ZULPro/view/message/attach/ProtectedFileCopy.h"
#include "ZULPro/view/message/attach/tests/AttachScreenFixture.h"
#include "oskit/board/BoardKeychain.h"
#include "oskit/security/PasswordDataDecryptor.h"
#include "testing/pictures/ReferencePictures.h"

using namespace oskit::ui;
namespace fs = std::filesystem;
using transfertest::md5sumOf;
using transfertest::randomBytes;
using transfertest::readFile;

namespace {

// The helpers share one member, board: an open call replaces it, and tapButton and the checks then
// act on the newest screen. Pushing, clock steps and picture taking come from the base fixture.
class AttachDetailBoardTest : public AttachScreenFixture {
protected:
    // The attachment is set before the push, so the screen can be filled from it as it appears.
    // Opening the same attachment twice gives a fresh board over the same XJAttach, which keeps
    // the status and path the earlier screen left in it.
    std::shared_ptr<AttachDetailBoard_iPhone> openAttachment(const std::shared_ptr<XJAttach>& attach)
    {
        board = oskit::board::Board::board<AttachDetailBoard_iPhone>();
        board->setAttach(attach);
        return push(board);
    }

    // File, web mode and group flag are in place before the push, because callers read the
    // button's title as soon as this returns. A local file is opened without this helper, since
    // web mode must stay unset for it.
    std::shared_ptr<AttachDetailBoard_iPhone> openWebFile(const FileInfoModel& info, bool groupResource = false)
    {
        board = oskit::board::Board::board<AttachDetailBoard_iPhone>();
        board->setFileInfo(info);
        board->setIsWebMode(true);
        board->setIsGroupResource(groupResource);
        return push(board);
    }

    // The bytes give just the expected size; what the server really sends is registered separately
    // with serve, so a test can make the two disagree. An empty md5 describes an entry whose list
    // carries no digest.
    FileInfoModel webFile(const std::string& name, const std::string& path, const std::string& bytes, std::string md5)
    {
        FileInfoModel info;
        info.fileName = name;
        info.filePath = web.baseUrl() + path;
        info.fileSize = bytes.size();
        info.md5 = std::move(md5);
        return info;
    }

    // The button is found by the title it has at that moment, so one helper serves for
    // downloading, retrying and opening. A failed ASSERT leaves this function but not the calling
    // test.
    void tapButton()
    {
        ASSERT_FALSE(board->download()->isHidden());
        ASSERT_TRUE(tapText(board->downloadTitle())) << board->downloadTitle();
        advance(0);
    }

    // Null when the top of the stack is something other than a preview, so the same call proves
    // both that a file opened and that it did not.
    const AttachPreviewController* preview() const { return dynamic_cast<AttachPreviewController*>(top()); }

    // The search goes by text alone, so a tip has to be dismissed before a later step looks for
    // the same words.
    bool tipShown(const std::string& text)
    {
        window->layoutIfNeeded();
        return UITestDriver::findViewWithText(text) != nullptr;
    }

    // The centre of a view of the board, in screen points.
    CGPoint centreOf(const UIView& view) const
    {
        // The view's bounds are converted, not its frame: bounds are in the view's own
        // coordinates, which is what a conversion starting from that view expects.
        const CGRect frame = view.convertRect_toView(view.bounds(), window.get());
        return {frame.midX(), frame.midY()};
    }

    std::shared_ptr<AttachDetailBoard_iPhone> board;
};

TEST_F(AttachDetailBoardTest, AttachmentComesFromTheFileServerShowsProgressAndOpens)
{
    // 300 * 1024 bytes is a whole number of units of 1024, so the size reads exactly 300.00KB in
    // the label and on the button.
    const std::string bytes = randomBytes(300 * 1024, 5);
    // The id is the link between the two sides: the server stores the bytes under F-100 and the
    // received attachment asks for F-100.
    storeOnServer("F-100", "report.pdf", bytes);
    const auto attach = received("F-100", "report.pdf", bytes.size());
    openAttachment(attach);
    EXPECT_EQ(board->title(), "report.pdf");
    EXPECT_EQ(board->fileName()->text(), "report.pdf");
    EXPECT_EQ(board->fileSize()->text(), "300.00KB");
    EXPECT_EQ(board->downloadTitle(), "Download(300.00KB)");
    EXPECT_EQ(board->tip()->text(), "No preview available for this file, please download and view it.");
    EXPECT_TRUE(board->downLoadBar()->isHidden());
    const auto before = drawScreen("attach-not-downloaded");
    EXPECT_TRUE(testkit::ReferencePictures::screenMatches("attach_not_downloaded"));
    ASSERT_NE(before, nullptr);
    // The icon's band carries the kind's colour; the action button the accent.
    const CGPoint icon = centreOf(*board->icon());
    // The point 18 below the icon's centre falls inside the coloured band; the centre itself would
    // not test it.
    EXPECT_EQ(rgbAt(*before, icon.x, icon.y + 18), FileTypeIcon::bandColorForExtension("pdf").rgbHex());
    const CGRect button = board->download()->convertRect_toView(board->download()->bounds(), window.get());
    // Six points in from the left edge, at half height, the pixel shows the button's fill instead
    // of its title.
    EXPECT_EQ(rgbAt(*before, button.origin.x + 6, button.midY()), 0x1B6ACDu);

    tapButton();
    // The transfer runs over a real socket, so the test drives the loop until the title changes
    // and does not count on a fixed time.
    ASSERT_TRUE(driveUntil([&] { return board->downloadTitle() == "Click to view"; }));
    EXPECT_TRUE(board->downLoadBar()->isHidden());
    EXPECT_EQ(board->tip()->text(), "");
    // A missing path becomes an empty string, so the comparisons below fail with a message where
    // dereferencing an empty optional would be undefined.
    const std::string copy = attach->getRealPath().value_or("");
    EXPECT_EQ(fs::path(copy).parent_path(), fs::path(downloads));
    EXPECT_EQ(md5sumOf(copy), md5sumOf(*files.store().dataPath("F-100")));
    drawScreen("attach-downloaded");
    EXPECT_TRUE(testkit::ReferencePictures::screenMatches("attach_downloaded"));

    tapButton();
    // Half a second lets the push finish before the top of the stack is read.
    advance(500);
    ASSERT_NE(preview(), nullptr);
    EXPECT_EQ(preview()->url(), copy);
    EXPECT_EQ(preview()->title(), "report.pdf");
    drawScreen("attach-preview");
    EXPECT_TRUE(testkit::ReferencePictures::screenMatches("attach_preview"));
}

TEST_F(AttachDetailBoardTest, ProgressShowsAtMostOnceASecondAndFailuresSayWhy)
{
    const auto attach = received("F-200", "notes.txt", 100 * 1024);
    openAttachment(attach);
    // Progress is handed straight to the board's callback, with no server behind it, so the clock
    // alone decides which reports show. The second argument is how many milliseconds pass after
    // the report.
    auto report = [&](double percent, std::int64_t after) {
        board->onDownloading_andPercent(attach, percent);
        advance(after);
    };
    report(10, 2);
    EXPECT_FALSE(board->downLoadBar()->isHidden());
    // Ten percent of 100 * 1024 bytes is 10240, which is 10.00KB.
    EXPECT_EQ(board->downLoadBar()->status()->text(), "Downloading...(10.00KB/100.00KB)");
    EXPECT_DOUBLE_EQ(board->downLoadBar()->fillFraction(), 0.10);
    const auto showing = drawScreen("attach-downloading");
    EXPECT_TRUE(testkit::ReferencePictures::screenMatches("attach_downloading"));
    ASSERT_NE(showing, nullptr);
    const CGRect track = board->downLoadBar()->track()->convertRect_toView(board->downLoadBar()->track()->bounds(), window.get());
    // With a tenth of the track filled, a pixel at 5% of its width lies in the filled part and one
    // at 50% in the empty part.
    EXPECT_EQ(rgbAt(*showing, track.origin.x + track.size.width * 0.05, track.midY()), 0x38ADDFu) << "filled part";
    EXPECT_EQ(rgbAt(*showing, track.origin.x + track.size.width * 0.5, track.midY()), 0xE1E3E8u) << "empty part";

    // The first report came at 0 ms and this one comes at 2 ms. At 502 ms the bar still shows the
    // first, as a second has not passed.
    report(20, 500);
    EXPECT_EQ(board->downLoadBar()->status()->text(), "Downloading...(10.00KB/100.00KB)") << "too soon";
    advance(500);
    // This report comes at 1002 ms, just over a second after the one on show, so it is let
    // through.
    report(42.7, 2);
    EXPECT_EQ(board->downLoadBar()->status()->text(), "Downloading...(42.70KB/100.00KB)");
    // The bar moves in whole percents, cut and not rounded, while the text keeps the fraction:
    // 42.7 fills 0.42 but reads 42.70KB.
    EXPECT_DOUBLE_EQ(board->downLoadBar()->fillFraction(), 0.42);
    // Another message's file with the same id is not this screen's.
    auto other = std::make_shared<XJAttach>(*attach);
    // The copy keeps the file id and differs in the message id, so the board has to compare the
    // message too.
    other->setMsgID("another message");
    board->onDownloading_andPercent(other, 90);
    // The wait is longer than the one-second gap, so a report that was merely held back would have
    // appeared by now.
    advance(2000);
    EXPECT_EQ(board->downLoadBar()->status()->text(), "Downloading...(42.70KB/100.00KB)");

    // Two codes have a text of their own. The last, -9, gets the general one, which also covers a
    // wrong digest and a failed protection.
    const std::pair<std::int64_t, const char*> failures[] = {
        {XJFileInfo::FILE_NOT_EXIST(), "File does not exist"},
        {XJFileDownload::ERR_NETWORK_ERROR(), "Please check your network"},
        {-9, "Download failed"},
    };
    for (const auto& [code, text] : failures) {
        SCOPED_TRACE(text);
        board->onDownloadFailed_andError(attach, code);
        advance(2);
        EXPECT_TRUE(board->downLoadBar()->isHidden());
        EXPECT_EQ(board->downloadTitle(), "Re-download");
        EXPECT_TRUE(tipShown(text));
        board->dismissTips();
    }
}

TEST_F(AttachDetailBoardTest, AFileDeletedByHandIsFetchedAgain)
{
    const std::string bytes = "the content";
    storeOnServer("F-300", "gone.txt", bytes);
    const auto attach = received("F-300", "gone.txt", bytes.size());
    // Status and path claim a finished download, but no such file was ever written to the folder.
    attach->setStatus(1);
    attach->setPath((fs::path(downloads) / "gone.txt").string());
    openAttachment(attach);
    EXPECT_EQ(board->tip()->text(), "The file may have been deleted, please re-download it.");
    EXPECT_EQ(board->downloadTitle(), "Re-download");
    // Opening the screen is enough to reset the record; the button has not been tapped yet.
    EXPECT_EQ(attach->status(), 0);
    EXPECT_EQ(attach->path(), "");
    tapButton();
    ASSERT_TRUE(driveUntil([&] { return board->downloadTitle() == "Click to view"; }));
    EXPECT_EQ(readFile(*attach->getRealPath()), bytes);
}

TEST_F(AttachDetailBoardTest, ProtectedCopyUsesTheDevicesKeyAndAnUndecipherableCopyIsFetchedAgain)
{
    // The second flag allows an enciphered copy. With it at 0, as in the blocked-file test,
    // fileProtect() stays true but usecryptedFile() is false.
    setProtection(1, 1);
    // The three extra bytes keep the length off a block boundary, so the last block has to be
    // padded.
    const std::string bytes = randomBytes(100 * 1024 + 3, 8);
    storeOnServer("F-400", "secret.pdf", bytes);
    const auto attach = received("F-400", "secret.pdf", bytes.size());
    openAttachment(attach);
    tapButton();
    const std::string crypt = board->cryptedFilePath();
    EXPECT_EQ(fs::path(crypt).filename(), "F-400_secret.pdfcrypt");
    // Both halves are needed: the plain file is the source of the protected copy, so for a moment
    // the two can exist together. The step is over when the copy is there and the plain file is
    // gone.
    ASSERT_TRUE(driveUntil([&] { return fs::exists(crypt) && !fs::exists(fs::path(downloads) / "secret.pdf"); }));
    EXPECT_EQ(board->downloadTitle(), "Click to view");
    // The plain file's 102403 bytes leave 3 when divided by 16, so a bare copy would fail here.
    // Whole cipher blocks add nothing to the remainder, and the 2 comes from the header and the
    // HMAC.
    EXPECT_EQ(fs::file_size(crypt) % 16, 2u) << "header, whole blocks and the HMAC";
    EXPECT_EQ(readFile(crypt).find(bytes.substr(0, 64)), std::string::npos);

    // The key is this device's, kept in the keychain; the old built-in password opens nothing.
    const auto key = oskit::board::BoardKeychain::readValueForKey(ProtectedFileCopy::kKeychainKey);
    ASSERT_TRUE(key);
    EXPECT_EQ(key->size(), 64u);
    bool refused = false;
    // The handler may run before the end of the data, so the error is read just when the decryptor
    // has finished. If it never finishes, refused stays false and the test fails.
    oskit::PasswordDataDecryptor builtIn("plovix.qe", [&](oskit::PasswordDataDecryptor& self, std::string_view) {
        if (self.isFinished()) refused = self.error() == oskit::PasswordDataDecryptor::Error::Unauthenticated;
    });
    builtIn.addData(readFile(crypt));
    // The HMAC can be judged only after the last byte, so finish() is what brings the verdict;
    // refused is read right after it.
    builtIn.finish();
    EXPECT_TRUE(refused);

    tapButton();
    ASSERT_TRUE(driveUntil([&] { return preview() != nullptr; }));
    // A protected file reaches the preview as data with a MIME type and without a path, so no
    // plain file is needed to show it.
    EXPECT_FALSE(preview()->url());
    EXPECT_TRUE(preview()->data() == bytes) << "decrypted into memory, whole";
    EXPECT_EQ(preview()->MIMEType(), "application/pdf");
    drawScreen("attach-protected-preview");
    EXPECT_TRUE(testkit::ReferencePictures::screenMatches("attach_protected_preview"));
    // The board has to be back on top and settled before its button can be tapped again.
    stack->popBoardAnimated(false);
    advance(500);

    // A copy that cannot be deciphered, for one flipped byte or for the device key lost, shows
    // nothing of what it held; it is removed and the file is fetched and protected again.
    const std::pair<const char*, std::function<void()>> undecipherable[] = {
        {"one byte damaged",
         [&] {
             std::string damaged = readFile(crypt);
             // One bit changes in the middle of the file and the length stays the same, so the
             // size cannot give the damage away; deciphering has to find it.
             damaged[damaged.size() / 2] ^= 0x20;
             std::ofstream(crypt, std::ios::binary | std::ios::trunc) << damaged;
         }},
        {"device key lost", [] { oskit::board::BoardKeychain::deleteValueForKey(ProtectedFileCopy::kKeychainKey); }},
    };
    // Each round ends with a new readable copy and the board back on top, which is the state the
    // next round spoils.
    for (const auto& [cause, spoil] : undecipherable) {
        SCOPED_TRACE(cause);
        spoil();
        tapButton();
        ASSERT_TRUE(driveUntil([&] { return tipShown("The file is damaged"); }));
        // The extra half second gives a preview time to appear, so its absence means something.
        advance(500);
        EXPECT_EQ(preview(), nullptr);
        EXPECT_FALSE(fs::exists(crypt));
        EXPECT_EQ(board->downloadTitle(), "Re-download");
        drawScreen("attach-protected-damaged");
        EXPECT_TRUE(testkit::ReferencePictures::screenMatches("attach_protected_damaged"));
        board->dismissTips();
        tapButton();
        ASSERT_TRUE(driveUntil([&] { return fs::exists(crypt) && !fs::exists(fs::path(downloads) / "secret.pdf"); }));
        tapButton();
        ASSERT_TRUE(driveUntil([&] { return preview() != nullptr; }));
        EXPECT_TRUE(preview()->data() == bytes);
        stack->popBoardAnimated(false);
        advance(500);
    }
}

TEST_F(AttachDetailBoardTest, AProtectedCopyThatCannotBeWrittenTakesThePlainFileWithIt)
{
    setProtection(1, 1);
    const std::string bytes = randomBytes(256 * 1024, 9);
    storeOnServer("F-450", "plan.pdf", bytes);
    const auto attach = received("F-450", "plan.pdf", bytes.size());
    openAttachment(attach);
    const fs::path cryptFolder = fs::path(board->cryptedFilePath()).parent_path();
    // Counting names that begin with "plan" also catches partial or renamed copies. The protected
    // copy begins with the file id, F-450, so it is not counted.
    const auto plainCopies = [&] {
        int found = 0;
        for (const auto& entry : fs::directory_iterator(downloads)) found += entry.path().filename().string().find("plan") == 0;
        return found;
    };
    // A full disk: the download fits within the space left, its protected copy does not.
    const auto diskFull = [&](bool on) {
        // Writing past the limit raises SIGXFSZ, which by default ends the process. Ignored, it
        // leaves the write to fail with an error, as on a full disk.
        std::signal(SIGXFSZ, on ? SIG_IGN : SIG_DFL);
        rlimit limit{};
        getrlimit(RLIMIT_FSIZE, &limit);
        // The limit is exactly the plain file's 262144 bytes: the download just fits, while the
        // protected copy is longer by its header, padding and HMAC. Only the soft limit moves, so
        // it can be raised again without privileges.
        limit.rlim_cur = on ? bytes.size() : limit.rlim_max;
        ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limit), 0);
    };
    // A folder that cannot be written: something else stands where it belongs.
    const auto folderBlocked = [&](bool on) {
        // This clears whatever stands there, the folder or the file put in its place. Turning the
        // block off leaves nothing, so the next download has to make the folder again.
        fs::remove_all(cryptFolder);
        if (on) std::ofstream(cryptFolder) << "not a folder";
    };
    const std::pair<const char*, std::function<void(bool)>> failures[] = {{"disk full", diskFull},
                                                                          {"folder blocked", folderBlocked}};
    for (const auto& [cause, block] : failures) {
        SCOPED_TRACE(cause);
        block(true);
        tapButton();
        ASSERT_TRUE(driveUntil([&] { return tipShown("Download failed"); }));
        // The obstacle goes before the retry below, which has to succeed on the same screen.
        block(false);
        EXPECT_EQ(plainCopies(), 0) << "the plain file does not outlive the failed protection";
        EXPECT_FALSE(board->fileExistsAt());
        EXPECT_EQ(board->downloadTitle(), "Re-download");
        board->dismissTips();
        tapButton();
        ASSERT_TRUE(driveUntil([&] { return board->fileExistsAt() && plainCopies() == 0; }));
        EXPECT_EQ(board->downloadTitle(), "Click to view");
        tapButton();
        ASSERT_TRUE(driveUntil([&] { return preview() != nullptr; }));
        EXPECT_TRUE(preview()->data() == bytes);
        stack->popBoardAnimated(false);
        advance(500);
        // The good copy is deleted and the screen reopened, so the next cause also starts with
        // nothing on disk.
        fs::remove(board->cryptedFilePath());
        openAttachment(attach);
    }
}

TEST_F(AttachDetailBoardTest, ProtectionThatBlocksFilesHidesTheButton)
{
    setProtection(1, 0);
    EXPECT_TRUE(AttachDetailBoard_iPhone::fileProtect());
    EXPECT_FALSE(AttachDetailBoard_iPhone::usecryptedFile());
    openAttachment(received("F-500", "blocked.doc", 2048));
    EXPECT_TRUE(board->download()->isHidden());
    EXPECT_EQ(board->tip()->text(), "Please go to pc to view the file");
    const auto screen = drawScreen("attach-blocked");
    EXPECT_TRUE(testkit::ReferencePictures::screenMatches("attach_blocked"));
    ASSERT_NE(screen, nullptr);
    // The hidden button still has a frame, so the pixel where its fill would be can be checked.
    const CGRect button = board->download()->convertRect_toView(board->download()->bounds(), window.get());
    EXPECT_NE(rgbAt(*screen, button.origin.x + 6, button.midY()), 0x1B6ACDu) << "no button drawn";
}

TEST_F(AttachDetailBoardTest, WebFileIsFetchedAsCurlFetchesItAndOpensWithoutTheNetworkNextTime)
{
    const std::string bytes = randomBytes(200 * 1024, 6);
    serve("/files/plan.bin", bytes);
    web.start();
    // The digest is given in uppercase hex, and the file must still be accepted.
    const FileInfoModel info = webFile("plan.bin", "/files/plan.bin", bytes, oskit::HexText::uppercase(oskit::Md5::digest(bytes)));
    openWebFile(info);
    // A web file's button leaves out the size that an attachment's button carries.
    EXPECT_EQ(board->downloadTitle(), "Download");
    EXPECT_EQ(board->fileSize()->text(), "200.00KB");
    tapButton();
    ASSERT_TRUE(driveUntil([&] { return board->downloadTitle() == "Click to view"; }));
    const std::string copy = board->webCopyPath();
    EXPECT_EQ(fs::path(copy).parent_path(), fs::path(downloads));
    EXPECT_FALSE(fs::exists(copy + ".download"));

    const fs::path curlCopy = fs::path(testing::TempDir()) / "curl-plan.bin";
    // The single quotes keep the shell from splitting or expanding the path and the address. The
    // test needs curl on the machine.
    ASSERT_EQ(transfertest::shell("curl -s -o '" + curlCopy.string() + "' '" + info.filePath + "'"), 0);
    EXPECT_EQ(md5sumOf(copy), md5sumOf(curlCopy));
    // The count is taken after curl has run, so curl's own request cannot upset the comparison at
    // the end.
    const int requests = webRequests;

    tapButton();
    advance(500);
    ASSERT_NE(preview(), nullptr);
    EXPECT_EQ(preview()->url(), copy);
    stack->popBoardAnimated(false);
    advance(500);
    // A new screen on the same file finds its copy and opens it at once.
    openWebFile(info);
    EXPECT_EQ(board->downloadTitle(), "Click to view");
    tapButton();
    advance(500);
    EXPECT_NE(preview(), nullptr);
    EXPECT_EQ(webRequests, requests) << "no second fetch";
}

TEST_F(AttachDetailBoardTest, WebFileWhoseDigestDiffersFromThePagesIsNotKeptOrOpened)
{
    serve("/files/tampered.txt", "not what the page said");
    web.start();
    openWebFile(webFile("tampered.txt", "/files/tampered.txt", "what the page said", md5Of("what the page said")));
    tapButton();
    ASSERT_TRUE(driveUntil([&] { return webRequests == 1 && board->downloadTitle() == "Re-download"; }));
    EXPECT_TRUE(tipShown("Download failed"));
    EXPECT_FALSE(fs::exists(board->webCopyPath()));
    // If the digest of the received bytes replaced the page's, the retry below would compare the
    // same wrong bytes with their own digest and keep them.
    EXPECT_EQ(board->fileInfo()->md5, md5Of("what the page said")) << "the page's digest is kept";
    advance(3000);
    tapButton();
    // The title already reads Re-download before this tap, so the request count is what shows that
    // a second fetch took place.
    ASSERT_TRUE(driveUntil([&] { return webRequests == 2 && board->downloadTitle() == "Re-download"; }));
    EXPECT_EQ(preview(), nullptr);
}

TEST_F(AttachDetailBoardTest, TwoGroupFilesOfOneNameEachOpenTheirOwnContent)
{
    serve("/pan/1", "first file");
    serve("/pan/2", "second file!");
    web.start();
    std::vector<std::string> copies;
    for (const auto& [path, bytes] : {std::pair<std::string, std::string>{"/pan/1", "first file"}, {"/pan/2", "second file!"}}) {
        // The name tries to climb two folders up, and both entries use it, so neither the folder
        // nor the uniqueness of the copy can rest on the name as given.
        openWebFile(webFile("../../same name.txt", path, bytes, ""), true);
        tapButton();
        ASSERT_TRUE(driveUntil([&] { return board->downloadTitle() == "Click to view"; }));
        EXPECT_EQ(board->fileInfo()->md5, md5Of(bytes)) << "the digest of what came, for the next tap";
        copies.push_back(board->webCopyPath());
        EXPECT_EQ(readFile(copies.back()), bytes);
        EXPECT_EQ(fs::path(copies.back()).parent_path(), fs::path(downloads)) << "the name stays in its folder";
        stack->popBoardAnimated(false);
        advance(500);
    }
    EXPECT_NE(copies[0], copies[1]);
    // A group entry carries no digest: its copy opens when its size is the list's.
    const int requests = webRequests;
    // The list's size is that of "first file", 10 bytes, and the copy of /pan/1 has 10 bytes, so
    // it is accepted without a digest.
    openWebFile(webFile("../../same name.txt", "/pan/1", "first file", ""), true);
    EXPECT_EQ(board->downloadTitle(), "Click to view");
    tapButton();
    advance(500);
    ASSERT_NE(preview(), nullptr);
    EXPECT_EQ(preview()->url(), copies[0]);
    EXPECT_EQ(webRequests, requests);
    // Two screens are on the stack here: the preview goes first, then the board under it.
    stack->popViewControllerAnimated(false);
    stack->popBoardAnimated(false);
    advance(500);
    // A copy of another size than the list's is no copy of that entry.
    openWebFile(webFile("../../same name.txt", "/pan/2", "other size", ""), true);
    // "other size" is 10 bytes long, but the copy kept for /pan/2 holds the 12 bytes of "second
    // file!", so the file is offered for download again.
    EXPECT_EQ(board->downloadTitle(), "Download");
}

TEST_F(AttachDetailBoardTest, CancelledWebDownloadLeavesNoFileBehind)
{
    // Shared with the server's thread, which may still be on its way out after the test's last line.
    struct Gate {
        std::mutex mutex;
        std::condition_variable released;
        // Guarded by the mutex. The waiting thread tests this flag, so a wake-up without cause
        // does not let it go, and a release that comes before the wait is not lost.
        bool release = false;
    };
    auto gate = std::make_shared<Gate>();
    web.routes().Get("/big", [gate](const httplib::Request&, httplib::Response& reply) {
        // The reply promises 400000 bytes, sends the first 100000 and then waits at the gate. The
        // download therefore cannot finish while the test looks at the bar and cancels. Returning
        // false ends the reply short.
        reply.set_content_provider(400000, "application/octet-stream", [gate](size_t offset, size_t, httplib::DataSink& sink) {
            if (offset == 0) return sink.write(std::string(100000, 'b').data(), 100000);
            std::unique_lock lock(gate->mutex);
            gate->released.wait(lock, [&] { return gate->release; });
            return false;
        });
    });
    web.start();
    openWebFile(webFile("big.bin", "/big", std::string(400000, 'b'), ""));
    tapButton();
    ASSERT_TRUE(driveUntil([&] { return !board->downLoadBar()->isHidden(); }));
    const std::string status = board->downLoadBar()->status()->text();
    EXPECT_EQ(status.rfind("Downloading...(", 0), 0u) << status;
    // The total is 400000 / 1024 = 390.625, shown as 390.62KB. The received part is left open,
    // since it depends on how much had arrived at the first report.
    EXPECT_NE(status.find("/390.62KB)"), std::string::npos) << status;
    drawScreen("web-downloading");
    EXPECT_TRUE(testkit::ReferencePictures::screenMatches("web_downloading"));
    ASSERT_TRUE(tapText("Cancel"));
    EXPECT_EQ(board->downloadTitle(), "Re-download");
    EXPECT_TRUE(board->downLoadBar()->isHidden());
    // The title changes at once, but the partial file goes a little later, hence the wait. The
    // gate is still shut, so the clean-up must not depend on the server ending its reply.
    ASSERT_TRUE(driveUntil([&] { return !fs::exists(board->webCopyPath() + ".download"); }));
    advance(100);
    EXPECT_FALSE(fs::exists(board->webCopyPath()));
    EXPECT_TRUE(fs::is_empty(downloads) || !fs::exists(downloads));
    {
        std::lock_guard lock(gate->mutex);
        // Without the release the server's thread would wait at the gate for ever.
        gate->release = true;
    }
    gate->released.notify_all();
}

TEST_F(AttachDetailBoardTest, AGroupFilesThumbnailComesFromTheCompanysWebServer)
{
    auto dot = UIImage::imageWithColor(UIColor::colorWithRGBHex(0x3366CC), {20, 20});
    const fs::path png = fs::path(testing::TempDir()) / "thumb.png";
    ASSERT_TRUE(UIViewRenderer::writePNG(*dot, png.string()));
    serve("/thumbs/7.png", readFile(png));
    web.start();
    // The entry's picture address starts with [webserver], which stands for this value, so it is
    // set before the board opens.
    LoginModel::sharedInstance()->setWebserver(web.baseUrl());

    FileInfoModel entry = webFile("chart.xlsx", "/pan/7", "x", "");
    entry.thumb_pic = "[webserver]/thumbs/7.png";
    openWebFile(entry, true);
    // The width of 20 tells the fetched picture from the type icon; the image is tested for null
    // first, as the condition runs before the picture has come.
    ASSERT_TRUE(driveUntil([&] { return board->icon()->image() && board->icon()->image()->size().width == 20; }));
    const auto screen = drawScreen("group-file-thumbnail");
    EXPECT_TRUE(testkit::ReferencePictures::screenMatches("group_file_thumbnail"));
    ASSERT_NE(screen, nullptr);
    const CGPoint icon = centreOf(*board->icon());
    EXPECT_EQ(rgbAt(*screen, icon.x, icon.y), 0x3366CCu) << "the thumbnail in place of the type icon";

}

TEST_F(AttachDetailBoardTest, LocalFileOpensAtOnce)
{
    const fs::path file = fs::path(downloads) / "local.txt";
    fs::create_directories(file.parent_path());
    // The unnamed stream closes at the end of the statement, so the text is on disk before the
    // board looks for it.
    std::ofstream(file) << "a local text";
    FileInfoModel info;
    info.fileName = "local.txt";
    info.filePath = file.string();
    board = oskit::board::Board::board<AttachDetailBoard_iPhone>();
    board->setFileInfo(info);
    push(board);
    // The info was given no size, so the 12 bytes of "a local text" have to come from the file
    // itself.
    EXPECT_EQ(board->fileSize()->text(), "12B");
    EXPECT_EQ(board->downloadTitle(), "Click to view");
    tapButton();
    advance(500);
    ASSERT_NE(preview(), nullptr);
    // The page is checked for a value first, because the next line reads through the optional.
    ASSERT_TRUE(preview()->textPage().has_value());
    EXPECT_NE(preview()->textPage()->find("<pre>a local text</pre>"), std::string::npos);
    drawScreen("local-text-preview");
    EXPECT_TRUE(testkit::ReferencePictures::screenMatches("local_text_preview"));
}

}  // namespace
