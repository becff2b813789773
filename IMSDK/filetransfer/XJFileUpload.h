#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "IMSDK/filetransfer/UploadStopFlag.h"
#include "IMSDK/filetransfer/XIAttachMessenger.h"
#include "IMSDK/filetransfer/XIFileULDListener.h"
#include "IMSDK/filetransfer/XJUploadPace.h"

class XJAttach;
class XJResponse;
class XJSocketExManager;

// One upload of an attachment's file over a file-server connection of its own: the file is
// announced, sent from the offset the server asks for in 4096-byte packets at the shared pace,
// and done when the server confirms it. Then the message that carries it is sent; a failure
// marks the message send-failed. Runs on a worker thread and blocks it.
class XJFileUpload {
public:
    static std::string TAG() { return "XJFileUpload"; }

    static constexpr int64_t ERR_CONNECT_FAILED() { return -1; }
    static constexpr int64_t ERR_FILE_NOT_EXIST() { return -2; }
    static constexpr int64_t ERR_ULD_EXCEPTION() { return -3; }
    static constexpr int64_t ERR_NETWORK_ERROR() { return -4; }

    static constexpr std::size_t PACKET_LENGTH = 4096;

    static std::shared_ptr<XJFileUpload> initWithSocketManager_andAttach(std::shared_ptr<XJSocketExManager> network,
                                                                        std::shared_ptr<XJAttach> attach);

    void setUploadListener(std::weak_ptr<XIFileULDListener> listener) { listener_ = std::move(listener); }
    void setStopFlag(std::shared_ptr<UploadStopFlag> flag) { flag_ = std::move(flag); }
    void setPace(std::shared_ptr<XJUploadPace> pace) { pace_ = std::move(pace); }
    void setMessenger(std::weak_ptr<XIAttachMessenger> messenger) { messenger_ = std::move(messenger); }

    // The whole upload; the connection is closed when it returns.
    void startUpload();
    // Ends the data before the next packet and closes the connection.
    void stopUpload();
    // Marks attachment and message failed and tells the listener.
    void uploadFailedWithError(int64_t code);

    // False when the data stopped short of the file's end (the failure is reported).
    bool doSendData(uint64_t offset);

    static std::shared_ptr<XJResponse> sendUploadCmd_andAttach(XJSocketExManager& network, const XJAttach& attach);
    // The last packet waits for its reply; the others are only written.
    static void sendFDATACmd_atOffset_andLength_andData_andManager_isLastPacket(const std::optional<std::string>& guid,
                                                                                uint64_t offset, int32_t length,
                                                                                std::string data,
                                                                                XJSocketExManager& network,
                                                                                bool isLastPacket);

    const std::shared_ptr<XJAttach>& attach() const { return attach_; }

private:
    XJFileUpload(std::shared_ptr<XJSocketExManager> network, std::shared_ptr<XJAttach> attach);

    void announceAndSend();
    void uploadSucceeded();
    bool isStopped() const;
    std::shared_ptr<XIFileULDListener> listener() const { return listener_.lock(); }

    std::shared_ptr<XJSocketExManager> network_;
    std::shared_ptr<XJAttach> attach_;
    std::atomic<bool> isExit_{false};
    std::shared_ptr<UploadStopFlag> flag_;
    std::weak_ptr<XIFileULDListener> listener_;
    std::shared_ptr<XJUploadPace> pace_;
    std::weak_ptr<XIAttachMessenger> messenger_;
};
