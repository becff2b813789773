/*
 * Shows one file with a button that previews it or downloads it first. The file is either a
 * message attachment (attach_), fetched through the download queue, or a file record (fileInfo_),
 * which is a local file or, in web mode, a download over HTTP. The button title only reflects what
 * was found on disk earlier; a tap goes through tapDownload(), which checks the disk again before
 * it decides. Download reports move to the main thread and change the board only if it still lives
 * and shows the same attachment. For accounts that use protected files, a finished download is
 * encrypted, and viewing goes through decryption in memory. An attachment with a complete local
 * copy can also be forwarded, by way of a picker, a confirmation and the upload manager.
 */
#include "ZULPro/view/message/attach/AttachDetailBoard_iPhone.h"

#include "IMSDK/filetransfer/XJFileDLManager.h"
#include "IMSDK/filetransfer/XJFileDownload.h"
#include "IMSDK/filetransfer/XJFileULManager.h"
#include "IMSDK/model/XJAttach.h"
#include "IMSDK/model/XJFileInfo.h"
#include "IMSDK/model/XJLoginInfo.h"
#include "IMSDK/model/XJMessage.h"
#include "IMSDK/model/XJUser.h"
#include "IMSDK/service/XJActions.h"
#include "IMSDK/service/XJIM.h"
#include "ZULPro/common/ArchiveManager.h"
#include "ZULPro/common/LoginModel.h"
#include "ZULPro/common/NSStringFileSize.h"
#include "ZULPro/common/ZODUtility.h"
#include "ZULPro/view/SandBox/SandBoxBoard_iPhone.h"
#include "ZULPro/view/message/attach/AttachFileName.h"
#include "ZULPro/view/message/attach/AttachForwardPicker.h"
#include "ZULPro/view/message/attach/AttachMIMEType.h"
#include "ZULPro/view/message/attach/AttachPreviewController.h"
#include "ZULPro/view/message/attach/FileSourceBoards.h"
#include "ZULPro/view/message/attach/FileTypeIcon.h"
#include "ZULPro/view/message/attach/ProtectedFileCopy.h"
#include "oskit/board/BoardReachability.h"
#include "oskit/board/BoardStack.h"
#include "oskit/board/ForegroundQueue.h"
#include "oskit/foundation/FileManager.h"
#include "oskit/foundation/HexText.h"
#include "oskit/foundation/Localization.h"
#include "oskit/foundation/MainQueue.h"
#include "oskit/foundation/Md5.h"
#include "oskit/foundation/TextCase.h"
#include "oskit/net/HttpClient.h"
#include "oskit/ui/UIAlertView.h"
#include "oskit/ui/UIFont.h"
#include "oskit/ui/UINavigationController.h"

using oskit::L;

using namespace oskit::ui;
using oskit::board::ForegroundQueue;

namespace {

// The shorter delay is for reports of the download queue, the longer one for showing decrypted
// content and for the notice that a message was sent.
constexpr std::int64_t kBoardReportDelayMillis = 2;
constexpr std::int64_t kResultDelayMillis = 20;
// A web download has no answer-time bound of its own beyond this.
constexpr double kWebDownloadTimeoutSeconds = 3600;

// Progress of attachment downloads: one clock for every screen of this kind.
ProgressThrottle& attachmentThrottle()
{
    static ProgressThrottle throttle;
    return throttle;
}

std::shared_ptr<XJLoginInfo> signedInInfo() { return XJIM::getInstance().loginInfo(); }

// Puts the configured server in place of each "[webserver]". The search resumes behind the
// inserted text, so a server text that itself held the placeholder could not cause an endless
// loop. With server "S", "[webserver]/a" becomes "S/a" and the search goes on at index 1. Without
// a configured server the placeholder is simply removed.
std::string replacedWebserver(std::string text)
{
    const std::string placeholder = "[webserver]";
    const std::string server = LoginModel::sharedInstance()->webserver().value_or("");
    for (std::size_t at = text.find(placeholder); at != std::string::npos; at = text.find(placeholder, at + server.size())) {
        text.replace(at, placeholder.size(), server);
    }
    return text;
}

// Compares IDs, not pointers, since a report may carry another object for the same attachment. The
// message ID tells apart two messages with the same file. A null on either side never matches,
// which also covers a board that shows a file record.
bool sameAttachment(const std::shared_ptr<XJAttach>& a, const std::shared_ptr<XJAttach>& b)
{
    return a && b && a->id() == b->id() && a->msgID() == b->msgID();
}

}  // namespace

