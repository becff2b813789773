#pragma once

#include <json/value.h>

#include <cstdint>
#include <optional>
#include <string>

// Fields of the JSON the servers send, which give numbers as numbers or as their text.
class XJJsonField {
public:
    // A number, or the leading integer of a text; 0 for anything else (missing or null).
    static int64_t integerOf(const Json::Value& value);
    // The text of a member that is a text, a number or a boolean; none when missing, null or a
    // list or object, and for a value that is not an object.
    static std::optional<std::string> textOf(const Json::Value& object, const char* key);
};
