/*
 * Fetches one attachment from the server, on the thread that calls startDownlad. It connects, asks
 * for the file's info, and then either accepts a matching local file or has the blocks written to
 * a temporary by onResponse while startGetData waits. After the wait the digest is compared, a
 * receipt is sent and the file gets its real place. The outcome goes to the listener from the same
 * thread, while the attachment's record is stored on the main queue. stopDownload may come from
 * another thread meanwhile and closes the socket.
 */
#include "IMSDK/filetransfer/XJFileDownload.h"

#include "IMSDK/command/XJRequestFGT.h"
#include "IMSDK/command/XJRequestFOK.h"
#include "IMSDK/command/XJRequestFST.h"
#include "IMSDK/command/XJResponseFDD.h"
#include "IMSDK/command/XJResponseFIF.h"
#include "IMSDK/databases/XJDataHelper.h"
#include "IMSDK/filetransfer/XJDownloadTarget.h"
#include "IMSDK/filetransfer/XJFileNetworkUtil.h"
#include "IMSDK/model/XJAttach.h"
#include "IMSDK/model/XJFileInfo.h"
#include "IMSDK/network/XJSignedInUser.h"
#include "IMSDK/network/XJSocketExManager.h"
#include "IMSDK/utilites/XJCmdCode.h"
#include "IMSDK/utilites/XJException.h"
#include "IMSDK/utilites/XJLog.h"
#include "IMSDK/utilites/XJUtil.h"
#include "oskit/foundation/FileManager.h"
#include "oskit/foundation/MainQueue.h"
#include "oskit/foundation/TextCase.h"

namespace {

// A missing text matches nothing, not even another missing one, so a file whose info carries no
// digest is never accepted. Case is ignored: "AB12" matches "ab12".
bool sameText(const std::optional<std::string>& a, const std::optional<std::string>& b) {
    return a && b && oskit::TextCase::equalsIgnoringAsciiCase(*a, *b);
}

// The record after a fetch: downloaded, unless it is one this user sent.
void storeDownloaded(XJAttach record) {
    if (record.status() != 3) {
        record.setStatus(1);
    }
    XJDataHelper::updateAttach(record);
}

}  // namespace

// The way to make one: startGetData calls shared_from_this, which needs a shared pointer to own
// the object.
std::shared_ptr<XJFileDownload> XJFileDownload::initWithAttach(std::shared_ptr<XJAttach> attach) {
    return std::shared_ptr<XJFileDownload>(new XJFileDownload(std::move(attach)));
}

XJFileDownload::XJFileDownload(std::shared_ptr<XJAttach> attach)
    : attach_(std::move(attach)), network_(std::make_shared<XJSocketExManager>()) {}

// isExit_ stops this download alone; the flag, when set, carries the queue's stop.
bool XJFileDownload::isStopped() const {
    return isExit_ || (flag_ && flag_->checkFlag());
}

void XJFileDownload::startDownlad() {
    if (!XJFileNetworkUtil::checkConnection(*network_)) {
        // After a stop a failed connection is no news, so it goes unreported; the queue sees that
        // through hasReported and clears the entries itself.
        if (!isExit_) {
            postDownloadFailedNotify(ERR_NETWORK_ERROR());
        }
        network_->closeSocketEx();
        return;
    }
    try {
        fileInfo_ = checkFileFromServer_usingSocketManager(attach_->id(), *network_);
        if (!fileInfo_) {
            // Thrown so that missing info takes the same path as an exception out of startGetData:
            // logged, and reported unless stopped.
            throw XJException::initWithReason("file info is nil");
        }
        startGetData();
    } catch (const std::exception& exception) {
        XJLog::e_andInfo("-[XJFileDownload startDownlad]", exception.what());
        if (!isExit_) {
            postDownloadFailedNotify(ERR_DLD_EXCEPTION());
        }
    }
    network_->closeSocketEx();
}

