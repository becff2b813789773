/*
 * Carries its data as named properties plus a content text, and its response decodes no fields.
 */
#pragma once

#include <any>
#include <memory>
#include <string>

#include "IMSDK/command/XIParamsCheck.h"
#include "IMSDK/model/XJRecordField.h"
#include "IMSDK/network/ABSResponse.h"
#include "IMSDK/network/XJRequest.h"

// AV (129): a free audio/video command to one user.
class XJParamsAV : public XIParamsCheck {
public:
    static std::string TAG() { return "XJParamsAV"; }

    bool isAvailable() const override;

    XJ_TEXT(user, setUser)
    XJ_TEXT(ssid, setSsid)
    XJ_TEXT(platform, setPlatform)
    XJ_TEXT(body, setBody)
};

// The static names below TAG() are the property keys as sent, so changing one changes what the
// receiver finds.
class XJRequestAV : public XJRequest {
public:
    static std::string TAG() { return "XJRequestAV"; }
    static std::string USER() { return "user"; }
    static std::string SSID() { return "ssid"; }
    static std::string PLATFORM() { return "platform"; }

    // The parameter object travels as a std::shared_ptr to it.
    void createCmd(const std::any& param) override;
};

// Adds no fields; success can still be told through the inherited isCorrect().
class XJResponseAV : public ABSResponse {
public:
    void transResponse(const XJBaseCommand& response) override;
};
