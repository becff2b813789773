/*
 * Declares a response whose result is one XJGroupMsg, held through a shared pointer that
 * transResponse is there to fill. The static functions give the fixed texts that name the
 * message's attributes.
 */
#pragma once

#include <memory>
#include <string>

#include "IMSDK/model/XJGroupMsg.h"
#include "IMSDK/model/XJRecordField.h"
#include "IMSDK/network/ABSResponse.h"

// The fetched group message; one the signed-in user sent arrives as an outgoing, sent message.
class XJResponseGRM : public ABSResponse {
public:
    // The texts do not follow one letter case ("ExtData", "senderid", "MsgType"), so take each
    // from its function instead of deriving it.
    static std::string extData() { return "ExtData"; }
    static std::string contentType() { return "content-type"; }
    static std::string senderID() { return "senderid"; }
    static std::string sendDate() { return "senddate"; }
    static std::string sendName() { return "sendername"; }
    static std::string subject() { return "subject"; }
    static std::string senderssid() { return "senderssid"; }
    static std::string msgFlag() { return "msgflag"; }
    static std::string msgType() { return "MsgType"; }


    XJ_FIELD(std::shared_ptr<XJGroupMsg>, msg, setMsg)

    void transResponse(const XJBaseCommand& response) override;
};
