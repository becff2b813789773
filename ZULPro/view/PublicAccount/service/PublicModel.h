#pragma once
// One stored message of a public account. Its content is an XML document whose root holds one
// element per field; `ext` is the article block, written there as JSON text.

#include <optional>
#include <string>
#include <string_view>

#include <json/value.h>

#include "ZULPro/view/PublicAccount/service/ArticleList.h"

struct PublicModel {
    using Text = std::optional<std::string>;

    static PublicModel fromJSON(const Json::Value& values);
    // The fields at the root of the content; a content that is no XML gives an empty record.
    static PublicModel fromContentXml(std::string_view xml);

    Text app_name;
    Text app_code;
    Text title;
    Text desc;
    Text icon;
    Text target_type;
    std::optional<ArticleList> ext;
    Text url_pc;
    Text url_mobile;
    // Not in the content: the stored message's date, microseconds since 1970.
    Text msgTime;
};
