/*
 * Queues attachment downloads and passes their progress and outcome on to listeners. Adding an
 * attachment records it and its listener under a key, then queues a job; the worker builds the
 * download, enters it in DLMap_ and runs it to its end. The download reports back to this object,
 * which looks up the listeners under lock_ and calls them once the lock is free. A reported
 * outcome clears the attachment's entries through forget; a download that ends unreported is
 * cleared by runDownload, and stopAll empties everything at once.
 */
#include "IMSDK/filetransfer/XJFileDLManager.h"

#include <algorithm>
#include <cstdlib>

#include "IMSDK/filetransfer/XJDownloadTarget.h"
#include "IMSDK/filetransfer/XJFileDownload.h"
#include "IMSDK/filetransfer/XJTransferKey.h"
#include "IMSDK/filetransfer/XJTransferStopFlag.h"
#include "IMSDK/model/XJAttach.h"
#include "IMSDK/network/XJSignedInUser.h"
#include "oskit/foundation/AppFolders.h"
#include "oskit/foundation/FileManager.h"
#include "oskit/foundation/OperationQueue.h"

namespace {

// The last step of a name from a message, whichever separator its sender used.
std::string baseNameOf(const std::string& name) {
    // Both separators count, whatever the platform: "a\b/c.txt" gives "c.txt". A name that ends in
    // a separator gives an empty text, which defaultTargetOf then has to replace.
    const std::size_t slash = name.find_last_of("/\\");
    return slash == std::string::npos ? name : name.substr(slash + 1);
}

}  // namespace

XJFileDLManager& XJFileDLManager::getInstance() {
    // Never destroyed: a transfer still running at exit holds the queue, and the queue's last
    // owner must not be one of its own workers, which cannot join themselves.
    static const auto* const instance = new std::shared_ptr<XJFileDLManager>(new XJFileDLManager());
    // A static, so the handler is registered once, however many threads make the first call.
    static const bool stopsAtExit = std::atexit(&XJFileDLManager::stopAtExit) == 0;
    (void)stopsAtExit;
    return **instance;
}

void XJFileDLManager::stopAtExit() {
    // The answer is dropped: exit goes on after the bound even when a worker has not ended.
    getInstance().stopAllAndWait(EXIT_WAIT);
}

// This count only rises, whereas isStop_ falls back to false with the next download added.
XJFileDLManager::XJFileDLManager() : stops_(std::make_shared<std::atomic<uint64_t>>(0)) {}

std::string XJFileDLManager::userFolder(const std::string& name) {
    const auto loginInfo = XJSignedInUser::loginInfo();
    // The user name becomes a step of the path, so it goes through plainName first; with nobody
    // signed in, an empty name does.
    const std::string user = oskit::FileManager::plainName(loginInfo ? loginInfo->userName().value_or("") : "");
    return (oskit::AppFolders::documents() / user / name).string();
}

std::string XJFileDLManager::getVoicePath() {
    return userFolder("voice");
}

std::string XJFileDLManager::getPicPath() {
    return userFolder("picture");
}

std::string XJFileDLManager::getFilePath() {
    return userFolder("file");
}

std::string XJFileDLManager::defaultTargetOf(const XJAttach& attach) {
    const auto loginInfo = XJSignedInUser::loginInfo();
    const std::string folder = loginInfo ? loginInfo->downloadPath() : XJLoginInfo().downloadPath();
    // Tried in turn: the base of the name, the id, then the fixed name "download". A name of
    // "../x/photo.jpg" is tried as "photo.jpg". Whether something already lies there does not
    // matter here, since XJDownloadTarget picks a free name when the download settles.
    auto target = oskit::FileManager::childPath(folder, oskit::FileManager::plainName(baseNameOf(attach.name().value_or(""))));
    if (!target) {
        target = oskit::FileManager::childPath(folder, oskit::FileManager::plainName(attach.id().value_or("")));
    }
    return target ? target->string() : folder + "/download";
}

