/*
 * Declares the rename notice; its group carries just id, new name and type, with no creation date,
 * so it is not a full record.
 */
#pragma once

#include <memory>
#include <string>

#include "IMSDK/model/XJGroup.h"
#include "IMSDK/model/XJRecordField.h"
#include "IMSDK/network/ABSResponse.h"

// "REG": a friend group was renamed.
class XJResponseNTE_FREG : public ABSResponse {
public:
    void transResponse(const XJBaseCommand& response) override;

    XJ_TEXT(notifyName, setNotifyName)
    XJ_FIELD(std::shared_ptr<XJGroup>, friendGroup, setFriendGroup)
};
