#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "IMSDK/model/XJGroup.h"
#include "IMSDK/model/XJRecordField.h"
#include "IMSDK/network/ABSResponse.h"

// "EGM": a group's properties changed (status 1) or the group is gone.
class XJResponseNTE_GEGM : public ABSResponse {
public:
    static std::string STATUS() { return "status"; }

    void transResponse(const XJBaseCommand& response) override;

    XJ_FIELD(std::shared_ptr<XJGroup>, group, setGroup)
    XJ_TEXT(operaDate, setOperaDate)
    XJ_FIELD(int64_t, status, setStatus)
};
