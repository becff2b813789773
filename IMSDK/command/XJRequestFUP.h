/*
 * Declares the upload announcement as a parameter holder and a request that copies its fields into
 * named props. All five fields are texts, the size included, so a caller has to convert a numeric
 * size before setting it. Values come from the parameter object and keys from the request's static
 * methods of the same names.
 */
#pragma once

#include <any>
#include <string>

#include "IMSDK/command/XIParamsCheck.h"
#include "IMSDK/model/XJRecordField.h"
#include "IMSDK/network/XJRequest.h"

// FUP (624): announces an upload.
class XJParamsFUP : public XIParamsCheck {
public:
    static std::string TAG() { return "XJParamsFUP"; }

    bool isAvailable() const override;

    XJ_TEXT(fname, setFname)
    XJ_TEXT(fguid, setFguid)
    XJ_TEXT(fsize, setFsize)
    XJ_TEXT(fmd5, setFmd5)
    XJ_TEXT(ssid, setSsid)
};

class XJRequestFUP : public XJRequest {
public:
    static std::string TAG() { return "XJRequestFUP"; }
    static std::string fname() { return "fname"; }
    static std::string fguid() { return "fguid"; }
    static std::string fmd5() { return "fmd5"; }
    static std::string fsize() { return "fsize"; }
    static std::string ssid() { return "_ssid_"; }

    // The parameter object travels as a std::shared_ptr to it.
    void createCmd(const std::any& param) override;
};
