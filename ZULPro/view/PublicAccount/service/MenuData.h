#pragma once
// The menu of a public account: its first-level items from left to right.

#include <vector>

#include <json/value.h>

#include "ZULPro/view/PublicAccount/service/MenuList.h"

struct MenuData {
    static MenuData fromJSON(const Json::Value& values);

    std::vector<MenuList> menu_list;
};