bool AttachDetailBoard_iPhone::userAcceptFile()
{
    const auto info = signedInInfo();
    return info && info->userAcceptFile() == 1;
}

// Together with usecryptedFile() this splits the accounts whose fileProtect is 1. With
// userAcceptFile 1 the file may be viewed from an encrypted copy; with any other value it can't be
// opened here at all. Both are never true at once, and both are false without login info.
bool AttachDetailBoard_iPhone::fileProtect()
{
    const auto info = signedInInfo();
    return info && info->fileProtect() == 1 && info->userAcceptFile() != 1;
}

bool AttachDetailBoard_iPhone::usecryptedFile()
{
    const auto info = signedInInfo();
    return info && info->fileProtect() == 1 && info->userAcceptFile() == 1;
}

// Stops a web download that is still running. Its callbacks hold the board weakly, so they are
// harmless to the destroyed board.
AttachDetailBoard_iPhone::~AttachDetailBoard_iPhone()
{
    if (downloadOperation_) downloadOperation_->cancel();
}

// Works only while a shared_ptr owns the board, so neither the constructor nor the destructor may
// use it.
std::shared_ptr<AttachDetailBoard_iPhone> AttachDetailBoard_iPhone::self()
{
    return std::static_pointer_cast<AttachDetailBoard_iPhone>(shared_from_this());
}

void AttachDetailBoard_iPhone::onCreateViews()
{
    view()->setBackgroundColor(UIColor::colorWithRGBHex(0xF4F5F8));
    showNavigationBarAnimated(false);
    // The views must exist before initView(), which writes to the labels and the button without
    // checking them.
    buildViews();
    initView();
    if (attach_) {
        // The bundle's share picture, or its word where the bundle has none.
        if (auto share = UIImage::imageNamed("icon_share")) {
            showBarButton_image(true, share);
        } else {
            showBarButton_title(true, L("Forward"));
        }
        // Offered only with an attachment, because forward() uses attach_ without a check.
        handleUISignal("UINavigationBar", RIGHT_TOUCHED, [this](UISignal&) { forward(); });
    }
    handleUISignal(staticClassName(), DOWNLOAD, [this](UISignal&) { tapDownload(); });
    handleUISignal(DownLoadProgressCell_iPhone::staticClassName(), DownLoadProgressCell_iPhone::CANCEL,
                   [this](UISignal&) { cancelDownload(); });
}

void AttachDetailBoard_iPhone::onWillAppear()
{
    registNotification();
    showNavigationBarAnimated(false);
}

void AttachDetailBoard_iPhone::onWillDisappear() { unRegistNotification(); }

void AttachDetailBoard_iPhone::buildViews()
{
    const double width = view()->bounds().size.width;
    icon_ = std::make_shared<UIImageView>(CGRectMake((width - 80) / 2, 50, 80, 80));
    icon_->setContentMode(UIViewContentMode::scaleAspectFit);
    // Captures by reference and is used only inside this method; it must not be stored.
    auto centredLabel = [&](double y, double height, double font, std::uint32_t color) {
        auto label = std::make_shared<UILabel>(CGRectMake(20, y, width - 40, height));
        label->setTextAlignment(NSTextAlignment::center);
        label->setFont(UIFont::systemFontOfSize(font));
        label->setTextColor(UIColor::colorWithRGBHex(color));
        label->setNumberOfLines(2);
        label->setAutoresizingMask(UIViewAutoresizingFlexibleWidth);
        view()->addSubview(label);
        return label;
    };
    view()->addSubview(icon_);
    fileName_ = centredLabel(145, 44, 16, 0x222222);
    fileName_->setExpectsTruncation(true);
    fileSize_ = centredLabel(192, 20, 13, 0x8E8E93);
    tip_ = centredLabel(222, 40, 13, 0x8E8E93);
    download_ = UIButton::buttonWithType(UIButtonType::custom);
    download_->setFrame(CGRectMake(40, 280, width - 80, 44));
    download_->setBackgroundColor(UIColor::colorWithRGBHex(0x1B6ACD));
    download_->setTitleColor_forState(UIColor::whiteColor(), UIControlStateNormal);
    download_->layer().cornerRadius = 4;
    // The board owns the button and the button keeps this closure, so a strong pointer here would
    // form a cycle and the board would never be freed.
    std::weak_ptr<AttachDetailBoard_iPhone> weak = self();
    download_->addTarget_action_forControlEvents(
        [weak](UIControl& sender) {
            // Sent in the board's name, so that the handler registered for this class in
            // onCreateViews() receives it.
            if (auto board = weak.lock()) sender.sendUISignalOnBehalfOf(*board, DOWNLOAD);
        },
        UIControlEventTouchUpInside);
    view()->addSubview(download_);
    downLoadBar_ = oskit::board::BoardCell::cell<DownLoadProgressCell_iPhone>(CGRectMake(20, 340, width - 40, 44));
    downLoadBar_->setHidden(true);
    view()->addSubview(downLoadBar_);
}

