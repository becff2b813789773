// The chat screen sending pictures, videos and files: a picture written as a JPEG of its own in
// the upload folder, a recorded video, a file of the app's file board, each through the upload
// queue. A file is refused when it is empty or a folder, and above the account's size limit.

#include <filesystem>
#include <fstream>

#include "IMSDK/model/XJAttach.h"
#include "IMSDK/model/XJLoginInfo.h"
#include "ZULPro/common/ArchiveManager.h"
#include "ZULPro/common/LoginModel.h"
#include "ZULPro/common/ZODUtility.h"
#include "ZULPro/view/SandBox/SandBoxBoard_iPhone.h"
#include "ZULPro/view/message/chat/ChatDetailBoard_iPhone.h"
#include "ZULPro/view/message/chat/model/ChatCellFrame.h"
#include "ZULPro/view/message/chat/model/Message.h"
#include "ZULPro/view/message/input/DetailChatToolView.h"
#include "oskit/board/BoardStack.h"
#include "oskit/foundation/Clock.h"
#include "oskit/foundation/Localization.h"
#include "oskit/foundation/MainQueue.h"
#include "oskit/ui/UIImage.h"

namespace fs = std::filesystem;

namespace {

std::string L(const std::string& key) { return oskit::Localization::localizedString(key); }

constexpr std::int64_t kResignAfterBoardMs = 500;

bool filesRefused()
{
    const auto info = LoginModel::sharedInstance()->loginInfo();
    return info && (info->msg_ace() & 0x1) != 0;
}

double sizeLimitMegabytes()
{
    const auto info = LoginModel::sharedInstance()->loginInfo();
    return info ? info->attach_size_limit() : 0;
}

// Whole kilobytes, in megabytes.
double megabytesOf(std::uintmax_t bytes) { return static_cast<double>(bytes >> 10) / 1024.0; }

std::int32_t attachTypeOf(const std::string& path)
{
    return ZODUtility::imageFile(fs::path(path).filename().string()) ? XJAttach::TYPE_SCREENSHOT() : XJAttach::TYPE_FILE();
}

// The path itself when nothing is there yet, else the first free "<stem>_<n><extension>", so
// that two uploads never share a source file.
fs::path freePath(const fs::path& wanted)
{
    std::error_code error;
    if (!fs::exists(wanted, error)) return wanted;
    for (int n = 1;; ++n) {
        fs::path candidate = wanted.parent_path() / (wanted.stem().string() + "_" + std::to_string(n) + wanted.extension().string());
        if (!fs::exists(candidate, error)) return candidate;
    }
}

}  // namespace

std::optional<std::string> ChatDetailBoard_iPhone::refusalOfFile(const std::string& path)
{
    std::error_code error;
    const auto status = fs::status(path, error);
    if (error || !fs::is_regular_file(status) || fs::file_size(path, error) == 0 || error) {
        return L("Unsupported file type");
    }
    const double limit = sizeLimitMegabytes();
    if (limit > 0 && megabytesOf(fs::file_size(path, error)) > limit) {
        char text[64];
        std::snprintf(text, sizeof text, "%.02lfM", limit);
        return L("Maximum size of sending files is ") + text;
    }
    return std::nullopt;
}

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
    oskit::MainQueue::asyncAfter(kResignAfterBoardMs, [self] {
        if (auto chat = self.lock(); chat && chat->mChatToolView_) chat->mChatToolView_->resignFirstResponder();
    });
}

void ChatDetailBoard_iPhone::sendLocalFile(const std::string& path)
{
    if (const auto refusal = refusalOfFile(path)) {
        presentFailureTips(*refusal);
        return;
    }
    queueUpload(path, attachTypeOf(path));
    reloadTableToBottom();
}

void ChatDetailBoard_iPhone::sendAttachMessage(const std::string& path)
{
    if (const auto refusal = refusalOfFile(path)) {
        presentFailureTips(*refusal);
        // An empty copy or a folder is of no use; a copy above the limit stays for the user.
        if (*refusal == L("Unsupported file type")) {
            std::error_code error;
            fs::remove_all(path, error);
        }
        return;
    }
    queueUpload(path, attachTypeOf(path));
    reloadTableToBottom();
}

std::string ChatDetailBoard_iPhone::writeUploadPicture(const std::shared_ptr<oskit::ui::UIImage>& picture)
{
    if (!picture) return {};
    const auto upright = ZODUtility::fixOrientation(picture);
    std::error_code error;
    const fs::path folder = ArchiveManager::sharedManager()->absoluteDocPath();
    fs::create_directories(folder, error);
    const std::string stamp =
        ZODUtility::stringFromDate_formart(oskit::Clock::current()->wallSeconds(), "yyyyMMddHHmmssSSS");
    const fs::path path = freePath(folder / (L("Picture") + "_" + stamp + ".jpg"));
    const auto bytes = oskit::ui::UIImageJPEGRepresentation(upright ? *upright : *picture, 0.5);
    const fs::path partial = path.string() + ".part";
    {
        std::ofstream out(partial, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        if (!out) return {};
    }
    fs::rename(partial, path, error);
    return error ? std::string() : path.string();
}

void ChatDetailBoard_iPhone::uploadImage(const std::shared_ptr<oskit::ui::UIImage>& picture)
{
    const std::string path = writeUploadPicture(picture);
    if (path.empty()) return;
    followUpload(queueUpload(path, XJAttach::TYPE_SCREENSHOT()));
    reloadTableToBottom();
}

void ChatDetailBoard_iPhone::didFinishRecordingToOutputFilePath(const std::string& path)
{
    followUpload(queueUpload(path, XJAttach::TYPE_VIDEO()));
    reloadTableToBottom();
}

void ChatDetailBoard_iPhone::followUpload(const std::shared_ptr<XJMessage>& record)
{
    if (!record || allMessagesFrame_.empty()) return;
    const auto& row = allMessagesFrame_.back();
    if (row->message() && row->message()->msg() == record) row->registUploadNotification();
}
