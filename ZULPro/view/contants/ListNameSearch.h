#pragma once
// The name search of the list screens (group members, groups, ...). An empty text finds
// nothing. A text without Chinese characters finds an entry whose Chinese name holds it in its
// full pinyin or in its pinyin initials, and any other entry whose name holds it; a text with
// Chinese characters finds the entries whose names hold it. "Holds" ignores case; the results
// keep the list's order and hold each entry once.

#include <string>
#include <vector>

class ListNameSearch {
public:
    static bool matches(const std::string& name, const std::string& text);
    static bool containsIgnoringCase(const std::string& text, const std::string& query);

    template <class Entry, class NameOf>
    static std::vector<Entry> search(const std::vector<Entry>& entries, const std::string& text, NameOf nameOf)
    {
        std::vector<Entry> found;
        if (text.empty()) return found;
        for (const auto& entry : entries) {
            if (matches(nameOf(entry), text)) found.push_back(entry);
        }
        return found;
    }
};