std::string AttachDetailBoard_iPhone::downloadTitle() const
{
    return download_ ? download_->titleForState(UIControlStateNormal).value_or("") : std::string();
}

void AttachDetailBoard_iPhone::setDownloadTitle(const std::string& title)
{
    download_->setTitle_forState(title, UIControlStateNormal);
}

// Fills the views for the file, then lets the protection rules override the result. The order
// matters: showAttachment() judges only the plain copy and may offer a download although an
// encrypted copy can be viewed.
void AttachDetailBoard_iPhone::initView()
{
    if (attach_) {
        showAttachment();
    } else if (fileInfo_) {
        showFileRecord();
    }
    downLoadBar_->setHidden(true);
    if (fileProtect()) {
        // Hiding the button closes the way to both download and preview on this board.
        download_->setHidden(true);
        tip_->setText(L("Please go to pc to view the file"));
    } else if (attach_ && usecryptedFile() && fileExistsAt()) {
        setDownloadTitle(L("Click to view"));
        tip_->setText("");
    }
}

// Picks the button title from the state of the plain copy: view it, fetch it again after it was
// lost, or fetch it for the first time.
void AttachDetailBoard_iPhone::showAttachment()
{
    const std::string name = attach_->name().value_or("");
    fileName_->setText(name);
    fileSize_->setText(NSStringFileSize::sizeText(attach_->size()));
    setTitleString(name);
    icon_->setImage(attach_->type() == XJAttach::TYPE_FOLDER() ? FileTypeIcon::folderIcon()
                                                               : FileTypeIcon::iconForName(name));
    const std::string copy = attach_->getRealPath().value_or("");
    // A copy counts only when the record has a path and the file has exactly the recorded size.
    // With a recorded size of 2048, a partial copy of 1024 bytes fails, and so does a missing
    // file, which has no size at all. A folder is accepted without a size check.
    const bool usable = !attach_->path().value_or("").empty() &&
                        (oskit::FileManager::isFolder(copy) || oskit::FileManager::fileSize(copy) == attach_->size());
    if (usable) {
        setDownloadTitle(L("Click to view"));
        tip_->setText("");
    } else if (attach_->status() == 1) {
        // Status 1 says the file was downloaded, yet no usable copy was found. The record is reset
        // so that the next tap fetches it again.
        tip_->setText(L("The file may have been deleted, please re-download it."));
        forgetLocalCopy();
    } else {
        setDownloadTitle(L("Download") + "(" + NSStringFileSize::sizeText(attach_->size()) + ")");
        tip_->setText(L("No preview available for this file, please download and view it."));
    }
}

