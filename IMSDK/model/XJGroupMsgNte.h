#pragma once

#include <string>

#include "IMSDK/model/XJNewMsgNte.h"

// Notice of a waiting group message.
class XJGroupMsgNte : public XJNewMsgNte {
public:
    static std::string TAG() { return "XJGroupMsgNte"; }

    XJ_TEXT(groupID, setGroupID)
    XJ_TEXT(groupName, setGroupName)
};
