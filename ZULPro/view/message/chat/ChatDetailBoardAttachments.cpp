// The chat screen sending pictures, videos and files: pictures of the camera, the photo library
// and the doodle screen written as JPEGs of their own in the upload folder, videos of the
// short-video board or exported from the library, files of the app's file board and copies of
// cloud documents, each through the upload queue. Every path refuses a file that is empty or a
// folder, and one above the account's size limit; every file written here has a name no other
// upload has, so an upload still running keeps its source.

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "IMSDK/model/XJAttach.h"
#include "IMSDK/model/XJLoginInfo.h"
#include "ZULPro/common/AppRootBoard.h"
#include "ZULPro/common/ArchiveManager.h"
#include "ZULPro/common/LoginModel.h"
#include "ZULPro/common/ZODUtility.h"
#include "ZULPro/view/Collection/XJDocumentPickerViewController.h"
#include "ZULPro/view/SandBox/SandBoxBoard_iPhone.h"
#include "ZULPro/view/message/attach/AttachFileName.h"
#include "ZULPro/view/message/chat/ChatDetailBoard_iPhone.h"
#include "ZULPro/view/message/chat/model/ChatCellFrame.h"
#include "ZULPro/view/message/chat/model/Message.h"
#include "ZULPro/view/message/input/DetailChatToolView.h"
#include "ZULPro/view/message/media/HandwritingPhotoGridController.h"
#include "ZULPro/view/message/media/VideoRecordBoard_iPhone.h"
#include "oskit/board/BoardStack.h"
#include "oskit/device/PhotoPickerController.h"
#include "oskit/foundation/Clock.h"
#include "oskit/foundation/FileManager.h"
#include "oskit/foundation/Localization.h"
#include "oskit/foundation/MainQueue.h"
#include "oskit/ui/UIAlertController.h"
#include "oskit/ui/UIAlertView.h"
#include "oskit/ui/UIImage.h"
#include "oskit/ui/UIImagePickerController.h"
#include "oskit/ui/UINavigationBar.h"
#include "oskit/ui/UIScreen.h"

using oskit::L;

namespace fs = std::filesystem;
using oskit::device::PHAsset;
using oskit::device::PhotoAlbum;

