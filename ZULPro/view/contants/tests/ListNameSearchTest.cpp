// The list screens' name search and its text helpers.
#include <gtest/gtest.h>

#include "ZULPro/view/contants/ChineseInclude.h"
#include "ZULPro/view/contants/ListNameSearch.h"
#include "ZULPro/view/contants/NSStringPinyin.h"

namespace {

// Checks the name search of the list screens in three layers: detecting Chinese characters,
// spelling them in pinyin, and matching a typed text against names and their pinyin. The tests are
// plain calls on strings and share no state.
TEST(ListNameSearch, ChineseCharactersAreTheUnifiedIdeographsAndExtensionA)
{
    // The edges of both ranges are tried with their neighbours: U+3400 and U+4DBF count, U+33FF
    // and U+4DC0 do not.
    const std::vector<std::pair<std::string, bool>> cases{
        {"", false},          {"abc123", false},    {"ab张c", true},      {"\u4e00", true},  {"\u9fff", true},
        {"a\u3400", true},    {"\u4dbf", true},     {"\u33ff", false},    {"\u4dc0", false}, {"\ua000", false},
        {"😀", false},        {"\xff\u4e01", false},  // the test stops at a broken byte
    };
    for (const auto& [text, chinese] : cases) EXPECT_EQ(ChineseInclude::isIncludeChineseInString(text), chinese) << text;
    EXPECT_FALSE(ChineseInclude::isIncludeChineseInString(std::nullopt));
}

TEST(ListNameSearch, PinyinSpellsChineseCharactersAndKeepsTheRest)
{
    EXPECT_EQ(NSStringPinyin::pinyin("张三"), "zhangsan");
    EXPECT_EQ(NSStringPinyin::pinyinInitials("张三"), "zs");
    EXPECT_EQ(NSStringPinyin::pinyin("Bob李"), "bobli");
    EXPECT_EQ(NSStringPinyin::pinyinInitials("Bob李😀"), "bobl😀");
}

TEST(ListNameSearch, FindsByNameOrPinyinOnceEachInListOrder)
{
    const std::vector<std::string> names{"安博", "Abby", "张三", "ALBERT", "阿宝"};
    auto find = [&](const std::string& text) {
        return ListNameSearch::search(names, text, [](const std::string& name) { return name; });
    };
    // An empty text finds nothing rather than the whole list. "bert" shows that a match may start
    // inside a name, and "zhangs" that it may run from one syllable of "zhangsan" into the next.
    const std::vector<std::pair<std::string, std::vector<std::string>>> cases{
        {"", {}},
        {"ab", {"安博", "Abby", "阿宝"}},  // 安博 "anbo" by its initials, 阿宝 "abao" by both
        {"AB", {"安博", "Abby", "阿宝"}},
        {"bert", {"ALBERT"}},
        {"zhangs", {"张三"}},
        {"张", {"张三"}},
        {"三x", {}},
        {"q", {}},
    };
    for (const auto& [text, expected] : cases) EXPECT_EQ(find(text), expected) << text;
}

}  // namespace
