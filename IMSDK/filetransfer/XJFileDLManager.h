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

#include "IMSDK/filetransfer/DownloadStopFlag.h"
#include "IMSDK/filetransfer/XIFileDldListener.h"

class XJAttach;
class XJFileDownload;
class XJTransferStopFlag;

namespace oskit {
class OperationQueue;
}

// The app-wide download queue: at most three attachments are fetched at once, each download's
// progress, success and failure go to every listener registered for its attachment, and a
// screen can stop a download. Listeners are called outside the queue's lock.
class XJFileDLManager : public XIFileDldListener,
                        public DownloadStopFlag,
                        public std::enable_shared_from_this<XJFileDLManager> {
public:
    static constexpr int MAX_CONCURRENT_DOWNLOADS = 3;
    // How long the process's exit waits for stopped downloads to end.
    static constexpr std::chrono::seconds EXIT_WAIT{3};

    static std::string TAG() { return "XJFileDLManager"; }
    static XJFileDLManager& getInstance();

    // An attachment without a path lands in the user's download folder under the base of its
    // name, which can never lead out of that folder. A second call for an attachment already
    // queued only adds the listener.
    void addDownloadFile_andListener(const std::shared_ptr<XJAttach>& attach,
                                     const std::shared_ptr<XIFileDldListener>& listener);
    void addListener_andListener(const std::string& attachID, const std::shared_ptr<XIFileDldListener>& listener);
    void removeListener_andListener(const std::string& attachID, const std::shared_ptr<XIFileDldListener>& listener);
    void stopDownload(const std::shared_ptr<XJAttach>& attach);
    // Stops every download asked for so far and forgets them; holds for those even when new
    // downloads are asked for right after.
    void stopAll();
    // Stops every download as stopAll does and waits up to the bound for their workers to end;
    // answers whether they all did. It runs at exit, before the exit handlers registered earlier
    // (the crypto library's clean-up among them) free what a worker still uses.
    bool stopAllAndWait(std::chrono::milliseconds bound);
    bool checkFlag() const override { return isStop_; }

    void onDownloading_andPercent(const std::shared_ptr<XJAttach>& attach, double percent) override;
    void onDownloadFailed_andError(const std::shared_ptr<XJAttach>& attach, int64_t error) override;
    void onDownloadOk(const std::shared_ptr<XJAttach>& attach) override;

    // "<Documents>/<user name>/voice", ".../picture", ".../file"; nothing is created.
    static std::string getVoicePath();
    static std::string getPicPath();
    static std::string getFilePath();

    // Where an attachment without a path is put: the base of its name in the user's download
    // folder (made when missing), a name that is no plain file name replaced by the id.
    static std::string defaultTargetOf(const XJAttach& attach);

    // The attachments queued or downloading, in the order added.
    std::vector<std::shared_ptr<XJAttach>> attachList() const;

private:
    XJFileDLManager();
    static void stopAtExit();

    void runDownload(const std::shared_ptr<XJAttach>& attach, const std::shared_ptr<XJTransferStopFlag>& flag);
    std::vector<std::shared_ptr<XIFileDldListener>> listenersOf(const std::string& attachID) const;
    // The attachment's listeners, after forgetting the attachment.
    std::vector<std::shared_ptr<XIFileDldListener>> forget(const std::shared_ptr<XJAttach>& attach);
    static std::string userFolder(const std::string& name);

    mutable std::mutex lock_;
    std::vector<std::shared_ptr<XJAttach>> attachList_;
    std::map<std::string, std::shared_ptr<XJFileDownload>> DLMap_;
    std::map<std::string, std::vector<std::shared_ptr<XIFileDldListener>>> listenerMap_;
    std::unique_ptr<oskit::OperationQueue> queue_;

    std::atomic<bool> isStop_{false};
    std::shared_ptr<std::atomic<uint64_t>> stops_;
};