std::shared_ptr<XJFileInfo> XJFileDownload::checkFileFromServer_usingSocketManager(
    const std::optional<std::string>& fileID, XJSocketExManager& network) {
    auto params = std::make_shared<XJParamsFGT>();
    params->setFguid(fileID);
    params->setSsid(XJSignedInUser::SSID());
    const auto reply = network.getSingleResponse(XJRequest::make<XJRequestFGT>(params));
    // No reply and a reply of another kind both answer null, which startDownlad turns into a
    // failure.
    if (!reply || reply->getCmdCode() != XJCmdCode::CMD_FINFO()) {
        return nullptr;
    }
    return ABSResponse::make<XJResponseFIF>(*reply)->fileInfo();
}

// Answers -1 when the file is already there with the right content and 0 when it has to be
// fetched.
int64_t XJFileDownload::checkLocalFile_withAttach(const std::optional<std::string>& md5, XJAttach& attach) {
    const std::string path = attach.getRealPath().value_or("");
    if (path.empty() || !oskit::FileManager::exists(path)) {
        return 0;
    }
    // Only a file of the same content stands for the download; a folder of the name does not.
    return XJUtil::autoRename_andMd5(path, md5.value_or("")) == path ? -1 : 0;
}

void XJFileDownload::startGetData() {
    if (!fileInfo_) {
        postDownloadFailedNotify(ERR_DLD_EXCEPTION());
        return;
    }
    if (fileInfo_->fstatus() != XJFileInfo::FILE_EXIST()) {
        // The server's own status is handed on as the error code.
        postDownloadFailedNotify(fileInfo_->fstatus());
        return;
    }
    const bool isFolder = attach_->type() == XJAttach::TYPE_FOLDER();
    // A folder is always fetched: the digest is that of its archive, and settling keeps only the
    // unpacked tree.
    if (!isFolder && checkLocalFile_withAttach(fileInfo_->fmd5(), *attach_) == -1) {
        // The record is a copy, so the main queue does not share attach_ with this thread and the
        // listeners.
        oskit::MainQueue::async([record = *attach_] { storeDownloaded(record); });
        network_->closeSocketEx();
        postDownloadOkNotify();
        return;
    }
    XJDownloadTarget target(attach_->getRealPath().value_or(""), attach_->id().value_or(""), isFolder);
    if (!target.startTemporary()) {
        postDownloadFailedNotify(ERR_DLD_EXCEPTION());
        return;
    }
    auto params = std::make_shared<XJParamsFST>();
    params->setFguid(attach_->id());
    // The temporary was just created empty, so nothing of an earlier try is resumed.
    params->setFpointer(0);
    params->setSfguid(attach_->id());
    params->setSsid(XJSignedInUser::SSID());
    // The output has to be set before the request goes out, since onResponse writes to it as soon
    // as a block arrives.
    fileInfo_->newOutPut(target.temporaryPath());
    network_->getResponse_withResponseListener(XJRequest::make<XJRequestFST>(params), shared_from_this());
    // The wait ends alike for a whole file, a refused block and a stop; only isFOK_ tells them
    // apart. The digest is computed only for a whole file.
    if (!isFOK_ || !sameText(XJUtil::getFileMD5AtPath(target.temporaryPath()), fileInfo_->fmd5())) {
        XJLog::w_andInfo("-[XJFileDownload startGetData]", isFOK_ ? "MD5 differs from the server's" : "file not whole");
        // Removed before the failure is reported: a listener may ask again at once, and the new
        // try uses the same temporary name.
        target.discard();
        postDownloadFailedNotify(ERR_DLD_EXCEPTION());
        return;
    }
    // Sent once the digest matches and while the socket is still open. It vouches for the bytes
    // received, not for the place they get afterwards.
    sendFOK();
    network_->closeSocketEx();
    settle(target);
}

