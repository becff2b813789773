/*
 * Reads the card's XML once and copies four texts out of it; a missing text becomes an empty
 * string, and only a text that is no card gives nullopt.
 */
#include "ZULPro/view/message/chat/cells/AppChatCard.h"

#include "ZULPro/view/message/chat/cells/MessageCardXml.h"

std::optional<AppChatCard> AppChatCard::fromXML(const std::string& text)
{
    const auto card = MessageCardXml::read(text);
    if (!card) return std::nullopt;
    AppChatCard result;
    result.title = MessageCardXml::textOf(*card, "title").value_or("");
    result.desc = MessageCardXml::textOf(*card, "desc").value_or("");
    result.icon = MessageCardXml::textOf(*card, "icon").value_or("");
    result.url = MessageCardXml::textOf(*card, "url").value_or("");
    return result;
}
