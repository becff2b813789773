#pragma once

#include <any>
#include <memory>
#include <string>

#include "IMSDK/command/XIParamsCheck.h"
#include "IMSDK/model/XJRecordField.h"
#include "IMSDK/network/ABSResponse.h"
#include "IMSDK/network/XJRequest.h"

// MSG (601): sends a one-to-one message; its reply also answers a group message.
class XJParamsMSG : public XIParamsCheck {
public:
    static std::string TAG() { return "XJParamsMSG"; }

    bool isAvailable() const override;

    XJ_TEXT(recvID, setRecvID)
    XJ_TEXT(recvName, setRecvName)
    XJ_TEXT(subject, setSubject)
    XJ_TEXT(msgID, setMsgID)
    XJ_TEXT(msgFlag, setMsgFlag)
    XJ_TEXT(msgType, setMsgType)
    XJ_TEXT(sourceMsgid, setSourceMsgid)
    XJ_TEXT(extData, setExtData)
    XJ_TEXT(attachCount, setAttachCount)
    XJ_TEXT(contentType, setContentType)
    XJ_TEXT(content, setContent)
    XJ_TEXT(attachments, setAttachments)
};

class XJRequestMSG : public XJRequest {
public:
    static std::string TAG() { return "XJRequestMSG"; }
    static std::string subject() { return "Subject"; }
    static std::string MsgID() { return "MsgID"; }
    static std::string MsgFlag() { return "MsgFlag"; }
    static std::string MsgType() { return "MsgType"; }
    static std::string SourceMsgID() { return "SourceMsgID"; }
    static std::string ExtData() { return "ExtData"; }
    static std::string Attachments() { return "Attachments"; }
    static std::string ContentType() { return "Content-Type"; }

    // The parameters it was built from, read back when the request fails.
    const std::shared_ptr<XJParamsMSG>& params() const { return params_; }

    // The parameter object travels as a std::shared_ptr to it.
    void createCmd(const std::any& param) override;

private:
    std::shared_ptr<XJParamsMSG> params_;
};

// The reply to a one-to-one or a group message: the message id and the server's send time.
class XJResponseMSG : public ABSResponse {
public:
    void transResponse(const XJBaseCommand& response) override;

    XJ_TEXT(msgID, setMsgID)
    XJ_TEXT(sendDate, setSendDate)
};
