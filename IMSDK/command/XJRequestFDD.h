/*
 * Describes one file block, with fpointer and fbytes sent as numbers in properties and the bytes
 * as content; only data is needed for isAvailable().
 */
#pragma once

#include <any>
#include <cstdint>
#include <string>

#include "IMSDK/command/XIParamsCheck.h"
#include "IMSDK/model/XJRecordField.h"
#include "IMSDK/network/XJRequest.h"

// FDD (625): one block of file bytes.
class XJParamsFDD : public XIParamsCheck {
public:
    static std::string TAG() { return "XJParamsFDD"; }

    bool isAvailable() const override;

    // fbytes is not derived from the size of data, so the caller supplies both.
    XJ_TEXT(fguid, setFguid)
    XJ_FIELD(int64_t, fpointer, setFpointer)
    XJ_FIELD(int32_t, fbytes, setFbytes)
    XJ_TEXT(data, setData)
    XJ_TEXT(ssid, setSsid)
};

class XJRequestFDD : public XJRequest {
public:
    static std::string TAG() { return "XJRequestFDD"; }
    static std::string fguid() { return "fguid"; }
    static std::string fbytes() { return "fbytes"; }
    // Sent with underscores, unlike the AV command's key.
    static std::string ssid() { return "_ssid_"; }
    static std::string fpointer() { return "fpointer"; }

    // The parameter object travels as a std::shared_ptr to it.
    void createCmd(const std::any& param) override;
};
