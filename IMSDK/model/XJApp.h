/*
 * Declares a plain record through the field macros, with no logic of its own beyond their
 * accessors.
 */
#pragma once

#include <cstdint>

#include "IMSDK/model/XJRecordField.h"

// One web application of the company.
class XJApp {
public:
    XJ_TEXT(ID, setID)
    XJ_TEXT(name, setName)
    XJ_TEXT(icon, setIcon)
    XJ_TEXT(url, setUrl)
    XJ_FIELD(int64_t, index, setIndex)
    XJ_TEXT(code, setCode)
    XJ_FIELD(bool, showInChatList, setShowInChatList)
};
