#pragma once

#include <any>
#include <string>

#include "IMSDK/command/XIParamsCheck.h"
#include "IMSDK/model/XJRecordField.h"
#include "IMSDK/network/XJRequest.h"

// FGT (626): asks the file server about a stored file.
class XJParamsFGT : public XIParamsCheck {
public:
    static std::string TAG() { return "XJParamsFGT"; }

    bool isAvailable() const override;

    XJ_TEXT(fguid, setFguid)
    XJ_TEXT(ssid, setSsid)
};

class XJRequestFGT : public XJRequest {
public:
    static std::string TAG() { return "XJRequestFGT"; }
    static std::string fguid() { return "fguid"; }
    static std::string ssid() { return "_ssid_"; }

    // The parameter object travels as a std::shared_ptr to it.
    void createCmd(const std::any& param) override;
};
