/*
 * Declares the extension notice, which hands over its values as one shared XJExtend that
 * transResponse creates for a correct notice.
 */
#pragma once

#include <memory>
#include <string>

#include "IMSDK/model/XJExtend.h"
#include "IMSDK/model/XJRecordField.h"
#include "IMSDK/network/ABSResponse.h"

class XJResponseNTE_EXTS : public ABSResponse {
public:
    static std::string PLATFORM() { return "platform"; }

    void transResponse(const XJBaseCommand& response) override;

    XJ_FIELD(std::shared_ptr<XJExtend>, extend, setExtend)
};
