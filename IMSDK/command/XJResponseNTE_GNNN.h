/*
 * Carries a nickname change as eight texts; no group or user record is built from them here.
 */
#pragma once

#include <memory>
#include <string>

#include "IMSDK/model/XJRecordField.h"
#include "IMSDK/network/ABSResponse.h"

// "NNN": a member's nickname in a group changed.
class XJResponseNTE_GNNN : public ABSResponse {
public:
    // A reply that fails isCorrect leaves the fields below as they were.
    void transResponse(const XJBaseCommand& response) override;

    XJ_TEXT(notifyName, setNotifyName)
    XJ_TEXT(groupID, setGroupID)
    XJ_TEXT(groupName, setGroupName)
    XJ_TEXT(memberID, setMemberID)
    XJ_TEXT(memberNickName, setMemberNickName)
    XJ_TEXT(operDate, setOperDate)
    XJ_TEXT(operID, setOperID)
    XJ_TEXT(operNickName, setOperNickName)
};
