/*
 * Waits in two stages, each by turning the main run loop until a condition holds or its time is
 * up. First the observer set up by the constructor looks up each announced message in the store
 * and fills textCame_ and file_. Once both are there, the file is downloaded under a
 * DownloadWatch, whose outcome ends the second wait. Messages count from construction on, even
 * before read() is called.
 */
#include "ZULPro/app/TextAndFileReader.h"

#include <cstdio>

#include "IMSDK/databases/XJDataHelper.h"
#include "IMSDK/filetransfer/XIFileDldListener.h"
#include "IMSDK/filetransfer/XJFileDLManager.h"
#include "IMSDK/model/XJAttach.h"
#include "IMSDK/model/XJNormalMsg.h"
#include "IMSDK/model/XJUser.h"
#include "IMSDK/service/XJActions.h"
#include "IMSDK/utilites/XJUtil.h"
#include "ZULPro/app/TerminalText.h"
#include "ZULPro/app/TransferProgress.h"
#include "oskit/foundation/MainQueue.h"
#include "oskit/foundation/RunLoop.h"
#include "oskit/foundation/TextCase.h"

namespace {

// The sender starts once this side listens; a loaded machine can make that slow.
constexpr auto messagesBound = std::chrono::seconds(60);
constexpr auto downloadBound = std::chrono::seconds(60);

}  // namespace

// Hears the download on its worker thread: progress is printed there, the outcome is handed to
// the main thread.
class TextAndFileReader::DownloadWatch : public XIFileDldListener, public std::enable_shared_from_this<DownloadWatch> {
public:
    // Called off the main thread; TransferProgress has its own lock, so this needs no hop to the
    // main thread.
    void onDownloading_andPercent(const std::shared_ptr<XJAttach>&, double percent) override { progress_.report(percent); }
    void onDownloadFailed_andError(const std::shared_ptr<XJAttach>&, int64_t error) override {
        // Holding a strong reference keeps the watch alive until the main thread has run this,
        // even when download() has already given up waiting and dropped its own. The fields are
        // written and read on the main thread, so they need no lock.
        oskit::MainQueue::async([self = shared_from_this(), error] { self->failed_ = error; });
    }
    void onDownloadOk(const std::shared_ptr<XJAttach>& attach) override {
        // The path is taken from the attachment here, on the worker thread; the main thread gets a
        // copy. A missing path becomes an empty one, which still ends the wait.
        oskit::MainQueue::async([self = shared_from_this(), path = attach->getRealPath().value_or("")] { self->path_ = path; });
    }

    bool ended() const { return path_ || failed_; }
    const std::optional<std::string>& path() const { return path_; }
    const std::optional<int64_t>& failed() const { return failed_; }

private:
    TransferProgress progress_{"download"};
    std::optional<std::string> path_;
    std::optional<int64_t> failed_;
};

// senderName_ is built from the member senderID_, as the parameter is moved from by then. This
// relies on senderID_ being declared first in the class.
TextAndFileReader::TextAndFileReader(std::string senderID, std::string sentMd5)
    : senderID_(std::move(senderID)), senderName_(TerminalText::shown(senderID_)), sentMd5_(std::move(sentMd5)) {
    if (const auto sender = XJDataHelper::getUserByID(senderID_)) {
        senderName_ = TerminalText::shown(sender->name().value_or(senderID_));
    }
    // The observer captures this, which is why the destructor must remove it and the class cannot
    // be copied.
    observation_ = oskit::NotificationCenter::defaultCenter().addObserver(
        XJActions::ACTION_MSG_RECEIVED(), [this](const oskit::Notification& notification) {
            if (const auto* msg = std::any_cast<std::shared_ptr<XJNormalMsg>>(&notification.object)) {
                onReceived((*msg)->id().value_or(""));
            }
        });
}

TextAndFileReader::~TextAndFileReader() {
    oskit::NotificationCenter::defaultCenter().removeObserver(observation_);
}

void TextAndFileReader::onReceived(const std::string& msgID) {
    // What the store holds, parsed: the text shown, and the file's row.
    const auto stored = XJDataHelper::getNormalMsgByID(msgID);
    // Messages from other users, and ids the store has no row for, are passed over.
    if (!stored || !oskit::TextCase::equalsIgnoringAsciiCase(stored->fromID().value_or(""), senderID_)) return;
    for (const auto& attach : XJDataHelper::getAttachs(msgID)) {
        if (attach->type() == XJAttach::TYPE_FILE() && attach->id()) {
            std::printf("received a file from %s: %s, %llu bytes\n", senderName_.c_str(),
                        TerminalText::shown(attach->name().value_or("")).c_str(),
                        static_cast<unsigned long long>(attach->size()));
            // A later file from the sender replaces an earlier one until read() stops waiting. The
            // return keeps a file message from counting as the text too.
            file_ = attach;
            return;
        }
    }
    std::printf("received a text from %s: \"%s\"\n", senderName_.c_str(),
                TerminalText::shown(stored->content().value_or("")).c_str());
    textCame_ = true;
}

bool TextAndFileReader::read() {
    std::printf("%s%s\n", LISTENING, senderName_.c_str());
    // A store found damaged keeps nothing that comes: no use waiting.
    const bool ended = oskit::RunLoop::main().runUntil(
        [this] { return (textCame_ && file_) || XJDataHelper::isDamaged(); }, messagesBound);
    if (!textCame_ || !file_) {
        // With the text or the file lacking, a wait that ended on its condition can only have
        // ended on the damaged store; otherwise the time ran out, and the text is named first if
        // both are lacking.
        std::printf("%s\n", ended ? "stopped waiting: the store cannot keep what comes"
                             : textCame_ ? "no file came"
                                         : "no text came");
        return false;
    }
    return download(file_);
}

bool TextAndFileReader::download(const std::shared_ptr<XJAttach>& attach) {
    std::printf("downloading %s\n", TerminalText::shown(attach->name().value_or("")).c_str());
    auto watch = std::make_shared<DownloadWatch>();
    XJFileDLManager::getInstance().addDownloadFile_andListener(attach, watch);
    oskit::RunLoop::main().runUntil([&] { return watch->ended(); }, downloadBound);
    if (!watch->path()) {
        if (watch->failed()) {
            std::printf("download failed: error %lld\n", static_cast<long long>(*watch->failed()));
        } else {
            std::printf("download not done in time\n");
        }
        return false;
    }
    const std::string md5 = XJUtil::getFileMD5AtPath(*watch->path());
    // Hex digits may be upper or lower case on either side, so case is ignored.
    const bool same = oskit::TextCase::equalsIgnoringAsciiCase(md5, sentMd5_);
    std::printf("file downloaded to %s, MD5 %s: %s\n", TerminalText::shown(*watch->path()).c_str(), md5.c_str(),
                same ? "the same as the file sent" : ("not that of the file sent, " + sentMd5_).c_str());
    return same;
}
