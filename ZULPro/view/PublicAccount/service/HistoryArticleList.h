#pragma once
// One page of an account's published blocks, and how many it has published in all.

#include <cstdint>
#include <vector>

#include <json/value.h>

#include "ZULPro/view/PublicAccount/service/HistorySubArticle.h"

struct HistoryArticleList {
    static HistoryArticleList fromJSON(const Json::Value& values);

    std::vector<HistorySubArticle> block_list;
    std::int64_t count = 0;
};
