#pragma once

#include <any>
#include <string>

#include "IMSDK/command/XIParamsCheck.h"
#include "IMSDK/model/XJRecordField.h"
#include "IMSDK/network/XJRequest.h"

// SLGN (266): confirms a login by QR code.
class XJParamsSLGN : public XIParamsCheck {
public:
    static std::string TAG() { return "XJParamsSLGN"; }

    bool isAvailable() const override;

    XJ_TEXT(guid, setGuid)
    XJ_TEXT(sassName, setSassName)
    XJ_TEXT(password, setPassword)
};

class XJRequestSLGN : public XJRequest {
public:
    static std::string TAG() { return "XJRequestSLGN"; }

    // The parameter object travels as a std::shared_ptr to it.
    void createCmd(const std::any& param) override;
};
