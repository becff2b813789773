/*
 * Sends a message and then turns the main run loop until its outcome is known. Two observers, in
 * place from construction to destruction, collect the ids of messages the server took and of those
 * that failed; awaitSent() looks for its id in these sets. A text is saved and sent by its id
 * here, while a file is handed to the upload manager, which returns the message to wait for. An
 * UploadWatch adds a third way for the wait to end, a failed upload.
 */
#include "ZULPro/app/TextAndFileSender.h"

#include <atomic>
#include <cstdio>
#include <filesystem>

#include "IMSDK/filetransfer/XIFileULDListener.h"
#include "IMSDK/filetransfer/XJFileULManager.h"
#include "IMSDK/model/XJAttach.h"
#include "IMSDK/model/XJMessage.h"
#include "IMSDK/model/XJNormalMsg.h"
#include "IMSDK/model/XJUser.h"
#include "IMSDK/service/XJActions.h"
#include "IMSDK/service/XJIM.h"
#include "ZULPro/app/TerminalText.h"
#include "ZULPro/app/TransferProgress.h"
#include "oskit/foundation/MainQueue.h"
#include "oskit/foundation/RunLoop.h"

namespace {

constexpr auto sendBound = std::chrono::seconds(20);
// The upload paces its packets; a few hundred KiB take well under a second, a loaded machine more.
constexpr auto uploadBound = std::chrono::seconds(60);

}  // namespace

// Hears the upload on its worker thread: progress is printed there, the outcome on the main
// thread.
class TextAndFileSender::UploadWatch : public XIFileULDListener, public std::enable_shared_from_this<UploadWatch> {
public:
    void onUploading_andPercent(const std::shared_ptr<XJAttach>&, int32_t percent) override { progress_.report(percent); }
    void onUploadFailed_withError(const std::shared_ptr<XJAttach>&, int64_t error) override {
        // The strong reference lets this run after sendFile() has timed out and let go of the
        // watch. Setting the flag on the main thread, where awaitSent() reads it, spares a lock.
        oskit::MainQueue::async([self = shared_from_this(), error] {
            std::printf("upload failed: error %lld\n", static_cast<long long>(error));
            self->failed_ = true;
        });
    }
    void onUploadOk(const std::shared_ptr<XJAttach>&) override {
        // Sets no flag, since an uploaded file is half the work: sendFile() goes on waiting until
        // the message that carries it is reported sent.
        oskit::MainQueue::async([] { std::printf("file uploaded\n"); });
    }

    bool failed() const { return failed_; }

private:
    TransferProgress progress_{"upload"};
    bool failed_ = false;
};

TextAndFileSender::TextAndFileSender(std::shared_ptr<XJUser> receiver) : receiver_(std::move(receiver)) {
    auto& center = oskit::NotificationCenter::defaultCenter();
    // Ids are recorded whether or not anyone waits for them yet, so an answer that comes before
    // awaitSent() starts is not lost. The two notifications carry different objects: this one the
    // id itself, the failed one the message.
    sentObservation_ = center.addObserver(XJActions::ACTION_MSG_SENDOK(), [this](const oskit::Notification& notification) {
        if (const auto* id = std::any_cast<std::string>(&notification.object)) sent_.insert(*id);
    });
    refusedObservation_ =
        center.addObserver(XJActions::ACTION_MSG_SENDFAILED(), [this](const oskit::Notification& notification) {
            if (const auto* msg = std::any_cast<std::shared_ptr<XJMessage>>(&notification.object)) {
                refused_.insert((*msg)->id().value_or(""));
            }
        });
}

TextAndFileSender::~TextAndFileSender() {
    auto& center = oskit::NotificationCenter::defaultCenter();
    center.removeObserver(sentObservation_);
    center.removeObserver(refusedObservation_);
}

// A refusal, a failed upload and a timeout all end in false; the caller cannot tell them apart
// from the result. The id's presence in sent_ decides, so a message reported both refused and sent
// counts as sent.
bool TextAndFileSender::awaitSent(const std::string& msgID, const std::function<bool()>& failed,
                                  std::chrono::milliseconds bound) {
    oskit::RunLoop::main().runUntil([&] { return sent_.count(msgID) > 0 || refused_.count(msgID) > 0 || failed(); },
                                    bound);
    return sent_.count(msgID) > 0;
}

bool TextAndFileSender::sendText(const std::string& text) {
    XJIM& im = XJIM::getInstance();
    const auto message = im.createNormalMsg_withUser(text, receiver_);
    if (!message) return false;
    const std::string id = message->id().value_or("");
    std::printf("sending a text to %s: \"%s\"\n", TerminalText::shown(receiver_->name().value_or("")).c_str(),
                TerminalText::shown(text).c_str());
    // Must come before the send, which is given just the id and not the message.
    im.saveMessage(message);
    const int64_t result = im.sendNomalMessage(id);
    // An error returned at once skips the wait, which would otherwise last the full 20 seconds. A
    // text has no upload, hence the condition that is never true.
    const bool sent = result == XJIM::NO_ERR() && awaitSent(id, [] { return false; }, sendBound);
    std::printf("%s\n", sent ? "text sent" : "text not sent");
    return sent;
}

bool TextAndFileSender::sendFile(const std::string& path, const std::string& md5) {
    // This overload throws std::filesystem::filesystem_error when the size cannot be read, so the
    // path must name an existing file.
    const auto size = std::filesystem::file_size(path);
    std::printf("sending a file to %s: %s, %ju bytes, MD5 %s\n", TerminalText::shown(receiver_->name().value_or("")).c_str(),
                TerminalText::shown(std::filesystem::path(path).filename().string()).c_str(), static_cast<std::uintmax_t>(size), md5.c_str());
    auto watch = std::make_shared<UploadWatch>();
    const auto message =
        XJFileULManager::getInstance().addUploadFile_andPath_andType_withListner(receiver_, path, XJAttach::TYPE_FILE(), watch);
    if (!message) {
        std::printf("file not sent: it cannot be read or the client is offline\n");
        return false;
    }
    const std::string id = message->id().value_or("");
    // One bound covers both the upload and the server's answer to the message.
    const bool sent = awaitSent(id, [&] { return watch->failed(); }, uploadBound);
    std::printf("%s\n", sent ? "file message sent" : "file message not sent");
    return sent;
}
