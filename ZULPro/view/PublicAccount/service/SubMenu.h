#pragma once
// A second-level menu item of a public account.

#include <optional>
#include <string>
#include <vector>

#include <json/value.h>

struct SubMenu {
    using Text = std::optional<std::string>;

    static SubMenu fromJSON(const Json::Value& values);

    Text menu_id;
    Text menu_parent_id;
    Text menu_order;
    Text menu_name;
    Text menu_url;
};
