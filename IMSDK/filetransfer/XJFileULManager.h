#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "IMSDK/filetransfer/UploadStopFlag.h"
#include "IMSDK/filetransfer/XIAttachMessenger.h"
#include "IMSDK/filetransfer/XIFileULDListener.h"
#include "IMSDK/filetransfer/XJUploadPace.h"

class XJAttach;
class XJFileUpload;
class XJMemberItem;
class XJMessage;
class XJTransferStopFlag;

namespace oskit {
class OperationQueue;
}

// The messaging layer's upload queue: a picked file becomes a stored message with its
// attachment, and the file is uploaded on a worker thread, at most three at once, before the
// message goes out. It relays each upload's progress, failure and success to the caller's
// listener, on the upload's thread and never while it holds its own lock.
class XJFileULManager : public UploadStopFlag,
                        public XIFileULDListener,
                        public std::enable_shared_from_this<XJFileULManager> {
public:
    static constexpr int MAX_CONCURRENT_UPLOADS = 3;
    // How long the process's exit waits for stopped uploads to end.
    static constexpr std::chrono::seconds EXIT_WAIT{3};

    static std::string TAG() { return "XJFileULManager"; }
    static XJFileULManager& getInstance();

    // The facade that makes, stores and sends the messages; until one is set nothing is queued.
    void setMessenger(std::weak_ptr<XIAttachMessenger> messenger);

    // The stored message carrying the file, for an XJUser or an XJGroup; none for another
    // recipient or a path without a readable file. Offline the message is stored send-failed and
    // nothing is uploaded. Main queue.
    std::shared_ptr<XJMessage> addUploadFile_andPath_andType_withListner(const std::shared_ptr<XJMemberItem>& recipient,
                                                                         const std::optional<std::string>& path,
                                                                         int64_t type,
                                                                         std::shared_ptr<XIFileULDListener> listener);
    // Queues a failed attachment (state 4 or 2) again; false for any other state.
    bool reUploadAttach_withListner(const std::shared_ptr<XJAttach>& attach,
                                    std::shared_ptr<XIFileULDListener> listener);
    void stopUpload(const std::shared_ptr<XJAttach>& attach);
    // Stops every upload asked for so far, queued or running, and forgets their listeners; the
    // stop holds for them even when new uploads are asked for right after.
    void stopAll();
    // Stops every upload as stopAll does, cuts the links of the running ones, and waits up to
    // the bound for their workers to end; answers whether they all did. It runs at exit, before
    // the exit handlers registered earlier (the crypto library's clean-up among them) free what a
    // worker still uses.
    bool stopAllAndWait(std::chrono::milliseconds bound);
    bool checkFlag() const override { return isStop_; }

    uint64_t fileDataLength() const { return pace_->fileDataLength(); }
    void setFileDataLength(uint64_t bytes) { pace_->setFileDataLength(bytes); }

    void startThread(const std::shared_ptr<XJAttach>& attach);
    void runStart(const std::shared_ptr<XJAttach>& attach, const std::shared_ptr<XJTransferStopFlag>& flag);

    void onUploading_andPercent(const std::shared_ptr<XJAttach>& attach, int32_t percent) override;
    void onUploadFailed_withError(const std::shared_ptr<XJAttach>& attach, int64_t error) override;
    void onUploadOk(const std::shared_ptr<XJAttach>& attach) override;

    // The attachments queued or uploading, in the order they were handed in.
    std::vector<std::shared_ptr<XJAttach>> attachList() const;

private:
    XJFileULManager();
    static void stopAtExit();

    void enqueue(const std::shared_ptr<XJAttach>& attach, std::shared_ptr<XIFileULDListener> listener);
    std::shared_ptr<XIFileULDListener> listenerOf(const std::shared_ptr<XJAttach>& attach);
    // The attachment's listener, after forgetting the attachment.
    std::shared_ptr<XIFileULDListener> forget(const std::shared_ptr<XJAttach>& attach);

    mutable std::mutex lock_;
    std::vector<std::shared_ptr<XJAttach>> attachList_;
    std::map<std::string, std::shared_ptr<XJFileUpload>> ULMap_;
    std::map<std::string, std::shared_ptr<XIFileULDListener>> listenerMap_;
    std::unique_ptr<oskit::OperationQueue> queue_;
    std::weak_ptr<XIAttachMessenger> messenger_;

    std::atomic<bool> isStop_{false};
    std::shared_ptr<std::atomic<uint64_t>> stops_;
    std::shared_ptr<XJUploadPace> pace_;
};