namespace {

constexpr std::int64_t kResignAfterBoardMs = 500;

// The lowest bit of msg_ace forbids sending files: 1 and 3 refuse, 0 and 2 allow. Without login
// info nothing is refused here.
bool filesRefused()
{
    const auto info = LoginModel::sharedInstance()->loginInfo();
    return info && (info->msg_ace() & 0x1) != 0;
}

// Zero means no limit, which is also the answer without login info, since refusalOfFile applies a
// limit just when it is above zero.
double sizeLimitMegabytes()
{
    const auto info = LoginModel::sharedInstance()->loginInfo();
    return info ? info->attach_size_limit() : 0;
}

// Whole kilobytes, in megabytes.
double megabytesOf(std::uintmax_t bytes) { return static_cast<double>(bytes >> 10) / 1024.0; }

// Judges by the file name alone, without opening the file. Anything that isn't an image by name
// goes as a plain file, so a video sent by this route is not marked as one.
std::int32_t attachTypeOf(const std::string& path)
{
    return ZODUtility::imageFile(fs::path(path).filename().string()) ? XJAttach::TYPE_SCREENSHOT() : XJAttach::TYPE_FILE();
}

// Ends the search for a free name, so a folder full of taken names cannot keep it running without
// end.
constexpr int kMaxNameAttempts = 10000;
constexpr std::size_t kMaxPickedAssets = 9;
constexpr const char* kUnnamedLibraryVideo = "tempAssetVideo.mov";
constexpr const char* kFileURLScheme = "file://";

// Reserves the path itself when nothing is there yet, else the first free
// "<stem>_<n><extension>", by creating an empty file there: two uploads never share a source
// file, even while a write into one is still under way. None when the folder cannot take it.
std::optional<fs::path> reserveFreePath(const fs::path& wanted)
{
    // With "a.jpg" taken, "a_1.jpg" is tried and then "a_2.jpg". The number goes before the last
    // extension, so "a.tar.gz" becomes "a.tar_1.gz".
    for (int n = 0; n < kMaxNameAttempts; ++n) {
        const fs::path candidate = n == 0 ? wanted
                                          : wanted.parent_path() / (wanted.stem().string() + "_" + std::to_string(n) +
                                                                    wanted.extension().string());
        // O_CREAT with O_EXCL makes the test and the creation one step. Asking first whether the
        // file exists would leave a gap in which another upload could take the name.
        const int fd = ::open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        if (fd >= 0) {
            ::close(fd);
            return candidate;
        }
        // A taken name is the one error that another number can cure; a missing folder or a lack
        // of permission would fail for each candidate. The document picker's answer reads errno
        // after this, so keep calls that may change it out of the way.
        if (errno != EEXIST) return std::nullopt;
    }
    return std::nullopt;
}

std::string localTimeStamp()
{
    // Goes down to the millisecond. Names made within the same millisecond are equal, and
    // reserveFreePath then tells them apart.
    return ZODUtility::stringFromDate_formart(oskit::Clock::current()->wallSeconds(), "yyyyMMddHHmmssSSS");
}

// Shows or hides the root board's status bar, for the full-screen camera and recorder.
void setStatusBarHidden(bool hidden)
{
    if (auto root = AppRootBoard::shared()) root->setIsStatusBarHide(hidden);
}

// The app's blue bar with white buttons on the pickers' navigation bars.
void styleBar(oskit::ui::UINavigationBar& bar, bool opaque)
{
    const auto blue = oskit::ui::UIColor::colorWithDisplayP3Red_green_blue_alpha(27 / 255.0, 106 / 255.0, 205 / 255.0, 1);
    bar.setBackgroundImage(oskit::ui::UIImage::imageWithColor(blue, {oskit::ui::UIScreen::mainScreen().bounds().size.width, 64}));
    bar.setTintColor(oskit::ui::UIColor::whiteColor());
    bar.setBarTintColor(std::nullopt);
    bar.setShadowImage(nullptr);
    bar.setBarStyle(oskit::ui::UIBarStyle::black);
    if (opaque) bar.setTranslucent(false);
}

std::shared_ptr<oskit::device::PhotoPickerController> makePhotoPicker(
    std::weak_ptr<oskit::device::PhotoPickerControllerDelegate> delegate)
{
    auto picker = oskit::device::PhotoPickerController::initWithMaxImagesCount(kMaxPickedAssets,
                                                                                HandwritingPhotoGridController::makeGrid);
    picker->setPickerDelegate(std::move(delegate));
    // In the photo library's terms, media type 1 is an image and 2 a video; audio is left out.
    picker->setAssetsFetchPredicate("mediaType == 1 || mediaType == 2 ");
    // Camera roll, photo stream, recently added, favourites, panoramas, slow motion, time-lapse,
    // bursts, hidden, generic smart albums, then the user's, synced and imported albums.
    picker->setAssetCollectionSubtypes({209, 100, 206, 203, 201, 208, 204, 207, 205, 200, 2, 5, 3, 4, 6});
    if (picker->navigationBar()) styleBar(*picker->navigationBar(), false);
    return picker;
}

// The local path a document picker's file address names; none for any other address.
std::optional<fs::path> localPathOfFileURL(const std::string& url)
{
    if (url.rfind(kFileURLScheme, 0) != 0) return std::nullopt;
    const std::string path = AttachFileName::percentDecoded(std::string_view(url).substr(std::string(kFileURLScheme).size()));
    if (path.empty() || path.front() != '/') return std::nullopt;
    return fs::path(path);
}

// Where a cloud document's copy goes: the download folder under the document's name, with the
// local time before the extension when that name is taken, reserved so no other copy takes it.
std::optional<fs::path> reserveCopyPath(const std::string& name)
{
    const fs::path folder = ArchiveManager::sharedManager()->absoluteFilePath();
    std::error_code error;
    fs::create_directories(folder, error);
    fs::path wanted = folder / name;
    // This check just chooses a readable name, with the time added when needed. If another copy
    // takes the name in the meantime, reserveFreePath still finds a free one.
    if (fs::exists(wanted, error)) {
        wanted = folder / (wanted.stem().string() + "_" + localTimeStamp() + wanted.extension().string());
    }
    return reserveFreePath(wanted);
}

}  // namespace

