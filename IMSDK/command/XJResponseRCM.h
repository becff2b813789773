#pragma once

#include <memory>
#include <string>

#include "IMSDK/model/XJNormalMsg.h"
#include "IMSDK/model/XJRecordField.h"
#include "IMSDK/network/ABSResponse.h"

// The fetched one-to-one message: a received message, or an outgoing one when the signed-in
// user sent it from another device.
class XJResponseRCM : public ABSResponse {
public:
    static std::string TAG() { return "XJResponseRCM"; }
    static std::string contentType() { return "Content-Type"; }
    static std::string sendDate() { return "SendDate"; }
    static std::string subject() { return "Subject"; }
    static std::string msgType() { return "MsgType"; }
    static std::string msgFlag() { return "MsgFlag"; }
    static std::string msgExtType() { return "MsgExtType"; }
    static std::string openDate() { return "OpenDate"; }
    static std::string receiver() { return "Receive-Users"; }
    static std::string dataPath() { return "DataPath"; }
    static std::string attachments() { return "Attachments"; }

    // Marks a sign message, whose receiver is asked to confirm it.
    static constexpr int64_t SIGN_MESSAGE_FLAG = 0x20000;


    XJ_FIELD(std::shared_ptr<XJNormalMsg>, msg, setMsg)

    void transResponse(const XJBaseCommand& response) override;

private:
    void readReceivers(const std::optional<std::string>& receiveUsers);
    void readDirection();
    void readAppCode();
};
