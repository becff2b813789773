#pragma once

#include <any>
#include <memory>
#include <string>

#include "IMSDK/command/XIParamsCheck.h"
#include "IMSDK/model/XJRecordField.h"
#include "IMSDK/network/XJRequest.h"

// GMSG (419): sends a group message; XJResponseMSG reads its reply.
class XJParamsGMSG : public XIParamsCheck {
public:
    static std::string TAG() { return "XJParamsGMSG"; }

    bool isAvailable() const override;

    XJ_TEXT(groupID, setGroupID)
    XJ_TEXT(msgID, setMsgID)
    XJ_TEXT(extData, setExtData)
    XJ_TEXT(msgFlag, setMsgFlag)
    XJ_TEXT(ContentType, setContentType)
    XJ_TEXT(attachments, setAttachments)
    XJ_TEXT(subject, setSubject)
    XJ_TEXT(msgType, setMsgType)
    XJ_TEXT(content, setContent)
};

class XJRequestGMSG : public XJRequest {
public:
    static std::string TAG() { return "XJRequestGMSG"; }
    static std::string MsgID() { return "MsgID"; }
    static std::string ExtData() { return "ExtData"; }
    static std::string MsgFlag() { return "MsgFlag"; }
    static std::string ContentType() { return "Content-Type"; }
    static std::string Attachments() { return "Attachments"; }
    static std::string Subject() { return "Subject"; }
    static std::string MsgType() { return "msgType"; }

    // The parameters it was built from, read back when the request fails.
    const std::shared_ptr<XJParamsGMSG>& params() const { return params_; }

    // The parameter object travels as a std::shared_ptr to it.
    void createCmd(const std::any& param) override;

private:
    std::shared_ptr<XJParamsGMSG> params_;
};
