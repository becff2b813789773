/*
 * Adds the group's id and name and an at-me mark, false until set, to the common message.
 */
#pragma once

#include <string>

#include "IMSDK/model/XJMessage.h"

// A group or discussion message.
class XJGroupMsg : public XJMessage {
public:
    static std::string TAG() { return "XJGroupMsg"; }

    XJ_TEXT(groupID, setGroupID)
    XJ_TEXT(groupName, setGroupName)
    XJ_FIELD(bool, isAtMe, setIsAtMe)
};
