#pragma once
// One published block in an account's history: its articles and when it was published.

#include <optional>
#include <string>
#include <vector>

#include <json/value.h>

#include "ZULPro/view/PublicAccount/service/Article.h"

struct HistorySubArticle {
    using Text = std::optional<std::string>;

    static HistorySubArticle fromJSON(const Json::Value& values);

    Text block_id;
    Text publish_time;
    std::vector<Article> article_list;
};
