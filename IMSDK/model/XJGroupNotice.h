#pragma once

#include "IMSDK/model/XJRecordField.h"

// A notice posted to a group.
class XJGroupNotice {
public:
    XJ_TEXT(ID, setID)
    XJ_TEXT(groupID, setGroupID)
    XJ_TEXT(userID, setUserID)
    XJ_TEXT(ssid, setSsid)
    XJ_TEXT(userName, setUserName)
    XJ_TEXT(createDate, setCreateDate)
    XJ_TEXT(notice, setNotice)
};
