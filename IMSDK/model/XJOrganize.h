#pragma once

#include <string>

#include "IMSDK/model/XJMemberItem.h"

// One unit of the organisation tree.
class XJOrganize : public XJMemberItem {
public:
    static std::string TAG() { return "XJOrganize"; }

    XJ_TEXT(parantID, setParantID)
};
