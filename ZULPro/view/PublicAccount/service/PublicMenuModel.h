#pragma once
// The reply of the menu list.

#include <optional>
#include <string>

#include <json/value.h>

#include "ZULPro/view/PublicAccount/service/MenuData.h"

struct PublicMenuModel {
    using Text = std::optional<std::string>;

    static PublicMenuModel fromJSON(const Json::Value& values);

    Text status;
    MenuData data;
};
