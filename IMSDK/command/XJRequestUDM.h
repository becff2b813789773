#pragma once

#include <any>
#include <memory>
#include <string>

#include "IMSDK/command/XIParamsCheck.h"
#include "IMSDK/model/XJRecordField.h"
#include "IMSDK/network/ABSResponse.h"
#include "IMSDK/network/XJRequest.h"

// UDM (640): recalls a message.
class XJParamsUDM : public XIParamsCheck {
public:
    static std::string TAG() { return "XJParamsUDM"; }

    bool isAvailable() const override;

    XJ_TEXT(fguid, setFguid)
    XJ_TEXT(msgID, setMsgID)
    XJ_TEXT(groupID, setGroupID)
    XJ_TEXT(datapath, setDatapath)
    XJ_TEXT(senddate, setSenddate)
};

class XJRequestUDM : public XJRequest {
public:
    static std::string TAG() { return "XJRequestUDM"; }
    static std::string FGUID() { return "fguid"; }
    static std::string GROUPID() { return "groupID"; }
    static std::string DATAPATH() { return "datapath"; }
    static std::string MSGID() { return "msgID"; }
    static std::string SENDDATE() { return "senddate"; }

    // The parameter object travels as a std::shared_ptr to it.
    void createCmd(const std::any& param) override;
};

// msgID and groupID are not in the reply: the message manager copies them from the request's parameters.
class XJResponseUDM : public ABSResponse {
public:
    void transResponse(const XJBaseCommand& response) override;

    XJ_TEXT(status, setStatus)
    XJ_TEXT(operDate, setOperDate)
    XJ_TEXT(msgID, setMsgID)
    XJ_TEXT(groupID, setGroupID)
};
