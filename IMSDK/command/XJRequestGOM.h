#pragma once

#include <any>
#include <string>

#include "IMSDK/command/XIParamsCheck.h"
#include "IMSDK/model/XJRecordField.h"
#include "IMSDK/network/XJRequest.h"

// GOM (201): asks for the units and users under one unit.
class XJParamsGOM : public XIParamsCheck {
public:
    static std::string TAG() { return "XJParamsGOM"; }

    bool isAvailable() const override;

    XJ_TEXT(parentID, setParentID)
    XJ_TEXT(flag, setFlag)
    XJ_TEXT(ssid, setSsid)
};

class XJRequestGOM : public XJRequest {
public:
    static std::string TAG() { return "XJRequestGOM"; }
    static std::string ssid() { return "ssid"; }

    // The parameter object travels as a std::shared_ptr to it.
    void createCmd(const std::any& param) override;
};
