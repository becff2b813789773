#pragma once
// The text an article's HTML body shows, read with libxml2's HTML parser (no network): block
// elements and line breaks start new lines, scripts and styles show nothing, and the addresses
// of its links are kept in document order.

#include <string>
#include <string_view>
#include <vector>

struct ArticleHtmlText {
    static ArticleHtmlText fromHtml(std::string_view html);

    std::string text;
    std::vector<std::string> links;
};
