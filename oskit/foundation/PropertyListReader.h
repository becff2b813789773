#pragma once

#include <json/value.h>

#include <cstddef>
#include <optional>
#include <string_view>

namespace oskit {

// Reads a property list in its XML form (from outside, so bounded in size and nesting) into a
// value: dict → object, array → array, string, date and data (its base64 text) → text,
// integer → 64-bit integer, real → number, true and false → boolean. Absent when the text is
// too large, too deep, not well formed, or not exactly one value inside <plist>.
class PropertyListReader {
public:
    struct Limits {
        std::size_t maxBytes = 256 * 1024;
        std::size_t maxDepth = 32;
    };

    static std::optional<Json::Value> read(std::string_view document);
    static std::optional<Json::Value> read(std::string_view document, Limits limits);
};

}  // namespace oskit
