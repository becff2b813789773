#pragma once
// How a friend group is named on screen: the default group (id "default") by its localised
// name, whatever name it is stored under; any other by its own name.

#include <memory>
#include <optional>
#include <string>

class XJGroup;

class FriendGroupTitle {
public:
    static constexpr const char* DEFAULT_ID = "default";

    static bool isDefault(const std::optional<std::string>& groupID) { return groupID == DEFAULT_ID; }
    static std::string of(const XJGroup& group);
};
