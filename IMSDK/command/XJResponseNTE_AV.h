/*
 * Declares an AV notice kept as four plain text fields, without an XJAVCmd object; the static
 * functions name the properties that transResponse reads.
 */
#pragma once

#include <memory>
#include <string>

#include "IMSDK/model/XJRecordField.h"
#include "IMSDK/network/ABSResponse.h"

class XJResponseNTE_AV : public ABSResponse {
public:
    static std::string USER() { return "user"; }
    static std::string SSID() { return "ssid"; }
    static std::string PLATFORM() { return "platform"; }

    void transResponse(const XJBaseCommand& response) override;

    XJ_TEXT(user, setUser)
    XJ_TEXT(ssid, setSsid)
    XJ_TEXT(platform, setPlatform)
    XJ_TEXT(body, setBody)
};
