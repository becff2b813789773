/*
 * Checks TextEncoding's strict UTF-8 validation and its conversion to and from Latin-1. Input that
 * can't be represented gives an empty optional, not a text with replacements.
 */
#include "oskit/foundation/TextEncoding.h"

#include <gtest/gtest.h>

using oskit::TextEncoding;

namespace {

TEST(TextEncodingTest, AcceptsOnlyStrictUtf8) {
    struct Case { std::string bytes; bool valid; };
    // The explicit length keeps the NUL inside the text; a plain literal would end at it.
    for (const Case& c : {Case{"", true}, Case{"plain", true}, Case{std::string("a\0b", 3), true},
                          Case{"\xE4\xB8\xAD\xF0\x9F\x98\x80", true},
                          Case{"\xC0\x80", false},          // overlong NUL
                          Case{"\xE0\x80\xAF", false},      // overlong slash
                          Case{"\xED\xA0\x80", false},      // encoded surrogate
                          Case{"\xF4\x90\x80\x80", false},  // above U+10FFFF
                          Case{"\xE4\xB8", false},          // cut short
                          Case{"a\x80", false},             // stray continuation byte
                          Case{"\xFF", false}}) {
        EXPECT_EQ(TextEncoding::isValidUtf8(c.bytes), c.valid) << c.bytes;
        // utf8Text must accept exactly the inputs that isValidUtf8 accepts in this table.
        EXPECT_EQ(TextEncoding::utf8Text(c.bytes).has_value(), c.valid);
    }
}

TEST(TextEncodingTest, ConvertsLatin1BothWays) {
    // Latin-1 bytes equal their code points, so each one from 80 up takes two bytes in UTF-8: E9
    // becomes C3 A9, and FF becomes C3 BF.
    EXPECT_EQ(TextEncoding::latin1ToUtf8("caf\xE9 \xFF"), "caf\xC3\xA9 \xC3\xBF");
    EXPECT_EQ(TextEncoding::utf8ToLatin1("caf\xC3\xA9 \xC3\xBF"), "caf\xE9 \xFF");
    EXPECT_EQ(TextEncoding::utf8ToLatin1(std::string("k\0y", 3)), std::string("k\0y", 3));
    EXPECT_FALSE(TextEncoding::utf8ToLatin1("\xE4\xB8\xAD").has_value());  // beyond U+00FF
    EXPECT_FALSE(TextEncoding::utf8ToLatin1("\xE9").has_value());          // not UTF-8
}

}  // namespace
