#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "IMSDK/filetransfer/DownloadStopFlag.h"
#include "IMSDK/filetransfer/XIFileDldListener.h"
#include "IMSDK/network/XICmdResponseListener.h"

class XJAttach;
class XJDownloadTarget;
class XJFileInfo;
class XJSocketExManager;

// One download of an attachment over a file-server connection of its own: the file's facts,
// then its blocks written at their offsets into a temporary, then the confirmation. A block
// counts only when it lies inside the file and reached the disk, and the file is done only when
// its MD5 is the one the server gave; only then does it get its name (XJDownloadTarget), or a
// folder's archive its folder. Runs on a worker thread and blocks it; the blocks arrive on the
// main queue, the reports of the outcome come from the worker.
class XJFileDownload : public XICmdResponseListener, public std::enable_shared_from_this<XJFileDownload> {
public:
    static std::string TAG() { return "XJFileDownload"; }

    static constexpr int64_t ERR_CONNECT_FAILED() { return -1; }
    static constexpr int64_t ERR_FILE_NOT_EXIST() { return -2; }
    static constexpr int64_t ERR_DLD_EXCEPTION() { return -3; }
    static constexpr int64_t ERR_NETWORK_ERROR() { return -4; }

    static std::shared_ptr<XJFileDownload> initWithAttach(std::shared_ptr<XJAttach> attach);

    void setDldListener(std::weak_ptr<XIFileDldListener> listener) { listener_ = std::move(listener); }
    void setStopFlag(std::shared_ptr<DownloadStopFlag> flag) { flag_ = std::move(flag); }

    // The whole download; returns when it has ended.
    void startDownlad();
    // Ends the download; one stopped before its data ends without a report.
    void stopDownload();
    bool isExit() const { return isExit_; }
    void setIsExit(bool exit) { isExit_ = exit; }
    // Whether success or failure was reported.
    bool hasReported() const { return reported_; }

    bool onResponse(const std::shared_ptr<XJResponse>& reply) override;

    // The server's facts of the file, or none without a FINFO reply in time.
    static std::shared_ptr<XJFileInfo> checkFileFromServer_usingSocketManager(const std::optional<std::string>& fileID,
                                                                             XJSocketExManager& network);
    // -1 when a file with that MD5 already lies at the attachment's path, else 0; creates nothing.
    static int64_t checkLocalFile_withAttach(const std::optional<std::string>& md5, XJAttach& attach);
    static void checkFolder(const std::string& path) {}

    const std::shared_ptr<XJAttach>& attach() const { return attach_; }

private:
    explicit XJFileDownload(std::shared_ptr<XJAttach> attach);

    void startGetData();
    // Gives the whole, checked file its place and reports the outcome.
    void settle(XJDownloadTarget& target);
    void sendFOK();
    // Ends the data phase with a failure; answers true, the end of the wait.
    bool failDataPhase(const std::string& why);
    bool finishFile();
    bool isStopped() const;
    void postDownloadFailedNotify(int64_t code);
    void postDownloadOkNotify();
    void postDownloadProgressNotify(double percent);
    std::shared_ptr<XIFileDldListener> listener() const { return listener_.lock(); }

    std::shared_ptr<XJAttach> attach_;
    std::shared_ptr<DownloadStopFlag> flag_;
    std::shared_ptr<XJFileInfo> fileInfo_;
    std::shared_ptr<XJSocketExManager> network_;
    std::weak_ptr<XIFileDldListener> listener_;
    std::atomic<bool> isFOK_{false};
    std::atomic<bool> isExit_{false};
    std::atomic<bool> reported_{false};
};
