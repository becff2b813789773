/*
 * Declares the parameters, request and reply for a group message's read receipt. The reply repeats
 * the group and message IDs, which lets a handler match it to its message without the request.
 */
#pragma once

#include <any>
#include <memory>
#include <string>

#include "IMSDK/command/XIParamsCheck.h"
#include "IMSDK/model/XJRecordField.h"
#include "IMSDK/network/ABSResponse.h"
#include "IMSDK/network/XJRequest.h"

// GSR (448): sends the read receipt of a group message.
class XJParamsGSR : public XIParamsCheck {
public:
    static std::string TAG() { return "XJParamsGSR"; }

    bool isAvailable() const override;

    XJ_TEXT(groupID, setGroupID)
    XJ_TEXT(msgID, setMsgID)
    XJ_TEXT(flag, setFlag)
    XJ_TEXT(senderID, setSenderID)
    XJ_TEXT(subject, setSubject)
};

class XJRequestGSR : public XJRequest {
public:
    static std::string TAG() { return "XJRequestGSR"; }
    // These two names are the property keys sent with the command, so their spelling and case are
    // part of the protocol.
    static std::string SenderID() { return "SenderID"; }
    static std::string Subject() { return "Subject"; }

    // The parameter object travels as a std::shared_ptr to it.
    void createCmd(const std::any& param) override;
};

class XJResponseGSR : public ABSResponse {
public:
    static std::string LastModify() { return "LastModify"; }

    void transResponse(const XJBaseCommand& response) override;

    // Both ok and lastModify are held as plain text; a caller must interpret them itself.
    XJ_TEXT(groupID, setGroupID)
    XJ_TEXT(msgID, setMsgID)
    XJ_TEXT(ok, setOk)
    XJ_TEXT(lastModify, setLastModify)
};
