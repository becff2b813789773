/*
 * Reads an application's card from XML text by way of a JSON-like tree, taking a field only if it
 * is a text.
 */
#include "ZULPro/view/message/ApplicationCard.h"

#include <json/value.h>

#include "oskit/foundation/NumberText.h"
#include "oskit/foundation/XmlDictionaryReader.h"

namespace {

// A missing key gives a null value and a nested element an object; neither is a string, so both
// come back as none.
std::optional<std::string> textOf(const Json::Value& card, const char* key)
{
    const Json::Value& value = card[key];
    return value.isString() ? std::optional<std::string>(value.asString()) : std::nullopt;
}

}  // namespace

std::optional<ApplicationCard> ApplicationCard::fromXML(const std::string& text)
{
    const auto document = oskit::XmlDictionaryReader::read(text);
    if (!document || !document->isObject()) return std::nullopt;
    // A reference into document, not a copy, so document must outlive it. Elements beside
    // "app_data" are ignored once that is an object.
    const Json::Value& card = (*document)["app_data"].isObject() ? (*document)["app_data"] : *document;
    ApplicationCard result;
    result.app_code = textOf(card, "app_code").value_or("");
    result.app_name = textOf(card, "app_name").value_or("");
    result.url_mobile = textOf(card, "url_mobile").value_or("");
    result.target_type = oskit::NumberText::longLongValue(textOf(card, "target_type").value_or(""));
    // The icon alone stays optional, so a card without one differs from a card with an empty one.
    result.icon = textOf(card, "icon");
    result.title = textOf(card, "title").value_or("");
    result.ext = textOf(card, "ext").value_or("");
    return result;
}
