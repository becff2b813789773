#pragma once
// Whether a search text holds Chinese characters, by which the list searches choose between
// matching names as written and matching their pinyin spellings.

#include <optional>
#include <string>

class ChineseInclude {
public:
    // True when one UTF-16 unit lies strictly between 0x4E00 and 0x9FFF.
    static bool isIncludeChineseInString(const std::optional<std::string>& text);
};
