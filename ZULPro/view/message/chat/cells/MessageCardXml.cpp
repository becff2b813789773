/*
 * Reads card XML within fixed bounds and looks up single entries as text, reporting failure as an
 * empty optional.
 */
#include "ZULPro/view/message/chat/cells/MessageCardXml.h"

#include "oskit/foundation/XmlDictionaryReader.h"

std::optional<Json::Value> MessageCardXml::read(const std::string& text)
{
    // Tested before parsing, so an oversized text costs no parse; exactly kMaxBytes still passes.
    if (text.size() > kMaxBytes) return std::nullopt;
    auto card = oskit::XmlDictionaryReader::read(text, kMaxDepth);
    if (!card || !card->isObject()) return std::nullopt;
    return card;
}

std::optional<std::string> MessageCardXml::textOf(const Json::Value& card, const char* key)
{
    if (!card.isObject()) return std::nullopt;
    // A missing key reads as null here and ends as absent, without adding an entry.
    const Json::Value& value = card[key];
    if (value.isString()) return value.asString();
    if (value.isNumeric() || value.isBool()) return value.asString();
    return std::nullopt;
}
