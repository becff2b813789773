/*
 * Declares the notice that pairs a user record with a platform.
 */
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "IMSDK/model/XJRecordField.h"
#include "IMSDK/model/XJUser.h"
#include "IMSDK/network/ABSResponse.h"

// The signed-in user's details were changed on another device.
class XJResponseNTE_PLATFORM_USERINFO : public ABSResponse {
public:
    static std::string PLATFORM() { return "platform"; }


    // Receives the XML content and writes into the user that transResponse has set; calling it
    // before that would dereference a null pointer. The encoding is ignored.
    void parseXml_withEnc(const std::optional<std::string>& data, const std::optional<std::string>& encoding);

    XJ_FIELD(std::shared_ptr<XJUser>, user, setUser)
    XJ_TEXT(platform, setPlatform)

    void transResponse(const XJBaseCommand& response) override;
};
