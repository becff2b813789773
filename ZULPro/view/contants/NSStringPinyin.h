#pragma once
// Pinyin spellings of names, for the list searches: the full spelling (every Chinese character
// as its syllable, without tones or blanks, lower case) and the initials (every Chinese
// character as the first letter of its syllable). Other characters stay as they are, in lower
// case. Main thread only (one converter is kept).

#include <string>

class NSStringPinyin {
public:
    static std::string pinyin(const std::string& text);
    static std::string pinyinInitials(const std::string& text);
};