void AttachDetailBoard_iPhone::showFileRecord()
{
    fileName_->setText(fileInfo_->fileName);
    setTitleString(fileInfo_->fileName);
    icon_->setImage(FileTypeIcon::iconForName(fileInfo_->fileName));
    if (!fileInfo_->thumb_pic.empty()) {
        // The thumbnail replaces the type icon once it has been fetched.
        std::weak_ptr<UIImageView> icon = icon_;
        oskit::HttpRequest request;
        request.url = replacedWebserver(fileInfo_->thumb_pic);
        oskit::HttpClient::shared().send(request, [icon](const oskit::HttpResponse& response) {
            // On an error or a status other than 200, the type icon simply stays.
            if (response.error || response.statusCode != 200) return;
            const UIImage::Bytes bytes(response.body.begin(), response.body.end());
            auto picture = UIImage::imageWithData(bytes);
            // The answer may come after the board is gone; the weak pointer then yields nothing.
            if (auto view = icon.lock(); view && picture) view->setImage(picture);
        });
    }
    // The meaning of filePath depends on the mode: a path on this device here, but the download
    // address in web mode, where the local copy lies at webCopyPath().
    if (!isWebMode_) {
        fileSize_->setText(NSStringFileSize::sizeText(oskit::FileManager::fileSize(fileInfo_->filePath).value_or(0)));
        setDownloadTitle(L("Click to view"));
        return;
    }
    fileSize_->setText(NSStringFileSize::sizeText(fileInfo_->fileSize));
    setDownloadTitle(L("Download"));
    // Checked first, so that without a copy the title stays "Download" and no digest is computed.
    if (!oskit::FileManager::exists(webCopyPath())) return;
    if (webCopyMatches()) {
        setDownloadTitle(L("Click to view"));
    } else if (groupCopyUsable()) {
        fileSize_->setText(NSStringFileSize::sizeText(oskit::FileManager::fileSize(webCopyPath()).value_or(0)));
        setDownloadTitle(L("Click to view"));
    }
}

// Needs fileInfo_. The download target and the later checks both use this path, so they agree on
// where the copy is.
std::string AttachDetailBoard_iPhone::webCopyPath() const
{
    return ArchiveManager::sharedManager()->absoluteFilePath() + "/" + AttachFileName::webCopyName(*fileInfo_);
}

// Reads the whole copy to compute its digest on each call. Letter case is ignored, so "AB12"
// matches "ab12". A record without a digest or a copy that can't be read does not match.
bool AttachDetailBoard_iPhone::webCopyMatches() const
{
    if (fileInfo_->md5.empty()) return false;
    const auto digest = oskit::Md5::ofFile(webCopyPath());
    return digest && oskit::HexText::lowercase(*digest) == oskit::TextCase::asciiLowercase(fileInfo_->md5);
}

// Stops applying once this board has downloaded the file: the computed digest is then stored in
// the record, and webCopyMatches() decides from there on.
bool AttachDetailBoard_iPhone::groupCopyUsable() const
{
    // A group file comes without a digest: its copy is taken when it has the size the list gave.
    return isGroupResource_ && fileInfo_->md5.empty() &&
           oskit::FileManager::fileSize(webCopyPath()) == fileInfo_->fileSize;
}

// The encrypted copy comes first, because openAttachment() knows only the plain path and would
// otherwise start a new download.
void AttachDetailBoard_iPhone::tapDownload()
{
    if (attach_ && usecryptedFile() && fileExistsAt()) {
        decryptedFileAt();
    } else if (fileInfo_) {
        openFileRecord();
    } else if (attach_) {
        openAttachment();
    }
}

void AttachDetailBoard_iPhone::openFileRecord()
{
    if (!isWebMode_) {
        previewTheDoc(fileInfo_->filePath);
        return;
    }
    // The copy is checked again at the tap, since it may have changed or vanished after the title
    // was set.
    if (webCopyMatches() || groupCopyUsable()) {
        previewTheDoc(webCopyPath());
        return;
    }
    downloadFromWeb();
}

// Opens the plain copy if it passes the same test as in showAttachment(), otherwise queues a
// download. The progress and the result come back through the three listener methods.
void AttachDetailBoard_iPhone::openAttachment()
{
    const std::string copy = attach_->getRealPath().value_or("");
    if (!attach_->path().value_or("").empty()) {
        if (oskit::FileManager::isFolder(copy)) {
            stack()->pushBoard_animated(FileSourceBoards::localFilesBoard(copy), true);
            return;
        }
        if (oskit::FileManager::fileSize(copy) == attach_->size()) {
            previewTheDoc(copy);
            return;
        }
    }
    if (!oskit::board::BoardReachability::shared().isReachable()) {
        presentFailureTips(L("Please check your network"));
        return;
    }
    // The copy failed the checks above, so the record stops pointing to it before the download
    // begins; applyDownloadOk() sets the new path.
    attach_->setPath("");
    XJFileDLManager::getInstance().addDownloadFile_andListener(attach_, std::dynamic_pointer_cast<XIFileDldListener>(self()));
}

