#pragma once

#include <cstdint>

#include "IMSDK/model/XJRecordField.h"

// One friend invitation, sent (direction 1) or received (direction 0).
// Status: 0 waiting, 1 accepted, 2 refused.
class XJFriendInvitation {
public:
    XJ_TEXT(ID, setID)
    XJ_TEXT(userID, setUserID)
    XJ_TEXT(userName, setUserName)
    XJ_TEXT(ssid, setSsid)
    XJ_TEXT(groupID, setGroupID)
    XJ_TEXT(desc, setDesc)
    XJ_FIELD(int64_t, status, setStatus)
    XJ_TEXT(reason, setReason)
    XJ_TEXT(operDate, setOperDate)
    XJ_FIELD(int64_t, direction, setDirection)
    XJ_FIELD(bool, isRead, setIsRead)
};
