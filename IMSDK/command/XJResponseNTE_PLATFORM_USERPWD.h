/*
 * Declares a notice of two text fields, one filled by position and the other through the prop name
 * given here.
 */
#pragma once

#include <memory>
#include <string>

#include "IMSDK/model/XJRecordField.h"
#include "IMSDK/network/ABSResponse.h"

class XJResponseNTE_PLATFORM_USERPWD : public ABSResponse {
public:
    static std::string PLATFORM() { return "platform"; }

    void transResponse(const XJBaseCommand& response) override;

    XJ_TEXT(enData, setEnData)
    XJ_TEXT(platform, setPlatform)
};
