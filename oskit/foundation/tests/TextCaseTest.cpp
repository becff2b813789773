/*
 * Checks two separate kinds of case handling in TextCase: full Unicode mapping, which may change a
 * text's length, and ASCII-only folding, which leaves other bytes as they are. Both run over
 * tables of UTF-8 texts written as byte escapes.
 */
#include "oskit/foundation/TextCase.h"

#include <gtest/gtest.h>

using oskit::TextCase;

namespace {

TEST(TextCaseTest, LowercasesAllScriptsInTheRootLocale) {
    struct Case { std::string text, lower; };
    // Chinese and emoji have no case and pass through unchanged. The last case is Greek: a capital
    // sigma at the end of a word becomes the final form, CF 82, not the usual CF 83.
    for (const Case& c : {Case{"ABC def", "abc def"}, Case{"\xC3\x80\xC3\x89", "\xC3\xA0\xC3\xA9"},
                          // dotted capital I keeps its dot in the root locale (not Turkish rules)
                          Case{"\xC4\xB0", "i\xCC\x87"},
                          Case{"\xE4\xB8\xAD\xF0\x9F\x98\x80", "\xE4\xB8\xAD\xF0\x9F\x98\x80"},
                          Case{"\xCE\x9F\xCE\x94\xCE\x9F\xCE\xA3", "\xCE\xBF\xCE\xB4\xCE\xBF\xCF\x82"}}) {
        EXPECT_EQ(TextCase::lowercase(c.text), c.lower) << c.text;
    }
    // One letter becomes two here. The literal is split because the e would otherwise be read as
    // part of the hex escape.
    EXPECT_EQ(TextCase::uppercase("stra\xC3\x9F" "e"), "STRASSE");
}

TEST(TextCaseTest, ComparesIgnoringOnlyAsciiCase) {
    struct Case { std::string a, b; int sign; };
    // The underscore is 5F, above A (41) but below a (61), so its case shows which way letters
    // fold.
    for (const Case& c : {Case{"Content-Length", "content-length", 0}, Case{"a", "B", -1},
                          Case{"b", "A", 1}, Case{"ab", "ABC", -1}, Case{"", "", 0},
                          Case{"_", "A", -1},  // letters fold to lower case before comparing
                          Case{"\xC3\x89", "\xC3\xA9", -1}}) {
        int result = TextCase::asciiCaseInsensitiveCompare(c.a, c.b);
        // Reduces the result to -1, 0 or 1, so the test relies on its sign and not its size.
        EXPECT_EQ((result > 0) - (result < 0), c.sign) << c.a << " vs " << c.b;
        EXPECT_EQ(TextCase::equalsIgnoringAsciiCase(c.a, c.b), c.sign == 0);
    }
    EXPECT_EQ(TextCase::asciiLowercase("MsgEncrypt \xC3\x89"), "msgencrypt \xC3\x89");
}

}  // namespace