void XJFileDLManager::addDownloadFile_andListener(const std::shared_ptr<XJAttach>& attach,
                                                  const std::shared_ptr<XIFileDldListener>& listener) {
    if (!attach) {
        return;
    }
    if (attach->path().value_or("").empty()) {
        attach->setPath(defaultTargetOf(*attach));
    }
    if (attach->type() == XJAttach::TYPE_FOLDER()) {
        // The server sends a folder as one zip archive, which lands beside the folder's place.
        attach->setPath(*attach->path() + XJDownloadTarget::FOLDER_ARCHIVE_SUFFIX());
    }
    const std::string key = transferKeyOf(attach);
    {
        std::lock_guard guard(lock_);
        auto& listeners = listenerMap_[key];
        if (listener && std::find(listeners.begin(), listeners.end(), listener) == listeners.end()) {
            listeners.push_back(listener);
        }
        // The search and the push_back share one hold of the lock, so two callers with the same
        // key cannot both queue it. Keys are compared, not pointers: another object for the same
        // attachment counts as queued.
        const bool queued = std::any_of(attachList_.begin(), attachList_.end(),
                                        [&](const auto& queuedAttach) { return transferKeyOf(queuedAttach) == key; });
        if (queued) {
            return;  // the listener follows the download already under way
        }
        attachList_.push_back(attach);
    }
    isStop_ = false;
    // Made when the download is asked for, not when a worker picks it up, so that a stopAll during
    // the wait in the queue counts against it.
    auto flag = std::make_shared<XJTransferStopFlag>(stops_);
    std::lock_guard guard(lock_);
    // Built with the first download and kept from then on; stopAllAndWait relies on that when it
    // uses the pointer after letting go of the lock.
    if (!queue_) {
        queue_ = std::make_unique<oskit::OperationQueue>(TAG(), MAX_CONCURRENT_DOWNLOADS);
    }
    queue_->addOperation([self = shared_from_this(), attach, flag] { self->runDownload(attach, flag); });
}

void XJFileDLManager::runDownload(const std::shared_ptr<XJAttach>& attach,
                                  const std::shared_ptr<XJTransferStopFlag>& flag) {
    auto download = XJFileDownload::initWithAttach(attach);
    // Weak, because DLMap_ holds the download: a strong pointer back would make the two own each
    // other.
    download->setDldListener(weak_from_this());
    download->setStopFlag(flag);
    {
        std::lock_guard guard(lock_);
        // Entered before the start, so that stopDownload can find the download from its first
        // connection on.
        DLMap_[transferKeyOf(attach)] = download;
    }
    if (!flag->checkFlag()) {
        download->startDownlad();
    }
    // A reported outcome has been through forget, which already dropped the entries.
    if (download->hasReported()) {
        return;
    }
    // Stopped before any report: the entries go, so that the attachment can be asked for again.
    std::lock_guard guard(lock_);
    // If the attachment is no longer listed, stopAll has cleared it, and listeners now under its
    // key may belong to a later request, so they are left alone.
    const auto queued = std::find(attachList_.begin(), attachList_.end(), attach);
    if (queued != attachList_.end()) {
        attachList_.erase(queued);
        listenerMap_.erase(transferKeyOf(attach));
    }
    const auto running = DLMap_.find(transferKeyOf(attach));
    // The key may by now lead to a newer download of the same attachment; only this one's own
    // entry may go.
    if (running != DLMap_.end() && running->second == download) {
        DLMap_.erase(running);
    }
}

// A listener may register before its download is added; it waits under the key and is joined by
// the one given there. The id has to equal what transferKeyOf gives for the attachment, or no
// report finds it.
void XJFileDLManager::addListener_andListener(const std::string& attachID,
                                              const std::shared_ptr<XIFileDldListener>& listener) {
    std::lock_guard guard(lock_);
    auto& listeners = listenerMap_[attachID];
    if (listener && std::find(listeners.begin(), listeners.end(), listener) == listeners.end()) {
        listeners.push_back(listener);
    }
}

