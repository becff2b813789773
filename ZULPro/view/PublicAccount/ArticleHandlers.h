#pragma once
// What the article cards call when an article or a link is tapped; the message screen opens the
// page.

#include <functional>
#include <string>

// article id, block id, account id, article title, article intro, article cover
using ArticleBlock = std::function<void(const std::string&, const std::string&, const std::string&, const std::string&,
                                        const std::string&, const std::string&)>;
// the address of a link
using LinkBlock = std::function<void(const std::string&)>;
