#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace oskit {

// Letter case of texts: full Unicode case mapping in the root locale (so the result does not
// depend on the device's language), and the ASCII-only comparisons that protocol keys use.
class TextCase {
public:
    static std::string lowercase(std::string_view utf8);
    static std::string uppercase(std::string_view utf8);
    // An absent text stays absent.
    static std::optional<std::string> lowercaseIfPresent(const std::optional<std::string>& utf8)
    {
        return utf8 ? std::optional<std::string>(lowercase(*utf8)) : std::nullopt;
    }

    // Only A-Z change; every other byte stays as it is.
    static std::string asciiLowercase(std::string_view text);

    // Negative, zero or positive as `a` sorts before, equal to or after `b`, with A-Z and a-z
    // taken as equal; other bytes compare by value.
    static int asciiCaseInsensitiveCompare(std::string_view a, std::string_view b);
    static bool equalsIgnoringAsciiCase(std::string_view a, std::string_view b);
};

}  // namespace oskit