void XJFileDownload::settle(XJDownloadTarget& target) {
    const auto landed = target.settle();
    if (!landed) {
        postDownloadFailedNotify(ERR_DLD_EXCEPTION());
        return;
    }
    // Set before the record is copied, so that the store and the listener both get the real place.
    // A folder wanted as "docs.temp" lies at "docs" when that name is free.
    attach_->setPath(*landed);
    oskit::MainQueue::async([record = *attach_] { storeDownloaded(record); });
    postDownloadOkNotify();
}

void XJFileDownload::sendFOK() {
    auto params = std::make_shared<XJParamsFOK>();
    params->setFguid(fileInfo_->fguid());
    params->setSfguid(fileInfo_->fguid());
    params->setFerror("0");
    params->setSsid(XJSignedInUser::SSID());
    network_->sendRequest(XJRequest::make<XJRequestFOK>(params));
}

// Answering true ends the wait in startGetData, false keeps it going for the next block. A block
// is written only after its kind, file and range have been checked.
bool XJFileDownload::onResponse(const std::shared_ptr<XJResponse>& reply) {
    if (reply->getCmdCode() != XJCmdCode::CMD_FDATA()) {
        return failDataPhase("unexpected reply " + std::to_string(reply->getCmdCode()));
    }
    const auto block = ABSResponse::make<XJResponseFDD>(*reply)->data();
    if (!block) {
        return failDataPhase("refused block");
    }
    // A block that names no file is accepted; one that names a different file ends the download.
    if (block->fguid() && !sameText(block->fguid(), attach_->id())) {
        return failDataPhase("block of another file");
    }
    // Offset and length are the server's word: a block must lie inside the file it announced.
    if (!block->liesWithinFileOfSize(fileInfo_->fsize())) {
        return failDataPhase("block outside the file at " + std::to_string(block->pos()));
    }
    if (!fileInfo_->writeOutPut_offset(block->blockData(), static_cast<uint64_t>(block->pos()))) {
        return failDataPhase("block not written");
    }
    // Posted before the check for completeness, so the last block is reported as progress too.
    postDownloadProgressNotify(fileInfo_->getPercent());
    if (fileInfo_->isComplete()) {
        return finishFile();
    }
    // Asked for only while blocks are still due. A stop noticed here leaves isFOK_ false, and
    // startGetData then discards the temporary.
    network_->readData();
    return isStopped();
}

// Ends the wait without setting isFOK_, which startGetData takes as a file that is not whole.
bool XJFileDownload::failDataPhase(const std::string& why) {
    XJLog::w_andInfo("-[XJFileDownload onResponse:]", why);
    return true;
}

// The worker checks the digest and gives the file its place once the wait has ended.
bool XJFileDownload::finishFile() {
    isFOK_ = true;
    return true;
}

void XJFileDownload::stopDownload() {
    // Raised before the socket closes, so that a worker whose connection fails because of it
    // already sees the stop.
    isExit_ = true;
    network_->closeSocketEx();
}

void XJFileDownload::postDownloadFailedNotify(int64_t code) {
    // Tells runDownload that the outcome was passed on and its entries need no clearing there.
    reported_ = true;
    attach_->setStatus(2);
    // Nothing of the download lies anywhere: a path would name nothing or something of the user's.
    attach_->setPath(std::nullopt);
    // Copied after status and path have changed, so the store gets both. It is stored even when
    // the listener is gone.
    oskit::MainQueue::async([record = *attach_]() mutable { XJDataHelper::updateAttach(record); });
    network_->closeSocketEx();
    if (auto heard = listener()) {
        heard->onDownloadFailed_andError(attach_, code);
    }
}

// The new status is set only on the copy that storeDownloaded writes; attach_ goes to the listener
// with the status it had.
void XJFileDownload::postDownloadOkNotify() {
    reported_ = true;
    if (auto heard = listener()) {
        heard->onDownloadOk(attach_);
    }
}

void XJFileDownload::postDownloadProgressNotify(double percent) {
    if (auto heard = listener()) {
        heard->onDownloading_andPercent(attach_, percent);
    }
}
