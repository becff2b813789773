// Pictures, videos and documents the chat screen takes from the camera, the photo library, the
// doodle screen, the short-video board and the cloud drive: what each path sends, where its file
// lies, what it refuses, and that no two uploads ever share a source file.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>

#include "IMSDK/model/XJAttach.h"
#include "ZULPro/common/AppRootBoard.h"
#include "ZULPro/common/ArchiveManager.h"
#include "ZULPro/view/Collection/XJDocumentPickerViewController.h"
#include "ZULPro/view/message/chat/tests/ChatScreenFixture.h"
#include "ZULPro/view/message/input/DetailChatToolView.h"
#include "ZULPro/view/message/media/JPImagePainterView.h"
#include "ZULPro/view/message/media/VideoRecordBoard_iPhone.h"
#include "oskit/device/PhotoAlbum.h"
#include "oskit/device/PhotoPickerController.h"
#include "oskit/foundation/NotificationCenter.h"
#include "oskit/ui/UIAlertController.h"
#include "oskit/ui/UIImage.h"
#include "oskit/ui/UIImagePickerController.h"
#include "oskit/ui/UITestDriver.h"
#include "oskit/ui/UITipsView.h"

namespace fs = std::filesystem;

namespace {

using oskit::device::PHAsset;
using oskit::device::PhotoAlbum;
using oskit::ui::UITestDriver;

// The root tab bar as the screens see it: only whether the status bar is hidden.
class StatusBarRecorder : public AppRootBoard {
public:
    void showLock() override {}
    void showLoginBoard() override {}
    // Keeps just the last value set, so a check reads the state at that moment and not how often
    // it changed.
    void setIsStatusBarHide(bool on) override { hidden = on; }
    bool hidden = false;
};

// "Quarterly report_" and a local time of 17 digits before the extension.
bool stampedCopyName(const std::string& name)
{
    // The prefix has 17 characters, and so has the stamp after it. Capping the start at the name's
    // length keeps substr from throwing on a shorter name; the stamp then comes out empty and
    // fails the size check.
    const std::string prefix = "Quarterly report_";
    const std::string stamp = name.substr(std::min(name.size(), prefix.size()), 17);
    // The size check is needed because an empty stamp has no non-digit either. Rebuilding the
    // whole name rejects anything between stamp and extension, so a name ending in "_1.pdf" does
    // not pass.
    return name.rfind(prefix, 0) == 0 && stamp.size() == 17 &&
           stamp.find_first_not_of("0123456789") == std::string::npos && name == prefix + stamp + ".pdf";
}

std::string contentOf(const fs::path& path)
{
    // A file that cannot be opened reads as an empty string, the same as an empty file, so
    // comparing with expected non-empty text also proves that the file exists.
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// Each test starts with two empty folders, a reset photo album, a camera at hand and an open
// one-to-one chat with bob. Tests drive the chat through its callbacks and then read back the
// rows, the files on disk and the tip on screen.
class ChatScreenMediaPickersTest : public ChatScreenFixture {
protected:
    void SetUp() override
    {
        ChatScreenFixture::SetUp();
        // The album, the camera switch and the root board are shared by the whole process, so they
        // are set here for each test and not left as an earlier test had them.
        PhotoAlbum::shared().reset();
        oskit::ui::UIImagePickerController::setCameraAvailable(true);
        AppRootBoard::setShared(root);
        storeUser("bob", "Bob");
        // Removing and recreating both folders lets tests walk them, or expect them to be empty,
        // without meeting files of an earlier test. It also matters for names: the first copy of a
        // document keeps its plain name only while that name is free.
        fs::remove_all(uploads());
        fs::remove_all(downloads());
        fs::create_directories(uploads());
        fs::create_directories(downloads());
        // The chat opens last, once the user is stored and the folders exist.
        open(conversation("bob", "Bob", "0"), {}, true);
    }

    void TearDown() override
    {
        AppRootBoard::setShared({});
        PhotoAlbum::shared().reset();
        ChatScreenFixture::TearDown();
    }

    static fs::path uploads() { return ArchiveManager::sharedManager()->absoluteDocPath(); }
    static fs::path downloads() { return ArchiveManager::sharedManager()->absoluteFilePath(); }
    static PhotoAlbum& album() { return PhotoAlbum::shared(); }
    static std::shared_ptr<oskit::ui::UIImage> picture(std::uint32_t rgb, oskit::ui::CGSize size)
    {
        return oskit::ui::UIImage::imageWithColor(oskit::ui::UIColor::colorWithRGBHex(rgb), size);
    }

    // Calls the tool view's callback directly, without a touch. In these tests item 1 leads to the
    // camera, 2 to the photo library, 3 to the sheet with the cloud drive and 4 to the short-video
    // board.
    void pressGridItem(unsigned long item) { chat->chatToolView_attachmentItemPressedAtIndex(*chat->mChatToolView(), item); }
    template <class Controller>
    std::shared_ptr<Controller> presented() const
    {
        // Gives null both when nothing is presented and when the presented screen is of another
        // class, so callers check the result before using it.
        return std::dynamic_pointer_cast<Controller>(stack->presentedViewController());
    }

    // The attachment of each row, top to bottom.
    std::vector<std::shared_ptr<XJAttach>> sentItems() const
    {
        // Tip rows are passed over, and so are rows whose message holds no attachment or more than
        // one. The counts in the tests therefore stand for messages with exactly one file.
        std::vector<std::shared_ptr<XJAttach>> items;
        for (const auto& row : chat->allMessagesFrame()) {
            if (!row->isTipRow() && row->message()->fileArray().size() == 1) items.push_back(row->message()->fileArray()[0]);
        }
        return items;
    }
    // An item without a file gives an empty path, whose parent never equals the upload or download
    // folder, so the folder checks fail for it.
    static fs::path fileOf(const std::shared_ptr<XJAttach>& item) { return item->getRealPath().value_or(""); }

    // The photo picker of the library item, shown.
    std::shared_ptr<oskit::device::PhotoPickerController> openPhotoPicker()
    {
        // The time advanced after the press lets the picker finish appearing before it is looked
        // up.
        pressGridItem(2);
        advance(500);
        return presented<oskit::device::PhotoPickerController>();
    }
    std::shared_ptr<oskit::device::PhotoPickerGridController> gridOf(oskit::device::PhotoPickerController& picker)
    {
        return std::dynamic_pointer_cast<oskit::device::PhotoPickerGridController>(picker.viewControllers().front());
    }
    // The assets at those indexes picked with "Done".
    void pick(const std::vector<size_t>& indexes)
    {
        // Indexes count the assets in the order the test added them. ASSERT_NE leaves only this
        // helper when it fails, and the calling test goes on, so the checks after a pick must
        // stand on their own.
        auto picker = openPhotoPicker();
        ASSERT_NE(picker, nullptr);
        for (size_t index : indexes) gridOf(*picker)->selectAssetAtIndex(index);
        gridOf(*picker)->doneButtonClick();
    }

    std::shared_ptr<XJDocumentPickerViewController> openDocumentPicker()
    {
        // The first wait lets an earlier picker or sheet finish closing, which matters when this
        // is called in a loop. The document picker is behind the second of the sheet's three
        // actions; any other sheet gives null.
        advance(500);
        pressGridItem(3);
        advance(500);
        auto sheet = presented<oskit::ui::UIAlertController>();
        if (!sheet || sheet->actions().size() != 3) return nullptr;
        sheet->performAction(sheet->actions()[1]);
        advance(500);
        return presented<XJDocumentPickerViewController>();
    }
    // Nothing is percent-encoded here, so this suits paths without spaces or other reserved
    // characters. Tests that need an escaped address build it by hand.
    static std::string fileURL(const fs::path& path) { return "file://" + path.string(); }
    static fs::path cloudFile(const std::string& name, const std::string& content)
    {
        // This folder is not cleared between tests, so the file is truncated on writing. The
        // temporary stream closes at the end of its statement, and the content is complete on disk
        // when the path is returned.
        const fs::path folder = fs::path(testing::TempDir()) / "cloud";
        fs::create_directories(folder);
        std::ofstream(folder / name, std::ios::binary | std::ios::trunc) << content;
        return folder / name;
    }

    // The text of the tip the screen shows now, or none.
    std::string tip() const
    {
        // No tip reads as an empty string, so comparing with an expected text fails plainly
        // instead of reading through a null pointer.
        const auto shown = oskit::ui::UITipsView::currentInView(*chat->view());
        return shown ? shown->text() : std::string();
    }

    std::shared_ptr<StatusBarRecorder> root = std::make_shared<StatusBarRecorder>();
};

// Four rounds on one chat: the album fails to save, the album saves, the user cancels, and there
// is no camera. The counts carry over from round to round, so their order matters.
TEST_F(ChatScreenMediaPickersTest, ACameraPictureIsSavedToTheAlbumAndSentAsAJpegOfTheUploadFolder)
{
    pressGridItem(1);
    advance(500);
    auto camera = presented<oskit::ui::UIImagePickerController>();
    ASSERT_NE(camera, nullptr);
    EXPECT_EQ(camera->sourceType(), oskit::ui::UIImagePickerControllerSourceType::camera);
    EXPECT_TRUE(root->hidden) << "the camera takes the whole screen";
    ASSERT_NE(camera->navigationBar(), nullptr);
    EXPECT_EQ(camera->navigationBar()->barStyle(), oskit::ui::UIBarStyle::black);

    // Set once the camera is up and before the picture is taken, so that the failure meets the
    // save and not the opening of the camera.
    album().setFailure(oskit::ui::NSError{"album", -1, "full"});
    camera->pickImage(picture(0xCC3366, {640, 480}));
    advance(500);
    EXPECT_FALSE(root->hidden);
    auto failure = presented<oskit::ui::UIAlertController>();
    ASSERT_NE(failure, nullptr) << "the camera is gone, the album's failure shows";
    EXPECT_EQ(failure->message(), "Failed to save to system album");
    ASSERT_EQ(failure->actions().size(), 1u);
    EXPECT_EQ(failure->actions()[0]->title(), "OK");
    failure->performAction(failure->actions()[0]);
    advance(500);
    EXPECT_EQ(stack->presentedViewController(), nullptr);
    const auto items = sentItems();
    ASSERT_EQ(items.size(), 1u) << "sent all the same";
    EXPECT_EQ(items[0]->type(), XJAttach::TYPE_SCREENSHOT());
    EXPECT_EQ(fileOf(items[0]).parent_path(), uploads());
    // The file tool judges by content, so a picture merely named as a JPEG would not pass. grep -q
    // exits with 0 only on a match, and the quotes keep a path with spaces in one piece.
    const std::string command = "file --mime-type -b '" + fileOf(items[0]).string() + "' | grep -q image/jpeg";
    EXPECT_EQ(std::system(command.c_str()), 0);

    album().setFailure(std::nullopt);
    pressGridItem(1);
    advance(500);
    presented<oskit::ui::UIImagePickerController>()->pickImage(picture(0x3366CC, {640, 480}));
    advance(500);
    // One saved item against two sent ones: the first picture failed to save but was sent, the
    // second did both.
    EXPECT_EQ(album().savedItems().size(), 1u);
    EXPECT_EQ(sentItems().size(), 2u);

    pressGridItem(1);
    advance(500);
    presented<oskit::ui::UIImagePickerController>()->cancel();
    advance(500);
    EXPECT_FALSE(root->hidden);
    EXPECT_EQ(stack->presentedViewController(), nullptr);
    EXPECT_EQ(sentItems().size(), 2u);

    // The next SetUp switches the camera on again, so this does not reach later tests.
    oskit::ui::UIImagePickerController::setCameraAvailable(false);
    pressGridItem(1);
    advance(500);
    EXPECT_EQ(stack->presentedViewController(), nullptr) << "no camera, nothing shown";
}

TEST_F(ChatScreenMediaPickersTest, EveryPickerIsRefusedWhileFilesAreForbidden)
{
    LoginModel::sharedInstance()->loginInfo()->setMsg_ace(1);
    // Item 3 is left out of the loop; its cloud path is called directly below.
    for (unsigned long item : {1ul, 2ul, 4ul}) {
        pressGridItem(item);
        advance(500);
        EXPECT_EQ(stack->presentedViewController(), nullptr) << item;
    }
    chat->showFileFromICloudDrive();
    advance(500);
    EXPECT_EQ(stack->presentedViewController(), nullptr) << "the cloud drive too";
    // No request at all means the refusal comes before the user would be asked for access to the
    // library.
    EXPECT_EQ(album().authorizationRequests(), 0);
    EXPECT_EQ(tip(), "You have no permission to send files");
}

TEST_F(ChatScreenMediaPickersTest, PickedPicturesGoAtFullSizeAndVideosAreExportedIntoTheUploadFolder)
{
    album().addAsset(picture(0xFF0000, {1200, 800}));
    album().addLivePhotoAsset(picture(0x00FF00, {300, 400}), "paired video", "live.mov");
    album().addVideoAsset("library video", "clip.mov");
    album().addAsset(nullptr);  // its picture cannot be had: skipped
    auto picker = openPhotoPicker();
    ASSERT_NE(picker, nullptr);
    EXPECT_EQ(album().authorizationRequests(), 1);
    EXPECT_EQ(picker->assetsFetchPredicate(), "mediaType == 1 || mediaType == 2 ");
    EXPECT_EQ(picker->assetCollectionSubtypes().front(), 209);
    EXPECT_EQ(picker->assetCollectionSubtypes().size(), 15u);
    for (size_t index : {0u, 1u, 2u, 3u}) gridOf(*picker)->selectAssetAtIndex(index);
    gridOf(*picker)->doneButtonClick();
    advance(500);
    EXPECT_EQ(stack->presentedViewController(), nullptr);

    // Each entry is the type and the first eight characters of the file name. "Picture_" and
    // "clip.mov" both have eight, so the cut drops whatever follows the pictures' prefix but keeps
    // the video's whole name.
    std::vector<std::string> sent;
    for (const auto& item : sentItems()) {
        sent.push_back(std::to_string(item->type()) + " " + fileOf(item).filename().string().substr(0, 8));
        EXPECT_EQ(fileOf(item).parent_path(), uploads());
    }
    // The pictures in the picker's order (a live photo as its picture), then the exported video.
    EXPECT_EQ(sent, (std::vector<std::string>{"2 Picture_", "2 Picture_", "4 clip.mov"}));
    EXPECT_TRUE(contentOf(uploads() / "clip.mov") == "library video");
    const auto& requests = album().imageRequests();
    // The list can hold requests of other sizes for the same asset, so the width of 1200 singles
    // out the one made at the picture's full size.
    const auto request = std::find_if(requests.begin(), requests.end(), [](const auto& r) {
        return r.localIdentifier == "asset-1" && r.targetSize.width == 1200;
    });
    ASSERT_NE(request, requests.end());
    EXPECT_EQ(request->targetSize.height, 800);
    EXPECT_EQ(request->contentMode, oskit::device::PHImageContentMode::aspectFill);
    EXPECT_EQ(request->options.deliveryMode, oskit::device::PHImageRequestOptionsDeliveryMode::highQualityFormat);
    EXPECT_TRUE(request->options.networkAccessAllowed);
    EXPECT_TRUE(album().savedItems().empty()) << "library pictures are not saved again";
}

TEST_F(ChatScreenMediaPickersTest, ATenthPictureIsRefusedWithAPrompt)
{
    for (int i = 0; i < 10; ++i) album().addAsset(picture(0x101010 * static_cast<std::uint32_t>(i), {20, 20}));
    auto picker = openPhotoPicker();
    ASSERT_NE(picker, nullptr);
    for (size_t index = 0; index < 10; ++index) gridOf(*picker)->selectAssetAtIndex(index);
    // The first nine stay selected; refusing the tenth does not clear or replace them.
    EXPECT_EQ(picker->selectedAssets().size(), 9u);
    // The prompt is presented by the picker itself, so it is looked up there and not on the chat's
    // navigation stack.
    auto prompt = std::dynamic_pointer_cast<oskit::ui::UIAlertController>(picker->presentedViewController());
    ASSERT_NE(prompt, nullptr);
    EXPECT_EQ(prompt->alertTitle(), "Prompt");
    EXPECT_EQ(prompt->message(), "Please select not more than 9 images");
    ASSERT_EQ(prompt->actions().size(), 1u);
    EXPECT_EQ(prompt->actions()[0]->title(), "OK");
}

TEST_F(ChatScreenMediaPickersTest, VideosExportedWhileOthersAreUnderWayKeepFilesOfTheirOwn)
{
    // An earlier upload of an unnamed library video still reads its file.
    std::ofstream(uploads() / "tempAssetVideo.mov", std::ios::binary) << "earlier upload";
    // Two videos without a name and a third that bears the fallback name all compete for one file
    // name, which is also taken on disk already.
    album().addVideoAsset("first", std::nullopt);
    album().addVideoAsset("second", std::nullopt);
    album().addVideoAsset("third", "tempAssetVideo.mov");
    // Holding the writes keeps all three exports open at once. Each must then have a file of its
    // own before any of the others has finished.
    album().setHoldsResourceWrites(true);
    pick({0, 1, 2});
    advance(500);
    EXPECT_EQ(album().heldResourceWrites(), 3u);
    album().finishHeldResourceWrites();
    EXPECT_TRUE(sentItems().empty()) << "the library's thread touches no row";
    // Runs what is queued for the main thread without letting time pass; the rows appear only now.
    advance(0);

    const auto items = sentItems();
    ASSERT_EQ(items.size(), 3u);
    std::set<fs::path> paths;
    std::vector<std::string> contents;
    for (const auto& item : items) {
        EXPECT_EQ(item->type(), XJAttach::TYPE_VIDEO());
        paths.insert(fileOf(item));
        contents.push_back(contentOf(fileOf(item)));
        EXPECT_EQ(fileOf(item).parent_path(), uploads());
    }
    // A set drops duplicates, so three paths here mean three different files. The contents, in
    // picking order, then show that no export was written into another's file.
    EXPECT_EQ(paths.size(), 3u);
    EXPECT_EQ(contents, (std::vector<std::string>{"first", "second", "third"}));
    EXPECT_TRUE(contentOf(uploads() / "tempAssetVideo.mov") == "earlier upload");
    for (const auto& entry : fs::directory_iterator(uploads())) {
        EXPECT_NE(entry.path().extension(), ".part") << entry.path();
    }
}

TEST_F(ChatScreenMediaPickersTest, AnAssetWithoutAVideoExportsNothingAndLeavesNoFile)
{
    const auto still = album().addAsset(picture(0xFF0000, {20, 20}));
    std::vector<std::optional<std::string>> heard;
    // The export is called without the chat. No time is advanced before the check, so the answer
    // must come during the call, and exactly once.
    ChatDetailBoard_iPhone::getVideoPathFromPHAsset_Complete(
        still, [&](const std::optional<std::string>& path, const std::optional<std::string>&) { heard.push_back(path); });
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_EQ(heard[0], std::nullopt);
    EXPECT_TRUE(fs::is_empty(uploads()));
}

TEST_F(ChatScreenMediaPickersTest, EveryPathRefusesEmptyFilesAndFilesAboveTheLimit)
{
    album().addVideoAsset("", "empty.mov");
    album().addVideoAsset(std::string(4096, 'v'), "large.mov");
    // The empty video is tried before the limit is lowered, so it is refused for being empty and
    // not for its size.
    pick({0});
    advance(500);
    EXPECT_EQ(tip(), "Unsupported file type");
    EXPECT_FALSE(fs::exists(uploads() / "empty.mov")) << "an empty export is of no use";

    // 4096 bytes are well above a limit of 0.001M. The tip prints two decimals, which is why the
    // expected text says 0.00M.
    LoginModel::sharedInstance()->loginInfo()->setAttach_size_limit(0.001);
    const std::string tooLarge = "Maximum size of sending files is 0.00M";
    pick({1});
    advance(500);
    EXPECT_EQ(tip(), tooLarge);
    // The same text is expected from each path, so the tip is dismissed between them. Otherwise
    // the one left over from the previous path would satisfy the next check.
    chat->dismissTips();
    chat->didFinishRecordingToOutputFilePath((uploads() / "large.mov").string());
    EXPECT_EQ(tip(), tooLarge);
    chat->dismissTips();
    oskit::NotificationCenter::defaultCenter().post(JPImagePainterView::kSendNotification, picture(0x00AA00, {640, 480}));
    advance(500);
    EXPECT_EQ(tip(), tooLarge) << "a picture too";
    chat->dismissTips();
    auto documents = openDocumentPicker();
    ASSERT_NE(documents, nullptr);
    documents->pickDocumentAtURL(fileURL(cloudFile("big.pdf", std::string(4096, 'p'))));
    EXPECT_EQ(tip(), tooLarge);
    EXPECT_TRUE(sentItems().empty());
}

TEST_F(ChatScreenMediaPickersTest, ACloudDocumentIsCopiedUnderANameOfItsOwnAndSent)
{
    auto& login = *LoginModel::sharedInstance();
    // With this flag the watermark view exists, as the check below confirms. Without a view, its
    // going and coming back with the picker could not be observed.
    login.loginInfo()->setCFlag(0x200);
    login.showWaterMarkView();
    ASSERT_NE(login.wmView(), nullptr);
    auto documents = openDocumentPicker();
    ASSERT_NE(documents, nullptr);
    EXPECT_EQ(documents->documentTypes(), (std::vector<std::string>{"public.item"}));
    EXPECT_EQ(documents->mode(), oskit::ui::UIDocumentPickerMode::importMode);
    EXPECT_EQ(documents->modalPresentationStyle(), oskit::ui::UIModalPresentationStyle::formSheet);
    EXPECT_EQ(login.wmView(), nullptr) << "the watermark is down while the picker shows";
    documents->cancel();
    EXPECT_NE(login.wmView(), nullptr);

    // Three picks of one name within a millisecond.
    const auto source = cloudFile("Quarterly report.pdf", "");
    // The address carries the space as %20 while the copy is expected with a real space, so the
    // name must be decoded before it is used.
    const std::string url = "file://" + source.parent_path().string() + "/Quarterly%20report.pdf";
    // The source is rewritten before each pick: rounds 0 and 1 send "quarter 0" and "quarter 1",
    // and round 2 sends "quarter 2" and then "quarter 3". That makes four rows, and the number in
    // each file equals its row's index.
    for (int i = 0; i < 3; ++i) {
        documents = openDocumentPicker();
        ASSERT_NE(documents, nullptr);
        std::ofstream(source, std::ios::binary | std::ios::trunc) << "quarter " << i;
        if (i == 2) {
            // The second pick again, in the same millisecond as the third.
            chat->documentPicker_didPickDocumentAtURL(*documents, url);
            std::ofstream(source, std::ios::binary | std::ios::trunc) << "quarter " << i + 1;
        }
        // In the last round no time is advanced between the direct call and this one, so both
        // copies get the same stamp and need the "_1" to differ.
        documents->pickDocumentAtURL(url);
    }
    advance(500);
    const auto items = sentItems();
    ASSERT_EQ(items.size(), 4u);
    std::vector<std::string> names;
    for (size_t i = 0; i < items.size(); ++i) {
        EXPECT_EQ(items[i]->type(), XJAttach::TYPE_FILE());
        EXPECT_EQ(fileOf(items[i]).parent_path(), downloads());
        EXPECT_TRUE(contentOf(fileOf(items[i])) == "quarter " + std::to_string(i)) << "every copy keeps its own bytes";
        names.push_back(fileOf(items[i]).filename().string());
    }
    EXPECT_EQ(names[0], "Quarterly report.pdf");
    EXPECT_TRUE(stampedCopyName(names[1])) << names[1];
    EXPECT_TRUE(stampedCopyName(names[2])) << names[2];
    EXPECT_NE(names[1], names[2]);
    EXPECT_EQ(names[3], fs::path(names[2]).stem().string() + "_1.pdf") << "a second copy within one millisecond";
}

TEST_F(ChatScreenMediaPickersTest, HostileCloudAddressesNeverLeaveTheDownloadFolder)
{
    const auto real = cloudFile("evil.pdf", "payload");
    // The folder has to exist for addresses that go through "sub/.." to resolve at all.
    fs::create_directories(real.parent_path() / "sub");
    const auto empty = cloudFile("empty.txt", "");
    // %2F decodes to a slash, so the first address means sub/../evil.pdf, which is the real file.
    // It is sent, but its copy must lie directly in the download folder. The refused cases are
    // folders, an empty file, a missing file and an address that is not a file's.
    struct Case {
        std::string url;
        const char* tip;  // none: sent
    } cases[] = {
        {"file://" + real.parent_path().string() + "/sub%2F..%2Fevil.pdf", nullptr},
        {"file://" + real.parent_path().string() + "/sub/..%2F..%2F" + real.parent_path().filename().string() + "%2Fevil.pdf", nullptr},
        {fileURL(real.parent_path() / "sub"), "Unsupported file type"},
        {"file://" + real.parent_path().string() + "/sub/%2E%2E", "Unsupported file type"},
        {fileURL(empty), "Unsupported file type"},
        {fileURL(real.parent_path() / "missing.pdf"), "Operation failed No such file or directory"},
        {"https://example.com/evil.pdf", "Unsupported file type"},
    };
    for (const auto& c : cases) {
        // Rows of earlier cases stay in the chat, so each case is judged by the change in the
        // count.
        const auto before = sentItems().size();
        auto documents = openDocumentPicker();
        ASSERT_NE(documents, nullptr);
        documents->pickDocumentAtURL(c.url);
        advance(500);
        const auto items = sentItems();
        if (!c.tip) {
            ASSERT_EQ(items.size(), before + 1) << c.url;
            EXPECT_EQ(fileOf(items.back()).parent_path(), downloads()) << c.url;
            EXPECT_TRUE(contentOf(fileOf(items.back())) == "payload") << c.url;
            continue;
        }
        EXPECT_EQ(items.size(), before) << c.url;
        EXPECT_EQ(tip(), c.tip) << c.url;
        chat->dismissTips();
    }
    for (const auto& entry : fs::directory_iterator(downloads())) {
        EXPECT_GT(fs::file_size(entry.path()), 0u) << "no empty copy is left: " << entry.path();
    }
    // Looks one level above the download folder, where a name that kept its ".." would have put
    // the copy.
    EXPECT_FALSE(fs::exists(downloads().parent_path() / "evil.pdf"));
}

TEST_F(ChatScreenMediaPickersTest, TheDoodleAndTheShortVideoBoardSendIntoTheChat)
{
    oskit::NotificationCenter::defaultCenter().post(JPImagePainterView::kSendNotification,
                                                    picture(0x00AA00, {200, 100}));
    // The same notification with something other than a picture must be ignored, so the two posts
    // give a single row.
    oskit::NotificationCenter::defaultCenter().post(JPImagePainterView::kSendNotification, std::string("not a picture"));
    advance(500);
    auto items = sentItems();
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0]->type(), XJAttach::TYPE_SCREENSHOT());

    pressGridItem(4);
    advance(500);
    auto recorder = presented<VideoRecordBoard_iPhone>();
    ASSERT_NE(recorder, nullptr);
    EXPECT_TRUE(root->hidden);
    // No recording runs here, so the test writes the take itself and reports its path as the
    // recorder would.
    const auto take = uploads() / "take.mp4";
    std::ofstream(take, std::ios::binary) << "a recorded take";
    chat->didFinishRecordingToOutputFilePath(take.string());
    items = sentItems();
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[1]->type(), XJAttach::TYPE_VIDEO());
    // A take that already lies in the upload folder is sent from there under its own path, not
    // copied.
    EXPECT_EQ(fileOf(items[1]), take);
}

}  // namespace
