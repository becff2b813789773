#pragma once

#include <any>
#include <cstdint>
#include <string>

#include "IMSDK/command/XIParamsCheck.h"
#include "IMSDK/model/XJRecordField.h"
#include "IMSDK/network/XJRequest.h"

// FST (627): starts the data of a download from an offset.
class XJParamsFST : public XIParamsCheck {
public:
    static std::string TAG() { return "XJParamsFST"; }

    bool isAvailable() const override;

    XJ_TEXT(fguid, setFguid)
    XJ_FIELD(int64_t, fpointer, setFpointer)
    XJ_TEXT(sfguid, setSfguid)
    XJ_TEXT(ssid, setSsid)
};

class XJRequestFST : public XJRequest {
public:
    static std::string TAG() { return "XJRequestFST"; }
    static std::string fguid() { return "fguid"; }
    static std::string sfguid() { return "sfguid"; }
    static std::string fpoint() { return "fpoint"; }
    static std::string ssid() { return "_ssid_"; }

    // The parameter object travels as a std::shared_ptr to it.
    void createCmd(const std::any& param) override;
};
