#pragma once
// The card XML a message carries (an announcement's or a custom message's body) read into a
// dictionary of the root element's children. The text comes from the sender: a text over the
// size bound, one that is not a well-formed document or whose elements nest past the depth
// bound gives nothing, and the card then shows nothing of it.

#include <json/value.h>

#include <cstddef>
#include <optional>
#include <string>

class MessageCardXml {
public:
    // Cards hold a title, a line, an icon address, a target and a small JSON text.
    static constexpr std::size_t kMaxBytes = 64 * 1024;
    // A custom card's fields lie two levels down.
    static constexpr std::size_t kMaxDepth = 16;

    // A dictionary, or nothing.
    static std::optional<Json::Value> read(const std::string& text);
    // The entry as a text: a text as it is, a number or bool as written; absent otherwise.
    static std::optional<std::string> textOf(const Json::Value& card, const char* key);
};