void AttachDetailBoard_iPhone::downloadFromWeb()
{
    // The copy is saved under this folder, so the folder has to exist before the transfer starts.
    oskit::FileManager::createFolder(ArchiveManager::sharedManager()->absoluteFilePath());
    downloadFileWithOption_withInferface_savedPath_downloadSuccess_downloadFailure_progress(
        fileInfo_->filePath, webCopyPath(), nullptr, nullptr, nullptr);
}

// Downloads a record's file to savedPath and checks its digest. Each of the three callbacks may be
// empty. They are called even when the board is gone, while the changes to the board need it
// alive. fileInfo_ must be set, because its digest and size are used.
void AttachDetailBoard_iPhone::downloadFileWithOption_withInferface_savedPath_downloadSuccess_downloadFailure_progress(
    const std::string& url, const std::string& savedPath, std::function<void()> success, std::function<void()> failure,
    std::function<void(float, std::int64_t)> progress)
{
    oskit::HttpRequest request;
    request.url = url;
    request.downloadPath = savedPath;
    request.timeoutSeconds = kWebDownloadTimeoutSeconds;
    std::weak_ptr<AttachDetailBoard_iPhone> weak = self();
    // Kept so that cancelDownload() and the destructor can stop the transfer.
    downloadOperation_ = oskit::HttpClient::shared().send(
        request,
        [weak, savedPath, success, failure](const oskit::HttpResponse& response) {
            const bool ok = !response.error && response.statusCode >= 200 && response.statusCode < 300;
            // Reports the finished transfer only: it runs before the digest check below, which can
            // still remove the file.
            if (ok && success) success();
            if (!ok && failure) failure();
            auto board = weak.lock();
            if (!board) return;
            board->downloadOperation_ = nullptr;
            if (!ok) {
                // Whatever a failed transfer left at the path is removed, so later checks don't
                // meet it.
                oskit::FileManager::removeItem(savedPath);
                board->endDownload(L("Re-download"));
                return;
            }
            board->endDownload(L("Click to view"));
            board->tip_->setText("");
            const auto digest = oskit::Md5::ofFile(savedPath);
            // A copy that can't be read gives an empty text, which differs from any digest in the
            // record and is treated as a failed download.
            const std::string got = digest ? oskit::HexText::lowercase(*digest) : std::string();
            auto& expected = board->fileInfo_->md5;
            // The page's digest stands: a copy that differs is no copy of the file.
            if (!expected.empty() && oskit::TextCase::asciiLowercase(expected) != got) {
                oskit::FileManager::removeItem(savedPath);
                board->setDownloadTitle(L("Re-download"));
                board->presentFailureTips(L("Download failed"));
                return;
            }
            // A record without a digest takes over that of the new copy. The next tap then finds a
            // match in webCopyMatches() and opens the file instead of fetching it again.
            if (expected.empty()) expected = got;
        },
        [weak, progress](std::int64_t received, std::int64_t expected) {
            // With an unknown total the fraction stays 0 instead of dividing by zero; 512 of 2048
            // bytes gives 0.25.
            const float fraction = expected > 0 ? static_cast<float>(received) / static_cast<float>(expected) : 0.0f;
            if (progress) progress(fraction, expected);
            auto board = weak.lock();
            // Only the board's own display is throttled; the caller's progress callback above gets
            // each report.
            if (!board || !board->webThrottle_.admit()) return;
            board->showProgress(fraction, board->fileInfo_->fileSize);
        });
}

// Takes a fraction from 0 to 1, not a percentage. Both results are cut, not rounded: 0.375 of 2000
// bytes shows 750 bytes done and a bar of "37%".
void AttachDetailBoard_iPhone::showProgress(double fraction, std::uint64_t total)
{
    downLoadBar_->setHidden(false);
    const auto done = static_cast<std::uint64_t>(fraction * static_cast<double>(total));
    downLoadBar_->status()->setText(L("Downloading...") + "(" + NSStringFileSize::sizeText(done) + "/" + NSStringFileSize::sizeText(total) + ")");
    downLoadBar_->setFillWidth(std::to_string(static_cast<long>(fraction * 100)) + "%");
    downLoadBar_->relayout();
}

void AttachDetailBoard_iPhone::endDownload(const std::string& buttonTitle)
{
    downLoadBar_->setHidden(true);
    setDownloadTitle(buttonTitle);
}