void XJFileDLManager::removeListener_andListener(const std::string& attachID,
                                                 const std::shared_ptr<XIFileDldListener>& listener) {
    std::lock_guard guard(lock_);
    const auto found = listenerMap_.find(attachID);
    if (found == listenerMap_.end()) {
        return;
    }
    auto& listeners = found->second;
    listeners.erase(std::remove(listeners.begin(), listeners.end(), listener), listeners.end());
    // Without listeners the download still runs on; listenersOf then answers an empty list.
    if (listeners.empty()) {
        listenerMap_.erase(found);
    }
}

// Finds only a download that a worker has entered in DLMap_. The entries are not touched here: the
// worker clears them when the download ends.
void XJFileDLManager::stopDownload(const std::shared_ptr<XJAttach>& attach) {
    std::shared_ptr<XJFileDownload> download;
    {
        std::lock_guard guard(lock_);
        const auto running = DLMap_.find(transferKeyOf(attach));
        if (running == DLMap_.end()) {
            return;
        }
        download = running->second;
    }
    download->stopDownload();
}

void XJFileDLManager::stopAll() {
    std::vector<std::shared_ptr<XJFileDownload>> running;
    {
        // The stop is raised under the lock that a stopped download takes to find its listeners, so
        // that none finds them between the stop and the forgetting.
        std::lock_guard guard(lock_);
        isStop_ = true;
        ++*stops_;
        // Copied out before the map is cleared, so that the downloads can be stopped after the
        // lock is released.
        for (const auto& [key, download] : DLMap_) running.push_back(download);
        attachList_.clear();
        DLMap_.clear();
        listenerMap_.clear();
        if (queue_) {
            queue_->cancelAllOperations();
        }
    }
    for (const auto& download : running) download->stopDownload();
}

bool XJFileDLManager::stopAllAndWait(std::chrono::milliseconds bound) {
    stopAll();
    oskit::OperationQueue* queue;
    {
        std::lock_guard guard(lock_);
        queue = queue_.get();
    }
    // Waited for without the lock, which ending workers need in forget and runDownload; holding it
    // would keep them from finishing. With no queue ever built the answer is true at once.
    return !queue || queue->waitUntilAllOperationsAreFinished(bound);
}

std::vector<std::shared_ptr<XJAttach>> XJFileDLManager::attachList() const {
    std::lock_guard guard(lock_);
    return attachList_;
}

// Answers a copy, so a listener may add or remove listeners during its call without upsetting the
// loop that calls it.
std::vector<std::shared_ptr<XIFileDldListener>> XJFileDLManager::listenersOf(const std::string& attachID) const {
    std::lock_guard guard(lock_);
    const auto found = listenerMap_.find(attachID);
    return found == listenerMap_.end() ? std::vector<std::shared_ptr<XIFileDldListener>>() : found->second;
}

std::vector<std::shared_ptr<XIFileDldListener>> XJFileDLManager::forget(const std::shared_ptr<XJAttach>& attach) {
    std::lock_guard guard(lock_);
    attachList_.erase(std::remove(attachList_.begin(), attachList_.end(), attach), attachList_.end());
    // The worker in runDownload has its own pointer, so the download that is reporting outlives
    // this.
    DLMap_.erase(transferKeyOf(attach));
    const auto found = listenerMap_.find(transferKeyOf(attach));
    if (found == listenerMap_.end()) {
        return {};
    }
    auto listeners = std::move(found->second);
    listenerMap_.erase(found);
    return listeners;
}

void XJFileDLManager::onDownloading_andPercent(const std::shared_ptr<XJAttach>& attach, double percent) {
    for (const auto& listener : listenersOf(transferKeyOf(attach))) listener->onDownloading_andPercent(attach, percent);
}

void XJFileDLManager::onDownloadFailed_andError(const std::shared_ptr<XJAttach>& attach, int64_t error) {
    // The attachment is forgotten before any listener hears of it, so a listener may ask for it
    // again from within the call and have it queued afresh.
    for (const auto& listener : forget(attach)) listener->onDownloadFailed_andError(attach, error);
}

void XJFileDLManager::onDownloadOk(const std::shared_ptr<XJAttach>& attach) {
    for (const auto& listener : forget(attach)) listener->onDownloadOk(attach);
}
