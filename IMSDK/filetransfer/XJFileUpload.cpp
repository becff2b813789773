/*
 * Runs one upload from connection to outcome on the calling thread. startUpload connects,
 * announceAndSend announces the file and reads the server's answer, doSendData sends the missing
 * bytes, and the next response decides between uploadSucceeded and uploadFailedWithError. Both set
 * the attachment's state at once, leave the database and messenger work to the main queue, and
 * tell the listener directly. stopUpload comes from another thread and acts through an atomic flag
 * and the closed connection.
 */
#include "IMSDK/filetransfer/XJFileUpload.h"

#include <fstream>

#include "IMSDK/command/XJRequestFDD.h"
#include "IMSDK/command/XJRequestFUP.h"
#include "IMSDK/command/XJResponseFST.h"
#include "IMSDK/databases/XJDataHelper.h"
#include "IMSDK/filetransfer/XJFileNetworkUtil.h"
#include "IMSDK/model/XJAttach.h"
#include "IMSDK/model/XJMessage.h"
#include "IMSDK/network/XJSignedInUser.h"
#include "IMSDK/network/XJSocketExManager.h"
#include "IMSDK/utilites/XJCmdCode.h"
#include "IMSDK/utilites/XJLog.h"
#include "IMSDK/utilites/XJUtil.h"
#include "oskit/foundation/MainQueue.h"
#include "oskit/foundation/TextCase.h"

namespace {

// Ignores ASCII case; a missing id on either side counts as different.
bool sameGuid(const std::optional<std::string>& a, const std::optional<std::string>& b) {
    return a && b && oskit::TextCase::equalsIgnoringAsciiCase(*a, *b);
}

int32_t percentOf(uint64_t sent, uint64_t size) {
    if (size == 0) {
        return 0;
    }
    // The product is formed in 128 bits, since sent * 100 could overflow 64 bits for huge sizes.
    // The division rounds down: 4096 of 10000 bytes gives 40, and 100 appears only once everything
    // is sent.
    return static_cast<int32_t>(static_cast<unsigned __int128>(sent) * 100 / size);
}

// A null reply matches no code, so a server that does not answer ends in the failure branch.
bool hasCode(const std::shared_ptr<XJResponse>& reply, int16_t code) {
    return reply && reply->getCmdCode() == code;
}

}  // namespace

std::shared_ptr<XJFileUpload> XJFileUpload::initWithSocketManager_andAttach(std::shared_ptr<XJSocketExManager> network,
                                                                           std::shared_ptr<XJAttach> attach) {
    return std::shared_ptr<XJFileUpload>(new XJFileUpload(std::move(network), std::move(attach)));
}

// The upload starts with a pace of its own, so doSendData has one even if setPace is not called;
// the manager replaces it with the pace shared by all its uploads.
XJFileUpload::XJFileUpload(std::shared_ptr<XJSocketExManager> network, std::shared_ptr<XJAttach> attach)
    : network_(std::move(network)), attach_(std::move(attach)), pace_(std::make_shared<XJUploadPace>()) {}

void XJFileUpload::startUpload() {
    if (!XJFileNetworkUtil::checkConnection(*network_)) {
        uploadFailedWithError(ERR_CONNECT_FAILED());
        network_->closeSocketEx();
        return;
    }
    try {
        announceAndSend();
    } catch (const std::exception& exception) {
        XJLog::e_andInfo("-[XJFileUpload startUpload]", exception.what());
        uploadFailedWithError(ERR_NETWORK_ERROR());
    }
    // Nothing more travels on this connection; the server need not wait for it to go away.
    network_->closeSocketEx();
}

void XJFileUpload::announceAndSend() {
    auto reply = sendUploadCmd_andAttach(*network_, *attach_);
    // A start reply asks for data from an offset. If the server confirms the announcement straight
    // away, this block is skipped and the upload succeeds without sending a byte.
    if (hasCode(reply, XJCmdCode::CMD_FSTART())) {
        const auto start = ABSResponse::make<XJResponseFST>(*reply);
        // A reply without an id is accepted; only one that names another file ends the upload.
        if (start->fguid() && !sameGuid(start->fguid(), attach_->id())) {
            uploadFailedWithError(ERR_ULD_EXCEPTION());
            return;
        }
        // The offset is the server's word: it must lie inside the file.
        if (!start->pointLiesWithinFileOfSize(attach_->size())) {
            XJLog::w_andInfo("-[XJFileUpload startUpload]", "offset outside the file: " + std::to_string(start->point()));
            uploadFailedWithError(ERR_ULD_EXCEPTION());
            return;
        }
        // doSendData has already reported its failure, so returning here avoids a second report.
        // The cast to unsigned relies on the range check above.
        if (!doSendData(static_cast<uint64_t>(start->point()))) {
            return;
        }
        reply = network_->getResponse();
    }
    if (hasCode(reply, XJCmdCode::CMD_FOK())) {
        uploadSucceeded();
    } else {
        uploadFailedWithError(ERR_ULD_EXCEPTION());
    }
}