// Stops the transfer by the way it was started: the HTTP operation in web mode, the download queue
// for an attachment. The board returns to "Re-download" at once, without waiting for a report.
void AttachDetailBoard_iPhone::cancelDownload()
{
    if (isWebMode_) {
        if (downloadOperation_) downloadOperation_->cancel();
    } else if (attach_) {
        XJFileDLManager::getInstance().stopDownload(attach_);
    }
    endDownload(L("Re-download"));
}

void AttachDetailBoard_iPhone::onDownloading_andPercent(const std::shared_ptr<XJAttach>& attach, double percent)
{
    std::weak_ptr<AttachDetailBoard_iPhone> weak = self();
    oskit::MainQueue::async([weak, attach, percent] {
        ForegroundQueue::enqueueForegroundAfterDelay(kBoardReportDelayMillis, [weak, attach, percent] {
            auto board = weak.lock();
            // The shared throttle is asked last, so reports about another attachment or for a
            // released board don't reach it.
            if (!board || !sameAttachment(attach, board->attach_) || !attachmentThrottle().admit()) return;
            // The queue reports 0 to 100, while showProgress() expects 0 to 1.
            board->showProgress(percent / 100.0, board->attach_->size());
        });
    });
}

// Failure and success skip the throttle, since losing the final report would leave the progress
// bar standing.
void AttachDetailBoard_iPhone::onDownloadFailed_andError(const std::shared_ptr<XJAttach>& attach, int64_t error)
{
    std::weak_ptr<AttachDetailBoard_iPhone> weak = self();
    oskit::MainQueue::async([weak, attach, error] {
        ForegroundQueue::enqueueForegroundAfterDelay(kBoardReportDelayMillis, [weak, attach, error] {
            auto board = weak.lock();
            if (board && sameAttachment(attach, board->attach_)) board->applyDownloadFailure(error);
        });
    });
}

void AttachDetailBoard_iPhone::onDownloadOk(const std::shared_ptr<XJAttach>& attach)
{
    std::weak_ptr<AttachDetailBoard_iPhone> weak = self();
    oskit::MainQueue::async([weak, attach] {
        ForegroundQueue::enqueueForegroundAfterDelay(kBoardReportDelayMillis, [weak, attach] {
            auto board = weak.lock();
            if (board && sameAttachment(attach, board->attach_)) board->applyDownloadOk(attach);
        });
    });
}

// Resets the button and bar first, then tells the user the reason; an error other than the two
// known codes gets the general text.
void AttachDetailBoard_iPhone::applyDownloadFailure(int64_t error)
{
    endDownload(L("Re-download"));
    if (error == XJFileInfo::FILE_NOT_EXIST()) {
        presentFailureTips(L("File does not exist"));
    } else if (error == XJFileDownload::ERR_NETWORK_ERROR()) {
        presentFailureTips(L("Please check your network"));
    } else {
        presentFailureTips(L("Download failed"));
    }
}

void AttachDetailBoard_iPhone::applyDownloadOk(const std::shared_ptr<XJAttach>& downloaded)
{
    endDownload(L("Click to view"));
    // The report can carry a different object for the same attachment, so the path is copied to
    // the board's own record, which openAttachment() and forward() read.
    attach_->setPath(downloaded->getRealPath().value_or(""));
    tip_->setText("");
    if (usecryptedFile()) cryptedFileAt(downloaded);
}

// Status 0 and an empty path belong together: the status keeps showAttachment() from reporting a
// deleted file again, and the empty path makes openAttachment() go straight to the download.
void AttachDetailBoard_iPhone::forgetLocalCopy()
{
    attach_->setStatus(0);
    attach_->setPath("");
    setDownloadTitle(L("Re-download"));
}

// Derived from the attachment's ID and name alone, so encrypting, looking up and decrypting reach
// the same file without storing its path. A changed name would lead to another path.
std::string AttachDetailBoard_iPhone::cryptedFilePath() const
{
    return ArchiveManager::sharedManager()->absoluteFileCryptPath() + "/" +
           AttachFileName::protectedCopyName(attach_->id().value_or(""), attach_->name().value_or(""));
}

// Tells only that the encrypted copy is there, not that it can be read; damage shows up in
// decryptedFileAt().
bool AttachDetailBoard_iPhone::fileExistsAt() const { return attach_ && oskit::FileManager::exists(cryptedFilePath()); }

