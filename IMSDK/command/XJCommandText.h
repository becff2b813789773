#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// How the command families turn received texts into field values: ids lower-cased, numbers and
// flags read from the start of a text, lists split at a separator. An absent text stays absent
// (or reads 0, false, no pieces).
class XJCommandText {
public:
    // The whole text in lower case, independent of the device's language.
    static std::optional<std::string> lowercase(const std::optional<std::string>& text);

    // The leading decimal number as a 32-bit value, widened; 0 without digits.
    static int64_t intValue(const std::optional<std::string>& text);
    // The leading decimal number as a 64-bit value; 0 without digits.
    static int64_t longValue(const std::optional<std::string>& text);
    // True when the text starts with Y, T or a digit 1 to 9 (after blanks, sign and zeros).
    static bool boolValue(const std::optional<std::string>& text);

    // Absent or of length 0.
    static bool isEmpty(const std::optional<std::string>& text);

    // The pieces between separators, empty ones kept; an absent text gives none.
    static std::vector<std::string> split(const std::optional<std::string>& text, std::string_view separator);
    // The non-empty pieces of the lower-cased text.
    static std::vector<std::string> lowercaseIDs(const std::optional<std::string>& text, std::string_view separator);
};