// Answers with the text to show the user, or with nothing when the file may be sent. A symbolic
// link is judged by the file it points to.
std::optional<std::string> ChatDetailBoard_iPhone::refusalOfFile(const std::string& path)
{
    std::error_code error;
    const auto status = fs::status(path, error);
    // On failure file_size returns the largest number, not zero, so the error code has to be
    // looked at again after it.
    if (error || !fs::is_regular_file(status) || fs::file_size(path, error) == 0 || error) {
        return L("Unsupported file type");
    }
    const double limit = sizeLimitMegabytes();
    // Parts of a kilobyte are dropped before comparing. With a limit of 1, a file of 1,049,599
    // bytes counts as 1024 KB and passes, while one byte more makes 1025 KB and is refused.
    if (limit > 0 && megabytesOf(fs::file_size(path, error)) > limit) {
        char text[64];
        std::snprintf(text, sizeof text, "%.02lfM", limit);
        return L("Maximum size of sending files is ") + text;
    }
    return std::nullopt;
}

// Opens the app's file board in select mode and sends the chosen path through sendLocalFile. The
// permission is checked before the board is built, so a user without it sees just the message.
void ChatDetailBoard_iPhone::showSandboxBoard()
{
    if (filesRefused()) {
        presentFailureTips(L("You have no permission to send files"));
        return;
    }
    auto board = oskit::board::Board::board<SandBoxBoard_iPhone>();
    board->setIsSelectMode(true);
    auto self = weakSelf();
    board->setSureBlock([self](const std::string& path) {
        if (auto chat = self.lock()) chat->sendLocalFile(path);
    });
    if (auto* boards = stack()) boards->pushBoard_animated(board, true);
    // The input gives up the focus half a second after the push has started. The screen may be
    // closed by then, so it is held weakly.
    oskit::MainQueue::asyncAfter(kResignAfterBoardMs, [self] {
        if (auto chat = self.lock(); chat && chat->mChatToolView_) chat->mChatToolView_->resignFirstResponder();
    });
}

// Sends a file where it lies. A refused file stays on disk, because it belongs to the user's own
// files and is not a copy made for this upload.
void ChatDetailBoard_iPhone::sendLocalFile(const std::string& path)
{
    if (const auto refusal = refusalOfFile(path)) {
        presentFailureTips(*refusal);
        return;
    }
    queueUpload(path, attachTypeOf(path));
    reloadTableToBottom();
}

// Like sendLocalFile, but for a copy made for sending, which refuseUnsendableCopy may delete when
// it can't be used.
void ChatDetailBoard_iPhone::sendAttachMessage(const std::string& path)
{
    if (refuseUnsendableCopy(path)) return;
    queueUpload(path, attachTypeOf(path));
    reloadTableToBottom();
}

// True means the copy was refused and the user has been told, so the caller just stops. The two
// kinds of refusal are told apart by their text, so the wording compared here must stay the same
// as in refusalOfFile.
bool ChatDetailBoard_iPhone::refuseUnsendableCopy(const std::string& path)
{
    const auto refusal = refusalOfFile(path);
    if (!refusal) return false;
    presentFailureTips(*refusal);
    // An empty copy or a folder is of no use; a copy above the limit stays for the user.
    if (*refusal == L("Unsupported file type")) {
        std::error_code error;
        // remove_all also takes a folder with its contents, and a path that doesn't exist is no
        // error for it.
        fs::remove_all(path, error);
    }
    return true;
}

