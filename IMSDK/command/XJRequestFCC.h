#pragma once

#include <any>
#include <string>

#include "IMSDK/command/XIParamsCheck.h"
#include "IMSDK/model/XJRecordField.h"
#include "IMSDK/network/XJRequest.h"

// FCC (629): cancels a transfer; the client never sends it.
class XJParamsFCC : public XIParamsCheck {
public:
    static std::string TAG() { return "XJParamsFCC"; }

    bool isAvailable() const override;

    XJ_TEXT(fguid, setFguid)
    XJ_TEXT(ferror, setFerror)
    XJ_TEXT(ssid, setSsid)
};

class XJRequestFCC : public XJRequest {
public:
    static std::string TAG() { return "XJRequestFCC"; }
    static std::string fguid() { return "fguid"; }
    static std::string ferror() { return "ferror"; }
    static std::string ssid() { return "_ssid_"; }

    // The parameter object travels as a std::shared_ptr to it.
    void createCmd(const std::any& param) override;
};