// Encrypts the downloaded file to cryptedFilePath(). A folder or a missing file can't be encrypted
// and ends with a notice.
void AttachDetailBoard_iPhone::cryptedFileAt(const std::shared_ptr<XJAttach>& downloaded)
{
    const std::string plain = downloaded->getRealPath().value_or("");
    if (!oskit::FileManager::exists(plain) || oskit::FileManager::isFolder(plain)) {
        presentFailureTips(L("文件格式不支持"));
        return;
    }
    std::weak_ptr<AttachDetailBoard_iPhone> weak = self();
    ProtectedFileCopy::encrypt(plain, cryptedFilePath(), [weak](bool written) {
        auto board = weak.lock();
        // Success needs no step here, because the next tap finds the copy through fileExistsAt().
        if (written || !board) return;
        // The plain copy went with the failed protection: the file has to be fetched again.
        board->forgetLocalCopy();
        board->presentFailureTips(L("Download failed"));
    });
}

void AttachDetailBoard_iPhone::decryptedFileAt()
{
    std::weak_ptr<AttachDetailBoard_iPhone> weak = self();
    ProtectedFileCopy::decrypt(cryptedFilePath(), [weak](std::optional<std::string> plain) {
        auto board = weak.lock();
        if (!board) return;
        // A copy that cannot be deciphered shows nothing of what it held and never will: it goes,
        // and the file is offered for download again.
        if (!plain) {
            // The removal must come along with the reset: while the file exists, tapDownload()
            // would choose it again and never reach the download.
            oskit::FileManager::removeItem(board->cryptedFilePath());
            board->forgetLocalCopy();
            board->presentFailureTips(L("The file is damaged"));
            return;
        }
        board->previewTheDocData(std::move(*plain));
    });
}

void AttachDetailBoard_iPhone::previewTheDoc(const std::string& path)
{
    auto preview = std::make_shared<AttachPreviewController>();
    preview->setUrl(path);
    preview->setTitle(title());
    navigationController()->pushViewController_animated(preview, true);
}

// Shows content from memory, so this board writes no decrypted file. It needs attach_, whose name
// supplies the type.
void AttachDetailBoard_iPhone::previewTheDocData(std::string bytes)
{
    std::weak_ptr<AttachDetailBoard_iPhone> weak = self();
    // The lambda is mutable so that the bytes can be moved on to the preview instead of being
    // copied.
    ForegroundQueue::enqueueForegroundAfterDelay(kResultDelayMillis, [weak, bytes = std::move(bytes)]() mutable {
        auto board = weak.lock();
        if (!board) return;
        auto preview = std::make_shared<AttachPreviewController>();
        preview->setData(std::move(bytes));
        // Bare bytes have no file name to tell their type, so it is derived from the attachment's
        // name.
        preview->setMIMEType(MIMETypeForPathName(board->attach_->name().value_or("")));
        preview->setTitle(board->title());
        board->navigationController()->pushViewController_animated(preview, true);
    });
}

std::string AttachDetailBoard_iPhone::MIMETypeForPathName(const std::string& name)
{
    return AttachMIMEType::forPathName(name);
}

// Checks the permission and the local copy before it opens the picker. Nothing is sent until the
// user confirms the alert.
void AttachDetailBoard_iPhone::forward()
{
    const auto info = signedInInfo();
    // Only the lowest bit blocks sending: a value of 3 is refused, a value of 2 is not.
    if (info && (info->msg_ace() & 1) != 0) {
        presentFailureTips(L("You have no permission to send files"));
        return;
    }
    const std::string copy = attach_->getRealPath().value_or("");
    if (oskit::FileManager::isFolder(copy)) {
        presentFailureTips(L("Folder sharing is not supported yet"));
        return;
    }
    // A missing file counts as 0 bytes. For an attachment with a recorded size of 0 that would
    // pass the size test, so the existence check is needed as well.
    if (attach_->path().value_or("").empty() || oskit::FileManager::fileSize(copy).value_or(0) < attach_->size() ||
        !oskit::FileManager::exists(copy)) {
        presentFailureTips(L("Please download the file then share to others"));
        return;
    }
    std::weak_ptr<AttachDetailBoard_iPhone> weak = self();
    auto picker = AttachForwardPicker::pickerWithSureBlock([weak](const std::vector<std::shared_ptr<XJUser>>& chosen) {
        auto board = weak.lock();
        // Only the first chosen user is used; an empty choice ends the forwarding silently.
        if (board && !chosen.empty() && chosen.front()) board->confirmForwardTo(chosen.front());
    });
    if (picker) stack()->pushBoard_animated(picker, true);
}

