#pragma once

#include <any>
#include <memory>
#include <string>

#include "IMSDK/command/XIParamsCheck.h"
#include "IMSDK/model/XJRecordField.h"
#include "IMSDK/network/ABSResponse.h"
#include "IMSDK/network/XJRequest.h"

// LGSC (32): asks for a verification code by SMS, on a connection of its own.
class XJParamsLGSC : public XIParamsCheck {
public:
    static std::string TAG() { return "XJParamsLGSC"; }

    bool isAvailable() const override;

    XJ_TEXT(saasName, setSaasName)
    XJ_TEXT(mobile, setMobile)
};

class XJRequestLGSC : public XJRequest {
public:
    static std::string TAG() { return "XJRequestLGSC"; }

    // The parameter object travels as a std::shared_ptr to it.
    void createCmd(const std::any& param) override;
};

class XJResponseLGSC : public ABSResponse {
public:
    void transResponse(const XJBaseCommand& response) override;

    XJ_TEXT(saasName, setSaasName)
    XJ_TEXT(mobile, setMobile)
    XJ_TEXT(smsCode, setSmsCode)
};
