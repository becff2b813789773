/*
 * Turns a picked file into a stored message and attachment, then has a worker run one XJFileUpload
 * for it. New and repeated uploads both pass through enqueue, startThread and runStart, and the
 * upload's reports come back through the listener methods at the end. One mutex guards the list,
 * the maps, the messenger and the queue pointer; it is not recursive, so it is released before a
 * listener is called, which may ask for another upload. Stops reach the workers through a shared
 * counter that each transfer's flag is built on.
 */
#include "IMSDK/filetransfer/XJFileULManager.h"

#include <algorithm>
#include <cstdlib>

#include "IMSDK/databases/XJDataHelper.h"
#include "IMSDK/filetransfer/XJFileUpload.h"
#include "IMSDK/filetransfer/XJTransferKey.h"
#include "IMSDK/filetransfer/XJTransferStopFlag.h"
#include "IMSDK/model/XJAttach.h"
#include "IMSDK/model/XJGroup.h"
#include "IMSDK/model/XJGroupMsg.h"
#include "IMSDK/model/XJMessage.h"
#include "IMSDK/model/XJNormalMsg.h"
#include "IMSDK/model/XJUser.h"
#include "IMSDK/network/XJSocketExManager.h"
#include "oskit/foundation/Localization.h"
#include "oskit/foundation/OperationQueue.h"

namespace {

// Gives the localization key for the message's subject; a type outside these four gets none, and
// the subject then stays as the facade made it.
std::optional<std::string> subjectKeyFor(int64_t type) {
    if (type == XJAttach::TYPE_VOICE()) return "[Voice]";
    if (type == XJAttach::TYPE_SCREENSHOT()) return "[Picture]";
    if (type == XJAttach::TYPE_FILE()) return "[File]";
    if (type == XJAttach::TYPE_VIDEO()) return "[Sight]";
    return std::nullopt;
}

}  // namespace

XJFileULManager& XJFileULManager::getInstance() {
    // Never destroyed: a transfer still running at exit holds the queue, and the queue's last
    // owner must not be one of its own workers, which cannot join themselves.
    static const auto* const instance = new std::shared_ptr<XJFileULManager>(new XJFileULManager());
    // A static initializer registers the handler once, however often getInstance is called. The
    // instance is built one line earlier, so the handler finds it ready when it calls getInstance
    // again.
    static const bool stopsAtExit = std::atexit(&XJFileULManager::stopAtExit) == 0;
    (void)stopsAtExit;
    return **instance;
}

void XJFileULManager::stopAtExit() {
    getInstance().stopAllAndWait(EXIT_WAIT);
}

XJFileULManager::XJFileULManager()
    : stops_(std::make_shared<std::atomic<uint64_t>>(0)), pace_(std::make_shared<XJUploadPace>()) {}

void XJFileULManager::setMessenger(std::weak_ptr<XIAttachMessenger> messenger) {
    std::lock_guard guard(lock_);
    messenger_ = std::move(messenger);
}

std::shared_ptr<XJMessage> XJFileULManager::addUploadFile_andPath_andType_withListner(
    const std::shared_ptr<XJMemberItem>& recipient, const std::optional<std::string>& path, int64_t type,
    std::shared_ptr<XIFileULDListener> listener) {
    std::shared_ptr<XIAttachMessenger> facade;
    {
        // Only the copy of the pointer is made under the lock; the strong reference then keeps the
        // facade alive through all the calls below.
        std::lock_guard guard(lock_);
        facade = messenger_.lock();
    }
    if (!facade) {
        return nullptr;
    }
    std::shared_ptr<XJMessage> message;
    if (auto user = std::dynamic_pointer_cast<XJUser>(recipient)) {
        message = facade->createNormalMsg_withUser(path, user);
    } else if (auto group = std::dynamic_pointer_cast<XJGroup>(recipient)) {
        message = facade->createGroupMsg_withGroup(path, group);
    }
    if (!message) {
        return nullptr;
    }
    const auto attach = facade->createAttach_withPath_andType(message, path, type);
    if (!attach) {
        return nullptr;
    }
    // Asked once, so that the stored state and the decision to queue agree even if the connection
    // changes in between.
    const bool online = facade->isOnline();
    if (!online) {
        message->setStatus(XJMessage::MSG_STATUS_SENDFAILED());
        attach->setStatus(4);
    }
    if (const auto key = subjectKeyFor(type)) {
        message->setSubject(oskit::Localization::localizedString(*key));
    }
    message->setContent(std::string());
    // Message and attachment are stored before the upload is queued, because the upload writes its
    // outcome as updates to these records.
    facade->saveMessage(message);
    XJDataHelper::insertAttach(*attach);
    if (online) {
        enqueue(attach, std::move(listener));
    }
    return message;
}

bool XJFileULManager::reUploadAttach_withListner(const std::shared_ptr<XJAttach>& attach,
                                                 std::shared_ptr<XIFileULDListener> listener) {
    // State 4 is what a failed upload leaves behind. One that succeeded is in state 3 and is
    // refused here, so it is not sent twice.
    if (!attach || (attach->status() != 4 && attach->status() != 2)) {
        return false;
    }
    enqueue(attach, std::move(listener));
    return true;
}

void XJFileULManager::enqueue(const std::shared_ptr<XJAttach>& attach, std::shared_ptr<XIFileULDListener> listener) {
    {
        // The listener is registered before the worker can start, so even the first report finds
        // it. A null listener leaves the map untouched.
        std::lock_guard guard(lock_);
        attachList_.push_back(attach);
        if (listener) {
            listenerMap_[transferKeyOf(attach)] = std::move(listener);
        }
    }
    // A new transfer asked for lifts the stop; the ones it caught stay stopped by their own flag.
    isStop_ = false;
    startThread(attach);
}

