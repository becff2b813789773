#pragma once

#include <any>
#include <memory>
#include <string>

#include "IMSDK/command/XIParamsCheck.h"
#include "IMSDK/model/XJRecordField.h"
#include "IMSDK/network/ABSResponse.h"
#include "IMSDK/network/XJRequest.h"

// RCMSG (612): removes a favourite.
class XJParamsRCMSG : public XIParamsCheck {
public:
    static std::string TAG() { return "XJParamsRCMSG"; }

    bool isAvailable() const override;

    XJ_TEXT(collectID, setCollectID)
};

class XJRequestRCMSG : public XJRequest {
public:
    static std::string TAG() { return "XJRequestRCMSG"; }

    // The parameter object travels as a std::shared_ptr to it.
    void createCmd(const std::any& param) override;
};

// collectID is not in the reply: the message manager copies it from the request's parameters.
class XJResponseRCMSG : public ABSResponse {
public:
    void transResponse(const XJBaseCommand& response) override;

    XJ_TEXT(errCode, setErrCode)
    XJ_TEXT(collectID, setCollectID)
};
