#pragma once
// Whether a search text holds Chinese characters, by which the list searches choose between
// matching names as written and matching their pinyin spellings.

#include <optional>
#include <string>

class ChineseInclude {
public:
    // True when one character of the text is a unified CJK ideograph (U+4E00 to U+9FFF) or one
    // of Extension A (U+3400 to U+4DBF).
    static bool isIncludeChineseInString(const std::optional<std::string>& text);
    static bool isChineseCharacter(char32_t character);
};
