#pragma once

#include <any>
#include <memory>
#include <string>

#include "IMSDK/command/XIParamsCheck.h"
#include "IMSDK/model/XJRecordField.h"
#include "IMSDK/network/ABSResponse.h"
#include "IMSDK/network/XJRequest.h"

// SMR (603): sends the read receipt of a one-to-one message.
class XJParamsSMR : public XIParamsCheck {
public:
    static std::string TAG() { return "XJParamsSMR"; }

    bool isAvailable() const override;

    XJ_TEXT(msgID, setMsgID)
    XJ_TEXT(flag, setFlag)
    XJ_TEXT(sender, setSender)
    XJ_TEXT(subject, setSubject)
    XJ_TEXT(senderDate, setSenderDate)
    XJ_TEXT(msgType, setMsgType)
};

class XJRequestSMR : public XJRequest {
public:
    static std::string TAG() { return "XJRequestSMR"; }
    static std::string senderID() { return "SenderID"; }
    static std::string subject() { return "Subject"; }
    static std::string msgType() { return "MsgType"; }

    // The parameter object travels as a std::shared_ptr to it.
    void createCmd(const std::any& param) override;
};

// Read whatever the status: after a failure msgID holds the error code and ok is not OK().
class XJResponseSMR : public ABSResponse {
public:
    static std::string TAG() { return "XJResponseSMR"; }
    static std::string LastModify() { return "LastModify"; }
    static std::string OK() { return "OK"; }

    void transResponse(const XJBaseCommand& response) override;

    XJ_TEXT(msgID, setMsgID)
    XJ_TEXT(ok, setOk)
    XJ_TEXT(lastModify, setLastModify)
};
