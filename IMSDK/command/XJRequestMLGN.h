#pragma once

#include <any>
#include <cstdint>
#include <memory>
#include <string>

#include "IMSDK/command/XIParamsCheck.h"
#include "IMSDK/model/XJRecordField.h"
#include "IMSDK/network/ABSResponse.h"
#include "IMSDK/network/XJRequest.h"

// MLGN (35): asks for a message code for a mobile number, on a connection of its own.
class XJParamMLGN : public XIParamsCheck {
public:
    static std::string TAG() { return "XJParamMLGN"; }

    bool isAvailable() const override;

    XJ_TEXT(saasName, setSaasName)
    XJ_TEXT(ip, setIp)
    XJ_FIELD(int16_t, port, setPort)
    XJ_TEXT(mobileNumber, setMobileNumber)
};

class XJRequestMLGN : public XJRequest {
public:
    static std::string TAG() { return "XJRequestMLGN"; }

    // The parameter object travels as a std::shared_ptr to it.
    void createCmd(const std::any& param) override;
};

class XJResponseMLGN : public ABSResponse {
public:
    void transResponse(const XJBaseCommand& response) override;

    XJ_TEXT(msgCode, setMsgCode)
};
