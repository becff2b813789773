/*
 * Splits a mention's content at its first semicolon: "7;a;b" gives "7" and "a;b", while ";a" gives
 * nothing.
 */
#include "ZULPro/view/message/input/InputAttachItem.h"

std::optional<std::pair<std::string, std::string>> InputAttachItem::userOfContent(const std::string& content)
{
    const auto separator = content.find(';');
    if (separator == std::string::npos || separator == 0) return std::nullopt;
    return std::make_pair(content.substr(0, separator), content.substr(separator + 1));
}
