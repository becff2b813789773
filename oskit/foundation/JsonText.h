#pragma once

#include <json/value.h>

#include <optional>
#include <string>
#include <string_view>

namespace oskit {

// JSON text to and from Json::Value, the dictionary, list, number and text of the platform.
class JsonText {
public:
    // Any JSON value at the top (a bare text or number too); absent for malformed text,
    // trailing data or nesting deeper than the reader's limit.
    static std::optional<Json::Value> parse(std::string_view text);

    // Compact form in UTF-8: no blanks or line breaks, non-ASCII characters written as
    // themselves rather than \u escapes; doubles with enough digits to read back exactly.
    static std::string write(const Json::Value& value);
};

}  // namespace oskit
