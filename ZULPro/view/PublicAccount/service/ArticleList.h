#pragma once
// The article block a public-account message carries. Block type 1 is one article shown by its
// inline HTML body; any other type shows covers and summaries.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <json/value.h>

#include "ZULPro/view/PublicAccount/service/Article.h"

struct ArticleList {
    using Text = std::optional<std::string>;

    static ArticleList fromJSON(const Json::Value& values);

    Text account_id;
    Text account_intro;
    Text dept_id;
    Text dept_name;
    Text block_id;
    std::vector<Article> article_list;
    std::int64_t block_type = 0;
};
