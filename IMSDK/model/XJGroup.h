#pragma once

#include <cstdint>
#include <string>

#include "IMSDK/model/XJMemberItem.h"

// A group, a discussion or a friend group.
class XJGroup : public XJMemberItem {
public:
    static constexpr int64_t TYPE_PROGROUP() { return 0; }
    static constexpr int64_t TYPE_FIXGROUP() { return 1; }
    static constexpr int64_t TYPE_TALK() { return 2; }
    static constexpr int64_t TYPE_FRIEND() { return 3; }

    // Prop keys under which the group-information notice carries changed fields. They cannot
    // share the names of the field getters, so they carry a PROP_ prefix.
    static std::string PROP_TYPE() { return "type"; }
    static std::string PROP_DESC() { return "desc"; }
    static std::string PROP_PIC() { return "pic"; }
    static std::string PROP_NOTE() { return "note"; }
    static std::string PROP_FLAG() { return "flag"; }

    XJ_FIELD(int64_t, type, setType)
    XJ_TEXT(ownerID, setOwnerID)
    XJ_TEXT(ownerName, setOwnerName)
    XJ_TEXT(pic, setPic)
    XJ_FIELD(int64_t, userCount, setUserCount)
    XJ_FIELD(int64_t, memberCount, setMemberCount)
    XJ_FIELD(int64_t, flag, setFlag)
    XJ_FIELD(int64_t, visiterAce, setVisiterAce)
    XJ_TEXT(createDate, setCreateDate)
    XJ_TEXT(note, setNote)
    XJ_TEXT(desc, setDesc)
    XJ_FIELD(int64_t, hideFlag, setHideFlag)
    XJ_TEXT(tag, setTag)
};
