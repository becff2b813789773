/*
 * Turns card XML into plain fields in one pass: choose the dictionary, read its entries, let the
 * mobile values in "ext" override them, then fill in the web server. Missing entries become empty
 * texts or type 0, so only an unreadable document gives no card.
 */
#include "ZULPro/view/message/chat/cells/ExtAppChatCard.h"

#include "ZULPro/common/UIImageViewXJIM.h"
#include "ZULPro/view/message/chat/cells/MessageCardXml.h"
#include "oskit/foundation/JsonText.h"
#include "oskit/foundation/NumberText.h"
#include "oskit/foundation/TextPieces.h"

namespace {

std::string withWebserver(const std::string& text, const std::string& webserver)
{
    return oskit::TextPieces::join(oskit::TextPieces::split(text, "[webserver]"), webserver);
}

// A text goes through the number parser and a JSON number is taken directly, so "2" and 2 both
// give 2. A missing entry, a bool or an object gives 0, which no tap acts on.
std::int64_t integerOf(const Json::Value& value)
{
    if (value.isString()) return oskit::NumberText::longLongValue(value.asString());
    // Whole numbers only: a fraction or a number out of range is no target type.
    return value.isInt64() ? value.asInt64() : 0;
}

}  // namespace

std::optional<ExtAppChatCard> ExtAppChatCard::fromXML(const std::string& text, const std::string& webserver)
{
    const auto document = MessageCardXml::read(text);
    if (!document) return std::nullopt;
    ExtAppChatCard card;
    card.data = (*document)["custom_data"].isObject() ? (*document)["custom_data"] : *document;
    card.title = MessageCardXml::textOf(card.data, "title").value_or("");
    card.desc = MessageCardXml::textOf(card.data, "desc").value_or("");
    // The server goes in before escaping, while the brackets of the marker are still literal.
    card.iconURL = UIImageViewXJIM::percentEscaped(withWebserver(MessageCardXml::textOf(card.data, "icon").value_or(""), webserver));
    card.target = MessageCardXml::textOf(card.data, "target").value_or("");
    card.targetType = integerOf(card.data["target_type"]);
    const std::string ext = MessageCardXml::textOf(card.data, "ext").value_or("");
    // The two overrides are independent, and an "ext" that is empty or no JSON object changes
    // nothing. With {"target_type_mobile": 3} alone, the type becomes 3 and the target stays. A
    // mobile type that is present but not numeric still replaces the general one, while a mobile
    // target counts only as a text.
    if (const auto mobile = ext.empty() ? std::nullopt : oskit::JsonText::parse(ext); mobile && mobile->isObject()) {
        if (mobile->isMember("target_type_mobile")) card.targetType = integerOf((*mobile)["target_type_mobile"]);
        if ((*mobile)["target_mobile"].isString()) card.target = (*mobile)["target_mobile"].asString();
    }
    // Done after the override so that a marker in either target is filled: "[webserver]/a" with
    // server "host" becomes "host/a".
    card.target = withWebserver(card.target, webserver);
    return card;
}
