#pragma once
// One published article. Intro and content are Base64 text on the wire; the cover address may hold "[webserver]".

#include <optional>
#include <string>
#include <vector>

#include <json/value.h>

struct Article {
    using Text = std::optional<std::string>;

    static Article fromJSON(const Json::Value& values);

    Text article_id;
    Text article_title;
    Text article_intro;
    Text article_cover;
    Text article_content;
    Text original_link;
};
