#pragma once

#include <memory>
#include <string>

#include "IMSDK/model/XJRecordField.h"
#include "IMSDK/network/ABSResponse.h"

// "NRA" and, read the same way, "EGF": a group the user no longer belongs to.
class XJResponseNTE_GNRA : public ABSResponse {
public:
    void transResponse(const XJBaseCommand& response) override;

    XJ_TEXT(groupID, setGroupID)
    XJ_TEXT(groupName, setGroupName)
    XJ_TEXT(operaDate, setOperaDate)
};
