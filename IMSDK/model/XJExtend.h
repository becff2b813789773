/*
 * Holds one notice as plain data: the target object, the operation and the sender; texts start
 * absent and both numbers at 0.
 */
#pragma once

#include <cstdint>

#include "IMSDK/model/XJRecordField.h"

// An extension notice about an object of another service.
class XJExtend {
public:
    XJ_TEXT(ID, setID)
    XJ_TEXT(ssid, setSsid)
    XJ_TEXT(targetType, setTargetType)
    XJ_TEXT(targetID, setTargetID)
    XJ_TEXT(targetDispName, setTargetDispName)
    XJ_FIELD(int64_t, notifyType, setNotifyType)
    XJ_TEXT(operaType, setOperaType)
    XJ_TEXT(senderID, setSenderID)
    XJ_TEXT(senderName, setSenderName)
    XJ_FIELD(int64_t, platform, setPlatform)
};
