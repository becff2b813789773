/*
 * Pairs a parameter holder with the request that sends it as named props; the static methods of
 * the request give the key names, while the like-named accessors of the parameter object give the
 * values.
 */
#pragma once

#include <any>
#include <string>

#include "IMSDK/command/XIParamsCheck.h"
#include "IMSDK/model/XJRecordField.h"
#include "IMSDK/network/XJRequest.h"

// FOK (628): reports a transfer complete.
class XJParamsFOK : public XIParamsCheck {
public:
    static std::string TAG() { return "XJParamsFOK"; }

    bool isAvailable() const override;

    XJ_TEXT(fguid, setFguid)
    XJ_TEXT(sfguid, setSfguid)
    XJ_TEXT(ferror, setFerror)
    XJ_TEXT(ssid, setSsid)
};

class XJRequestFOK : public XJRequest {
public:
    static std::string TAG() { return "XJRequestFOK"; }
    static std::string fguid() { return "fguid"; }
    static std::string sfguid() { return "sfguid"; }
    static std::string ferror() { return "ferror"; }
    // The key sent has underscores around it, unlike the method name.
    static std::string ssid() { return "_ssid_"; }

    // The parameter object travels as a std::shared_ptr to it.
    void createCmd(const std::any& param) override;
};
