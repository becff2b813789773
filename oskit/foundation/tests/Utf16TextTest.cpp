/*
 * Checks Utf16Text, which measures and cuts UTF-8 text by UTF-16 code units. A character above
 * U+FFFF takes two units, so many cases place an index inside such a pair to show that it is never
 * split.
 */
#include "oskit/foundation/Utf16Text.h"

#include <gtest/gtest.h>

using oskit::Utf16Text;

namespace {

const std::string kGrin = "\xF0\x9F\x98\x80";                          // U+1F600, two units
const std::string kFamily = "\xF0\x9F\x91\xA8\xE2\x80\x8D\xF0\x9F\x91\xA9";  // man ZWJ woman

TEST(Utf16TextTest, CountsUnitsWithCharactersAboveBmpAsTwo) {
    struct Case { std::string text; std::size_t units; };
    // The last case adds up to 2 + 1 + 2 = 5 units, because the joiner between the two people
    // counts as one.
    for (const Case& c : {Case{"", 0}, Case{"abc", 3}, Case{"\xC3\xA9", 1},
                          Case{"\xE4\xB8\xAD\xE6\x96\x87", 2}, Case{kGrin, 2},
                          Case{"a" + kGrin + "b", 4}, Case{kFamily, 5}}) {
        EXPECT_EQ(Utf16Text::length(c.text), c.units) << c.text;
    }
}

TEST(Utf16TextTest, CutsNeverSplitASurrogatePair) {
    const std::string text = "a" + kGrin + "b" + kGrin;  // units: a=0, grin=1..2, b=3, grin=4..5
    struct Case { std::size_t location, count; std::string expected; };
    // A character is kept when all its units lie in the range. From 0, two units cover a and half
    // of the pair, which leaves a; from 2, the range starts in the second half, skips it and gives
    // b. A location beyond the six units gives an empty text.
    for (const Case& c : {Case{0, 1, "a"}, Case{0, 2, "a"}, Case{0, 3, "a" + kGrin},
                          Case{1, 2, kGrin}, Case{2, 2, "b"}, Case{2, 1, ""},
                          Case{3, 2, "b"}, Case{3, Utf16Text::npos, "b" + kGrin},
                          Case{5, 1, ""}, Case{6, 4, ""}, Case{40, 2, ""}}) {
        EXPECT_EQ(Utf16Text::substring(text, c.location, c.count), c.expected)
            << c.location << "," << c.count;
    }
    // Five units end in the middle of the last pair, so that character is left out.
    EXPECT_EQ(Utf16Text::prefix(text, 5), "a" + kGrin + "b");
    EXPECT_EQ(Utf16Text::prefix(text, Utf16Text::npos), text);
    EXPECT_EQ(Utf16Text::suffixFrom(text, 2), "b" + kGrin);
}

TEST(Utf16TextTest, MapsBetweenUnitIndexesAndByteOffsets) {
    const std::string text = "\xC3\xA9" + kGrin + "x";  // bytes: 0..1, 2..5, 6
    EXPECT_EQ(Utf16Text::byteOffset(text, 0), 0u);
    EXPECT_EQ(Utf16Text::byteOffset(text, 1), 2u);
    EXPECT_EQ(Utf16Text::byteOffset(text, 2), 2u);  // inside the pair: its character's start
    EXPECT_EQ(Utf16Text::byteOffset(text, 3), 6u);
    // An index past the end is held to the end, here 7 bytes.
    EXPECT_EQ(Utf16Text::byteOffset(text, 9), text.size());
    // Unit 3 is x, after one unit for the first letter and two for the pair.
    EXPECT_EQ(Utf16Text::unitIndex(text, 6), 3u);
    EXPECT_EQ(Utf16Text::unitIndex(text, 99), 4u);
}

TEST(Utf16TextTest, ConvertsToAndFromUtf16) {
    const std::string text = "z\xC3\xA9\xE4\xB8\xAD" + kGrin;
    std::u16string units = Utf16Text::toUtf16(text);
    // U+1F600 less 10000 is F600: its upper bits, 3D, make D83D and its lower ten, 200, make DE00.
    EXPECT_EQ(units, (std::u16string{u'z', u'\u00E9', u'\u4E2D', 0xD83D, 0xDE00}));
    EXPECT_EQ(Utf16Text::fromUtf16(units), text);

    // A bad byte is replaced by U+FFFD on the way in, whereas a lone surrogate on the way back,
    // high or low, gives no text at all.
    EXPECT_EQ(Utf16Text::toUtf16("a\xFF" "b"), u"a\uFFFDb");
    EXPECT_FALSE(Utf16Text::fromUtf16(std::u16string{u'a', char16_t(0xD83D)}).has_value());
    EXPECT_FALSE(Utf16Text::fromUtf16(std::u16string{char16_t(0xDE00), u'a'}).has_value());
}

}  // namespace