bool XJFileUpload::doSendData(uint64_t offset) {
    const uint64_t size = attach_->size();
    const auto path = attach_->getRealPath();
    std::ifstream file;
    if (path) {
        file.open(*path, std::ios::binary);
        // Without a path the stream stays closed, the first read yields nothing, and the upload
        // fails if bytes were still due.
        file.seekg(static_cast<std::streamoff>(offset));
    }
    const auto loginInfo = XJSignedInUser::loginInfo();
    const uint64_t limitKiB = loginInfo ? loginInfo->file_upload_limit() : 0;
    std::string packet;
    while (network_->isConnected()) {
        // The announced size bounds what is read, so the packet that reaches it is the last.
        const uint64_t wanted = std::min<uint64_t>(PACKET_LENGTH, size - std::min(size, offset));
        if (wanted == 0) {
            break;
        }
        packet.resize(static_cast<std::size_t>(wanted));
        if (!file.read(packet.data(), static_cast<std::streamsize>(wanted))) {
            // A failed read may still have delivered some bytes; they are kept and sent, and the
            // short length ends the loop further down.
            packet.resize(static_cast<std::size_t>(file.gcount()));
        }
        if (packet.empty() || isStopped()) {
            break;
        }
        XJUploadPace::pause(pace_->pauseBeforePacket(limitKiB));
        const auto length = static_cast<int32_t>(packet.size());
        // True for the packet that ends exactly at the announced size, as 8192 + 1808 == 10000. A
        // file that is too short on disk never gets there, so none of its packets is marked last.
        const bool isLast = offset + packet.size() == size;
        sendFDATACmd_atOffset_andLength_andData_andManager_isLastPacket(attach_->id(), offset, length, packet,
                                                                        *network_, isLast);
        // Counted on the shared pace, so the other uploads' packets are paced with these bytes
        // included.
        pace_->addSent(packet.size());
        offset += packet.size();
        if (auto heard = listener()) {
            heard->onUploading_andPercent(attach_, percentOf(offset, size));
        }
        if (packet.size() < wanted) {
            break;  // the file on disk is shorter than announced
        }
    }
    // The offset alone tells the outcome: a lost connection, a stop and a short file all leave it
    // below the size. If the last byte went out, a connection lost afterwards shows up only in the
    // response read next.
    if (offset < size) {
        uploadFailedWithError(ERR_NETWORK_ERROR());
        return false;
    }
    return true;
}

bool XJFileUpload::isStopped() const {
    return isExit_ || (flag_ && flag_->checkFlag());
}

std::shared_ptr<XJResponse> XJFileUpload::sendUploadCmd_andAttach(XJSocketExManager& network, const XJAttach& attach) {
    auto params = std::make_shared<XJParamsFUP>();
    params->setFguid(attach.id());
    // The hash is computed from the file on disk, while the size sent with it comes from the
    // attachment's record.
    params->setFmd5(XJUtil::getFileMD5AtPath(attach.getRealPath().value_or("")));
    params->setFname(attach.name());
    params->setFsize(std::to_string(attach.size()));
    params->setSsid(XJSignedInUser::SSID());
    return network.getSingleResponse(XJRequest::make<XJRequestFUP>(params));
}

void XJFileUpload::sendFDATACmd_atOffset_andLength_andData_andManager_isLastPacket(
    const std::optional<std::string>& guid, uint64_t offset, int32_t length, std::string data,
    XJSocketExManager& network, bool isLastPacket) {
    auto params = std::make_shared<XJParamsFDD>();
    params->setData(std::move(data));
    params->setFbytes(length);
    params->setFguid(guid);
    params->setFpointer(static_cast<int64_t>(offset));
    params->setSsid(XJSignedInUser::SSID());
    const auto request = XJRequest::make<XJRequestFDD>(params);
    if (isLastPacket) {
        // The reply is awaited but not examined; success rests on the response announceAndSend
        // reads afterwards.
        network.getSingleResponse(request);
    } else {
        network.sendRequest(request);
    }
}

void XJFileUpload::stopUpload() {
    // The flag goes up before the connection closes, so the sending thread, once woken by the
    // closed link, already sees the stop.
    isExit_ = true;
    network_->closeSocketEx();
}

void XJFileUpload::uploadSucceeded() {
    // Set before the copy below is taken, so the stored record carries the new state.
    attach_->setStatus(3);
    // The record the caller holds is read on this thread meanwhile: the store gets a copy.
    oskit::MainQueue::async([record = *attach_, messenger = messenger_]() mutable {
        // The facade is held weakly: if it is gone by the time the main queue runs this, the
        // message is not sent, but the attachment's state is still stored.
        if (auto facade = messenger.lock()) {
            if (record.msgType() == XJMessage::MSGTYPE_MSG()) {
                facade->sendNomalMessage(record.msgID());
            } else if (record.msgType() == XJMessage::MSGTYPE_GROUP()) {
                facade->sendGroupMessage(record.msgID());
            }
        }
        XJDataHelper::updateAttach(record);
    });
    if (auto heard = listener()) {
        heard->onUploadOk(attach_);
    }
    XJLog::i_andInfo(TAG().c_str(), "onUploadOk:attachID:" + attach_->id().value_or(""));
}

// The manager also calls this for an upload stopped before it started, so it must not depend on a
// connection. The listener hears of the failure on the calling thread, possibly before the main
// queue has stored it.
void XJFileUpload::uploadFailedWithError(int64_t code) {
    if (attach_) {
        attach_->setStatus(4);
        oskit::MainQueue::async([record = *attach_]() mutable {
            if (record.msgType() == XJMessage::MSGTYPE_MSG()) {
                XJDataHelper::updateNormalMsgState_withState(record.msgID(), XJMessage::MSG_STATUS_SENDFAILED());
            } else if (record.msgType() == XJMessage::MSGTYPE_GROUP()) {
                XJDataHelper::updateGroupMsgMsgState_withState(record.msgID(), XJMessage::MSG_STATUS_SENDFAILED());
            }
            XJDataHelper::updateAttach(record);
            XJLog::i_andInfo(TAG().c_str(), "uploadFailedWithError:attachID:" + record.id().value_or(""));
        });
    }
    if (auto heard = listener()) {
        heard->onUploadFailed_withError(attach_, code);
    }
}
