#pragma once

#include "IMSDK/model/XJRecordField.h"

// One row of the recent-conversation table.
class XJRecent {
public:
    virtual ~XJRecent() = default;

    XJ_TEXT(ID, setID)
    XJ_TEXT(name, setName)
    XJ_TEXT(date, setDate)
    XJ_TEXT(content, setContent)
    XJ_TEXT(type, setType)
};
