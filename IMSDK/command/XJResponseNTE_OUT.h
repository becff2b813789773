/*
 * Holds the two values of the notice, a numeric platform and a describing text, filled by
 * transResponse.
 */
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "IMSDK/model/XJRecordField.h"
#include "IMSDK/network/ABSResponse.h"

class XJResponseNTE_OUT : public ABSResponse {
public:
    static std::string DESC() { return "desc"; }

    void transResponse(const XJBaseCommand& response) override;

    XJ_FIELD(int64_t, platform, setPlatform)
    XJ_TEXT(desc, setDesc)
};
