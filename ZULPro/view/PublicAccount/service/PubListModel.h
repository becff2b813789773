/*
 * Holds the accounts of a reply beside its status and error text, both absent when the server
 * sends none.
 */
#pragma once
// The reply of the account list.

#include <optional>
#include <string>
#include <vector>

#include <json/value.h>

#include "ZULPro/view/PublicAccount/service/PublicDetailModel.h"

struct PubListModel {
    using Text = std::optional<std::string>;

    static PubListModel fromJSON(const Json::Value& values);

    std::vector<PublicDetailModel> data;
    Text status;
    Text err_msg;
};
