#pragma once

#include <memory>
#include <string>

#include "IMSDK/model/XJGroup.h"
#include "IMSDK/model/XJRecordField.h"
#include "IMSDK/network/ABSResponse.h"

// "EGC" and, read the same way, "NUA": a group the user belongs to.
class XJResponseNTE_GEGC : public ABSResponse {
public:
    void transResponse(const XJBaseCommand& response) override;

    XJ_FIELD(std::shared_ptr<XJGroup>, group, setGroup)
};
