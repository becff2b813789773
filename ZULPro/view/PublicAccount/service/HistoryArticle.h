#pragma once
// The reply of the history article list.

#include <optional>
#include <string>

#include <json/value.h>

#include "ZULPro/view/PublicAccount/service/HistoryArticleList.h"

struct HistoryArticle {
    using Text = std::optional<std::string>;

    static HistoryArticle fromJSON(const Json::Value& values);

    Text status;
    Text err_msg;
    HistoryArticleList data;
};
