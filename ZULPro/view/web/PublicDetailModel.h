#pragma once
// A public account as its card and the account list describe it.

#include <optional>
#include <string>

#include <json/value.h>

struct PublicDetailModel {
    using Text = std::optional<std::string>;

    // The same key names; a key that is missing or not a text stays absent.
    static PublicDetailModel fromJSON(const Json::Value& values);

    Text account_id;
    Text account_icon;
    Text account_name;
    Text account_intro;
    Text dept_id;
    Text dept_name;
};