void XJFileULManager::startThread(const std::shared_ptr<XJAttach>& attach) {
    // The flag is made when the transfer is queued, not when it runs, so a stopAll during the wait
    // for a free worker still catches it.
    auto flag = std::make_shared<XJTransferStopFlag>(stops_);
    std::lock_guard guard(lock_);
    if (!queue_) {
        queue_ = std::make_unique<oskit::OperationQueue>(TAG(), MAX_CONCURRENT_UPLOADS);
    }
    // The operation holds the manager, the attachment and the flag, so all three live until the
    // worker is done with them.
    queue_->addOperation([self = shared_from_this(), attach, flag] { self->runStart(attach, flag); });
}

void XJFileULManager::runStart(const std::shared_ptr<XJAttach>& attach,
                               const std::shared_ptr<XJTransferStopFlag>& flag) {
    auto upload = XJFileUpload::initWithSocketManager_andAttach(std::make_shared<XJSocketExManager>(), attach);
    upload->setUploadListener(weak_from_this());
    upload->setStopFlag(flag);
    upload->setPace(pace_);
    {
        std::lock_guard guard(lock_);
        upload->setMessenger(messenger_);
        // Registered before the flag is checked, so that stopUpload and stopAllAndWait can reach
        // the upload from the moment it may connect.
        ULMap_[transferKeyOf(attach)] = upload;
    }
    if (flag->checkFlag()) {
        // Stopped while it waited: it never connects, and its message is marked failed.
        upload->uploadFailedWithError(XJFileUpload::ERR_NETWORK_ERROR());
    } else {
        upload->startUpload();
    }
    std::lock_guard guard(lock_);
    const auto running = ULMap_.find(transferKeyOf(attach));
    // The entry may already be gone through forget or stopAll, or belong to a newer upload of the
    // same attachment. Comparing the pointer keeps a worker that ends late from removing its
    // successor's entry.
    if (running != ULMap_.end() && running->second == upload) {
        ULMap_.erase(running);
    }
}

void XJFileULManager::stopUpload(const std::shared_ptr<XJAttach>& attach) {
    std::shared_ptr<XJFileUpload> upload;
    {
        std::lock_guard guard(lock_);
        const auto running = ULMap_.find(transferKeyOf(attach));
        if (running == ULMap_.end()) {
            return;
        }
        // The shared copy keeps the upload alive once the lock is released, even if its worker
        // removes the map entry meanwhile.
        upload = running->second;
    }
    upload->stopUpload();
}

void XJFileULManager::stopAll() {
    // The stop is raised under the lock that a stopped upload takes to find its listener, so that
    // none finds it between the stop and the forgetting.
    std::lock_guard guard(lock_);
    isStop_ = true;
    // isStop_ is lowered again by the next enqueue, while this counter only rises; that is why the
    // transfers' flags are built on the counter. Clearing the maps destroys no running upload,
    // since its worker holds a reference of its own.
    ++*stops_;
    attachList_.clear();
    ULMap_.clear();
    listenerMap_.clear();
}

bool XJFileULManager::stopAllAndWait(std::chrono::milliseconds bound) {
    std::vector<std::shared_ptr<XJFileUpload>> running;
    oskit::OperationQueue* queue;
    {
        std::lock_guard guard(lock_);
        // The running uploads must be collected before stopAll empties the map, or there would be
        // nothing left to close the connections with.
        for (const auto& [key, upload] : ULMap_) running.push_back(upload);
        queue = queue_.get();
    }
    stopAll();
    for (const auto& upload : running) upload->stopUpload();
    // The wait is made without the lock, because a worker takes it in runStart before it can end.
    // If nothing was ever queued there is no queue, and the answer is true at once.
    return !queue || queue->waitUntilAllOperationsAreFinished(bound);
}

std::vector<std::shared_ptr<XJAttach>> XJFileULManager::attachList() const {
    std::lock_guard guard(lock_);
    return attachList_;
}

std::shared_ptr<XIFileULDListener> XJFileULManager::listenerOf(const std::shared_ptr<XJAttach>& attach) {
    std::lock_guard guard(lock_);
    const auto found = listenerMap_.find(transferKeyOf(attach));
    return found == listenerMap_.end() ? nullptr : found->second;
}

// Removes every list entry for the attachment and hands its listener out by move, so a second
// final report finds none and is dropped.
std::shared_ptr<XIFileULDListener> XJFileULManager::forget(const std::shared_ptr<XJAttach>& attach) {
    std::lock_guard guard(lock_);
    attachList_.erase(std::remove(attachList_.begin(), attachList_.end(), attach), attachList_.end());
    ULMap_.erase(transferKeyOf(attach));
    const auto found = listenerMap_.find(transferKeyOf(attach));
    if (found == listenerMap_.end()) {
        return nullptr;
    }
    auto listener = std::move(found->second);
    listenerMap_.erase(found);
    return listener;
}

// Progress leaves the listener registered, unlike the two final reports. After stopAll there is
// none to find, and the report ends here.
void XJFileULManager::onUploading_andPercent(const std::shared_ptr<XJAttach>& attach, int32_t percent) {
    if (auto listener = listenerOf(attach)) {
        listener->onUploading_andPercent(attach, percent);
    }
}

void XJFileULManager::onUploadFailed_withError(const std::shared_ptr<XJAttach>& attach, int64_t error) {
    // Forgetting comes before the call, so a listener that queues the attachment again from inside
    // its callback does not lose the new registration.
    if (auto listener = forget(attach)) {
        listener->onUploadFailed_withError(attach, error);
    }
}

void XJFileULManager::onUploadOk(const std::shared_ptr<XJAttach>& attach) {
    if (auto listener = forget(attach)) {
        listener->onUploadOk(attach);
    }
}