// Writes the picture as a JPEG and returns its path, or an empty string if any step fails. It
// turns the picture upright, reserves a name with an empty file, writes the data beside it and
// moves the result onto the reserved name.
std::string ChatDetailBoard_iPhone::writeUploadPicture(const std::shared_ptr<oskit::ui::UIImage>& picture)
{
    if (!picture) return {};
    const auto upright = ZODUtility::fixOrientation(picture);
    std::error_code error;
    const fs::path folder = ArchiveManager::sharedManager()->absoluteDocPath();
    fs::create_directories(folder, error);
    const auto reserved = reserveFreePath(folder / (L("Picture") + "_" + localTimeStamp() + ".jpg"));
    if (!reserved) return {};
    const fs::path path = *reserved;
    // Half quality on a scale from 0 to 1. If turning the picture upright gave nothing, the
    // picture is encoded as it came.
    const auto bytes = oskit::ui::UIImageJPEGRepresentation(upright ? *upright : *picture, 0.5);
    // The data goes to a second file, so the final name holds either the empty placeholder or the
    // whole picture, never a part of it.
    const fs::path partial = path.string() + ".part";
    {
        // The stream lives in a block of its own so that it is flushed and closed before the
        // rename.
        std::ofstream out(partial, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        if (!out) {
            // Both files go, the partial one and the placeholder, so a failed write does not keep
            // the name taken.
            fs::remove(partial, error);
            fs::remove(path, error);
            return {};
        }
    }
    // The rename replaces the empty placeholder.
    fs::rename(partial, path, error);
    if (!error) return path.string();
    fs::remove(path, error);
    return {};
}

// The common end for pictures from the camera, the library and the doodle screen. A picture that
// could not be written is dropped without a message; one that is refused has been reported
// already.
void ChatDetailBoard_iPhone::uploadImage(const std::shared_ptr<oskit::ui::UIImage>& picture)
{
    const std::string path = writeUploadPicture(picture);
    if (path.empty() || refuseUnsendableCopy(path)) return;
    followUpload(queueUpload(path, XJAttach::TYPE_SCREENSHOT()));
    reloadTableToBottom();
}

// Takes finished videos, both from the recorder and from the library export. The path is treated
// as a copy made for sending, so an empty video is deleted.
void ChatDetailBoard_iPhone::didFinishRecordingToOutputFilePath(const std::string& path)
{
    if (refuseUnsendableCopy(path)) return;
    followUpload(queueUpload(path, XJAttach::TYPE_VIDEO()));
    reloadTableToBottom();
}

// Lets the new row follow its upload. The last row has to hold this very record, compared by
// pointer; if the list ends with another row, nothing is registered.
void ChatDetailBoard_iPhone::followUpload(const std::shared_ptr<XJMessage>& record)
{
    if (!record || allMessagesFrame_.empty()) return;
    const auto& row = allMessagesFrame_.back();
    if (row->message() && row->message()->msg() == record) row->registUploadNotification();
}

void ChatDetailBoard_iPhone::showCameraViewController()
{
    if (filesRefused()) {
        presentFailureTips(L("You have no permission to send files"));
        return;
    }
    using oskit::ui::UIImagePickerController;
    using oskit::ui::UIImagePickerControllerSourceType;
    // Without a camera the request ends silently.
    if (!UIImagePickerController::isSourceTypeAvailable(UIImagePickerControllerSourceType::camera)) return;
    auto picker = std::make_shared<UIImagePickerController>();
    picker->setPickerDelegate(std::static_pointer_cast<ChatDetailBoard_iPhone>(shared_from_this()));
    picker->setSourceType(UIImagePickerControllerSourceType::camera);
    if (picker->navigationBar()) styleBar(*picker->navigationBar(), true);
    // The status bar is hidden once the camera is up. Both answers of the picker, a picture or a
    // cancel, bring it back.
    presentViewController_animated_completion(picker, true, [] { setStatusBarHidden(true); });
    if (mChatToolView_) mChatToolView_->resignFirstResponder();
}

void ChatDetailBoard_iPhone::imagePickerController_didFinishPickingMediaWithInfo(
    oskit::ui::UIImagePickerController& picker, const oskit::ui::UIImagePickerMediaInfo& info)
{
    setStatusBarHidden(false);
    // The source and the picture are read before the dismissal, since the completion runs later
    // and must not depend on the picker still being there.
    const bool fromCamera = picker.sourceType() == oskit::ui::UIImagePickerControllerSourceType::camera;
    auto picture = info.originalImage;
    auto self = weakSelf();
    picker.dismissViewControllerAnimated_completion(true, [self, picture, fromCamera] {
        auto chat = self.lock();
        if (!chat || !picture) return;
        if (fromCamera) {
            // A camera shot is also saved to the system album. That runs apart from the upload,
            // and its failure leads to an alert but does not stop the sending.
            PhotoAlbum::shared().UIImageWriteToSavedPhotosAlbum(picture, [self, picture](const oskit::ui::NSError* error) {
                if (auto board = self.lock()) board->image_didFinishSavingWithError_contextInfo(picture, error);
            });
        }
        chat->uploadImage(picture);
    });
}

void ChatDetailBoard_iPhone::imagePickerControllerDidCancel(oskit::ui::UIImagePickerController& picker)
{
    setStatusBarHidden(false);
    picker.dismissViewControllerAnimated_completion(true);
}

void ChatDetailBoard_iPhone::image_didFinishSavingWithError_contextInfo(const std::shared_ptr<oskit::ui::UIImage>&,
                                                                        const oskit::ui::NSError* error)
{
    // A successful save is silent.
    if (!error) return;
    std::make_shared<oskit::ui::UIAlertView>(std::nullopt, L("Failed to save to system album"),
                                             std::weak_ptr<oskit::ui::UIAlertViewDelegate>(), L("OK"),
                                             std::vector<std::string>())
        ->show();
}

void ChatDetailBoard_iPhone::showPhotoLibraryViewController()
{
    if (filesRefused()) {
        presentFailureTips(L("You have no permission to send files"));
        return;
    }
    auto self = weakSelf();
    // The answer comes on a thread of the library; whatever it is, the picker is shown.
    PhotoAlbum::shared().requestAuthorization([self](oskit::device::PHAuthorizationStatus) {
        // The handler moves to the main queue because it presents a screen, and the chat is not
        // locked until it runs there.
        oskit::MainQueue::async([self] {
            auto chat = self.lock();
            if (!chat) return;
            chat->presentViewController_animated_completion(makePhotoPicker(chat), true);
        });
    });
    if (mChatToolView_) mChatToolView_->resignFirstResponder();
}

// Allows a further pick while fewer than nine are chosen: with 8 selected the ninth is accepted,
// with 9 the next is refused and an alert appears over the picker.
bool ChatDetailBoard_iPhone::assetsPickerController_shouldSelectAsset(oskit::device::PhotoPickerController& picker,
                                                                      const PHAsset&)
{
    if (picker.selectedAssets().size() < kMaxPickedAssets) return true;
    std::string message = L("Please select not more than %ld images");
    // The number is put in by hand for "%ld", so the translated text is never used as a format
    // string. A translation without the mark is shown unchanged.
    if (const auto at = message.find("%ld"); at != std::string::npos) {
        message.replace(at, 3, std::to_string(kMaxPickedAssets));
    }
    using oskit::ui::UIAlertAction;
    auto alert = oskit::ui::UIAlertController::alertControllerWithTitle_message_preferredStyle(
        L("Prompt"), message, oskit::ui::UIAlertControllerStyle::alert);
    alert->addAction(UIAlertAction::actionWithTitle_style_handler(L("OK"), oskit::ui::UIAlertActionStyle::defaultStyle));
    picker.presentViewController_animated_completion(alert, true);
    return false;
}

// Closes the picker and asks for each asset separately. Videos are exported to a file and pictures
// are fetched as images. Each is sent when its own result arrives, so the order of the messages
// need not be the order of picking.
void ChatDetailBoard_iPhone::assetsPickerController_didFinishPickingAssets(oskit::device::PhotoPickerController& picker,
                                                                           const std::vector<PHAsset>& assets)
{
    picker.dismissViewControllerAnimated_completion(true);
    auto self = weakSelf();
    for (const auto& asset : assets) {
        if (asset.mediaType == oskit::device::PHAssetMediaType::video) {
            getVideoPathFromPHAsset_Complete(asset, [self](const std::optional<std::string>& path, const auto&) {
                if (!path) return;
                // The export may answer on another thread, and sending changes the rows on screen,
                // so the path is copied and taken to the main queue.
                oskit::MainQueue::async([self, path = *path] {
                    if (auto chat = self.lock()) chat->didFinishRecordingToOutputFilePath(path);
                });
            });
            continue;
        }
        oskit::device::PHImageRequestOptions options;
        options.resizeMode = oskit::device::PHImageRequestOptionsResizeMode::fast;
        // Asks for the full picture and not a quick, coarse one, because whatever reaches the
        // handler is uploaded.
        options.deliveryMode = oskit::device::PHImageRequestOptionsDeliveryMode::highQualityFormat;
        // Lets the library fetch a picture that is stored in the cloud and not on the device.
        options.networkAccessAllowed = true;
        PhotoAlbum::shared().requestImageForAsset_targetSize_contentMode_options_resultHandler(
            asset, {static_cast<double>(asset.pixelWidth), static_cast<double>(asset.pixelHeight)},
            oskit::device::PHImageContentMode::aspectFill, options, [self](std::shared_ptr<oskit::ui::UIImage> picture) {
                // No picture: the request was cancelled or failed, and that one is skipped.
                auto chat = self.lock();
                if (chat && picture) chat->uploadImage(picture);
            });
    }
}

// Exports the video of an asset into the upload folder and answers with its path and file name, or
// with two empty values on failure. The answer can come before this method returns, when there is
// nothing to export, or later from the library's handler.
void ChatDetailBoard_iPhone::getVideoPathFromPHAsset_Complete(const PHAsset& asset, VideoExportCompletion completion)
{
    auto& library = PhotoAlbum::shared();
    std::optional<oskit::device::PHAssetResource> video;
    for (const auto& resource : library.assetResourcesForAsset(asset)) {
        // The moving part of a live photo counts as well as an ordinary video. There is no early
        // exit, so the last match is used.
        if (resource.type == oskit::device::PHAssetResourceType::pairedVideo ||
            resource.type == oskit::device::PHAssetResourceType::video) {
            video = resource;
        }
    }
    const bool exportable = asset.mediaType == oskit::device::PHAssetMediaType::video ||
                            asset.mediaSubtypes == oskit::device::PHAssetMediaSubtypePhotoLive;
    std::string name = oskit::FileManager::plainName(video ? video->originalFilename.value_or("") : "");
    // An asset without a usable file name still needs one to be stored under; repeated exports
    // then get numbers from reserveFreePath.
    if (name.empty()) name = kUnnamedLibraryVideo;
    std::error_code error;
    const fs::path folder = ArchiveManager::sharedManager()->absoluteDocPath();
    fs::create_directories(folder, error);
    // A name is reserved when there is something to export; otherwise an empty file would stay
    // behind.
    const auto path = video && exportable ? reserveFreePath(folder / name) : std::nullopt;
    if (!path) {
        completion(std::nullopt, std::nullopt);
        return;
    }
    // The library writes beside the reserved name and the result takes it once it is whole.
    const fs::path partial = path->string() + ".part";
    // Removes what an interrupted export may have left under this name, so the write begins with
    // no file there.
    fs::remove(partial, error);
    library.writeDataForAssetResource_toFile_options_completionHandler(
        *video, partial.string(), [completion = std::move(completion), path = *path, partial](const oskit::ui::NSError* failure) {
            std::error_code renameError;
            if (!failure) fs::rename(partial, path, renameError);
            // A failed write and a failed rename end the same way: both files are removed, which
            // frees the reserved name, and the caller hears of the failure.
            if (failure || renameError) {
                fs::remove(partial, renameError);
                fs::remove(path, renameError);
                completion(std::nullopt, std::nullopt);
                return;
            }
            completion(path.string(), path.filename().string());
        });
}

void ChatDetailBoard_iPhone::showShortVideoBoard()
{
    auto board = oskit::board::Board::board<VideoRecordBoard_iPhone>();
    // The recorder hands its finished file to didFinishRecordingToOutputFilePath through this
    // delegate.
    board->setDelegate(std::static_pointer_cast<ChatDetailBoard_iPhone>(shared_from_this()));
    board->setModalPresentationStyle(oskit::ui::UIModalPresentationStyle::fullScreen);
    presentViewController_animated_completion(board, true, [] { setStatusBarHidden(true); });
    if (mChatToolView_) mChatToolView_->resignFirstResponder();
}

void ChatDetailBoard_iPhone::sendFinalHandWritingImage(const oskit::Notification& note)
{
    // A notification that carries something else, or a null picture, is ignored.
    if (const auto* picture = std::any_cast<std::shared_ptr<oskit::ui::UIImage>>(&note.object); picture && *picture) {
        uploadImage(*picture);
    }
}

// Shows the system's document picker for items of any type. The watermark is hidden while the
// picker is up, and both of its answers, a document or a cancel, show it again.
void ChatDetailBoard_iPhone::showFileFromICloudDrive()
{
    if (filesRefused()) {
        presentFailureTips(L("You have no permission to send files"));
        return;
    }
    auto picker = XJDocumentPickerViewController::initWithDocumentTypes_inMode({"public.item"},
                                                                              oskit::ui::UIDocumentPickerMode::importMode);
    picker->setDelegate(std::static_pointer_cast<ChatDetailBoard_iPhone>(shared_from_this()));
    picker->setModalPresentationStyle(oskit::ui::UIModalPresentationStyle::formSheet);
    presentViewController_animated_completion(picker, true, [] { LoginModel::sharedInstance()->hideWaterMarkView(); });
}

void ChatDetailBoard_iPhone::documentPickerWasCancelled(oskit::ui::UIDocumentPickerViewController&)
{
    LoginModel::sharedInstance()->showWaterMarkView();
}

// Checks the picked document, copies it into the download folder and sends the copy. The watermark
// returns first, so it is back on every way out, including the failures below.
void ChatDetailBoard_iPhone::documentPicker_didPickDocumentAtURL(oskit::ui::UIDocumentPickerViewController&,
                                                                 const std::string& url)
{
    LoginModel::sharedInstance()->showWaterMarkView();
    // The name is the sender's side of the address: only its last step names the copy.
    const auto name = AttachFileName::baseName(url);
    const auto source = localPathOfFileURL(url);
    std::error_code error;
    // canonical follows links and fails for a path that doesn't exist, so a vanished document is
    // reported with the system's reason. An address that names no local file skips this and is
    // refused below as unsupported.
    const fs::path resolved = source ? fs::canonical(*source, error) : fs::path();
    if (source && error) {
        presentFailureTips(L("Operation failed") + " " + error.message());
        return;
    }
    // The error code comes last because the two checks before it report their failures through it.
    if (!source || !name || !fs::is_regular_file(resolved, error) || fs::file_size(resolved, error) == 0 || error) {
        presentFailureTips(L("Unsupported file type"));
        return;
    }
    const auto destination = reserveCopyPath(*name);
    if (!destination) {
        presentFailureTips(L("Operation failed") + " " + std::strerror(errno));
        return;
    }
    // overwrite_existing is needed because reserving the name has already put an empty file there;
    // without it the copy would fail.
    fs::copy_file(resolved, *destination, fs::copy_options::overwrite_existing, error);
    if (error) {
        // A second error code keeps the reason of the failed copy for the message below, and the
        // reserved file is removed with it.
        std::error_code ignored;
        fs::remove(*destination, ignored);
        presentFailureTips(L("Operation failed") + " " + error.message());
        return;
    }
    sendAttachMessage(destination->string());
}