void AttachDetailBoard_iPhone::confirmForwardTo(const std::shared_ptr<XJUser>& user)
{
    if (user->ID() == LoginModel::sharedInstance()->userid()) {
        auto alert = std::make_shared<UIAlertView>(std::nullopt, L("You can't chat with yourself"),
                                                   std::weak_ptr<UIAlertViewDelegate>(), L("OK"),
                                                   std::vector<std::string>{});
        alert->show();
        return;
    }
    // The user is remembered here because the alert's answer arrives later, in a callback that
    // carries only the button index.
    tranUser_ = user;
    auto alert = std::make_shared<UIAlertView>(
        L("Prompt"), L("Are you sure to forward this message to ") + user->name().value_or("") + "?",
        std::dynamic_pointer_cast<UIAlertViewDelegate>(self()), L("Cancel"), std::vector<std::string>{L("OK")});
    alert->setTag(FORWARD_ALERT_TAG);
    alert->show();
}

void AttachDetailBoard_iPhone::alertView_clickedButtonAtIndex(UIAlertView& alertView, long buttonIndex)
{
    // Index 0 is Cancel and 1 is OK. The tag sets this alert apart from others that might share
    // the delegate.
    if (alertView.tag() == FORWARD_ALERT_TAG && buttonIndex == 1) sendForward();
}

// Uploads the local copy to the remembered user and hands the new message to the delegate.
// sendMsg_ is kept so that onMsgSendOk() can recognise its confirmation.
void AttachDetailBoard_iPhone::sendForward()
{
    const std::string path = attach_->getRealPath().value_or("");
    const auto type = ZODUtility::imageFile(path) ? XJAttach::TYPE_SCREENSHOT() : XJAttach::TYPE_FILE();
    sendMsg_ = XJFileULManager::getInstance().addUploadFile_andPath_andType_withListner(
        tranUser_, path, type, std::dynamic_pointer_cast<XIFileULDListener>(self()));
    // No message came back from the upload manager, so there is nothing to pass on or to wait for.
    if (!sendMsg_) return;
    if (auto delegate = delegate_.lock()) delegate->addTransMsgToChatBoard_andUserID(sendMsg_, tranUser_->ID().value_or(""));
}

// The notification is not limited to this board's message, so other IDs are ignored. Clearing
// sendMsg_ keeps a repeated notification from showing the notice twice.
void AttachDetailBoard_iPhone::onMsgSendOk(const std::string& messageID)
{
    if (!sendMsg_ || sendMsg_->id() != messageID) return;
    presentSuccessTips(L("Send successfully"));
    sendMsg_ = nullptr;
}

void AttachDetailBoard_iPhone::registNotification()
{
    // Called on each appearance, so the previous registration is dropped first to avoid double
    // reports.
    unRegistNotification();
    std::weak_ptr<AttachDetailBoard_iPhone> weak = self();
    observeNotification(XJActions::ACTION_MSG_SENDOK(), [weak](const oskit::Notification& note) {
        const auto* id = std::any_cast<std::string>(&note.object);
        if (!id) return;
        ForegroundQueue::enqueueForegroundAfterDelay(kResultDelayMillis, [weak, messageID = *id] {
            if (auto board = weak.lock()) board->onMsgSendOk(messageID);
        });
    });
    if (attach_ && attach_->id()) {
        // This is a strong pointer to the board itself and keeps it alive until
        // unRegistNotification() clears it, so each registration must be followed by that call.
        registeredListener_ = std::dynamic_pointer_cast<XIFileDldListener>(self());
        XJFileDLManager::getInstance().addListener_andListener(*attach_->id(), registeredListener_);
    }
}

void AttachDetailBoard_iPhone::unRegistNotification()
{
    unobserveAllNotifications();
    // Needs the same attachment ID as at registration, and the pointer may be cleared only after
    // the listener has been removed with it.
    if (registeredListener_ && attach_ && attach_->id()) {
        XJFileDLManager::getInstance().removeListener_andListener(*attach_->id(), registeredListener_);
    }
    registeredListener_ = nullptr;
}
