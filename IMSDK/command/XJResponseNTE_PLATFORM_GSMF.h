/*
 * Declares a notice that carries a date and a map of group flags.
 */
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "IMSDK/model/XJRecordField.h"
#include "IMSDK/network/ABSResponse.h"

class XJResponseNTE_PLATFORM_GSMF : public ABSResponse {
public:
    static std::string ACK() { return "ack"; }
    /* The prop under this name becomes the HideFlagMap; the field is optional, so no map and an
       empty map stay distinct. */
    static std::string DATA() { return "data"; }
    using HideFlagMap = std::map<std::string, int64_t>;

    void transResponse(const XJBaseCommand& response) override;

    XJ_TEXT(operaDate, setOperaDate)
    XJ_FIELD(std::optional<HideFlagMap>, groupHideFlagDict, setGroupHideFlagDict)
};
