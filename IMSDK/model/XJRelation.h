#pragma once

#include <cstdint>
#include <string>

#include "IMSDK/model/XJRecordField.h"

// One membership row: a user in an organisation unit, a group or a friend group.
class XJRelation {
public:
    static std::string TAG() { return "XJRelation"; }

    static std::string TYPE_ORG() { return "1"; }
    static std::string TYPE_GROUP() { return "2"; }
    static std::string TYPE_FRIENDGROUP() { return "3"; }

    XJ_TEXT(type, setType)
    XJ_TEXT(userID, setUserID)
    XJ_TEXT(ssid, setSsid)
    XJ_TEXT(parentID, setParentID)
    XJ_FIELD(int64_t, index, setIndex)
    XJ_TEXT(extData, setExtData)
    XJ_TEXT(extData1, setExtData1)
    XJ_TEXT(extData2, setExtData2)
};
