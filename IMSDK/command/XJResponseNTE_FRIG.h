/*
 * Holds the two texts of a friend group notice, which transResponse fills from a reply that passes
 * isCorrect.
 */
#pragma once

#include <memory>
#include <string>

#include "IMSDK/model/XJRecordField.h"
#include "IMSDK/network/ABSResponse.h"

// "RIG": a friend group was removed.
class XJResponseNTE_FRIG : public ABSResponse {
public:
    void transResponse(const XJBaseCommand& response) override;

    XJ_TEXT(notifyName, setNotifyName)
    XJ_TEXT(groupID, setGroupID)
};
