#pragma once

#include <cstdint>
#include <string>

#include "IMSDK/model/XJRecordField.h"

// Common base of users, groups and organisation units.
class XJMemberItem {
public:
    virtual ~XJMemberItem() = default;

    static std::string TAG() { return "XJMemberItem"; }

    XJ_TEXT(ID, setID)
    XJ_TEXT(name, setName)
    XJ_FIELD(int64_t, index, setIndex)
    XJ_TEXT(ssid, setSsid)
};
