/*
 * Declares a notice of two text fields, both filled from params, so it needs no prop names.
 */
#pragma once

#include <memory>
#include <string>

#include "IMSDK/model/XJRecordField.h"
#include "IMSDK/network/ABSResponse.h"

class XJResponseNTE_PLATFORM_RCMSG : public ABSResponse {
public:
    void transResponse(const XJBaseCommand& response) override;

    XJ_TEXT(collectID, setCollectID)
    XJ_TEXT(operaDate, setOperaDate)
};
