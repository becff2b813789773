#pragma once
// A first-level menu item: it opens its page, or its sub-items when it has any.

#include <optional>
#include <string>
#include <vector>

#include <json/value.h>

#include "ZULPro/view/PublicAccount/service/SubMenu.h"

struct MenuList {
    using Text = std::optional<std::string>;

    static MenuList fromJSON(const Json::Value& values);

    Text menu_id;
    Text menu_order;
    Text menu_name;
    Text menu_url;
    std::vector<SubMenu> sub_menu_list;
};
