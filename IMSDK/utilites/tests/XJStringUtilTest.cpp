/*
 * Checks percent-escaping in both directions. The encoder escapes spaces and newlines, doubles
 * percent signs and leaves colons and UTF-8 text alone. The decoder is then held to inputs the
 * encoder would not produce, such as lower-case digits, bad digits and cut-off escapes.
 */
#include "IMSDK/utilites/XJStringUtil.h"

#include <gtest/gtest.h>

namespace {

TEST(XJStringUtil, EscapedValuesRoundTrip) {
    struct {
        std::string plain;
        std::string escaped;
    } const cases[] = {
        {"50% off\nnow", "50%%%20off%0Anow"},
        {"%20", "%%20"},
        {"a b  c", "a%20b%20%20c"},
        {"key:value", "key:value"},
        {"汉字 ok", "汉字%20ok"},
        {"", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(XJStringUtil::EnCodeString(c.plain), c.escaped);
        EXPECT_EQ(XJStringUtil::DeCodeString(c.escaped), c.plain);
    }
}

TEST(XJStringUtil, DecodingFollowsTheByteRules) {
    struct {
        std::string escaped;
        std::optional<std::string> plain;
    } const cases[] = {
        {"a%2Cb", "a,b"},
        {"plain", "plain"},
        {"%0a", "\n"},
        {"%FF", std::nullopt},                     // not UTF-8
        {"%E6%B1%89", "汉"},
        {"%zz", "S"},                              // any two bytes: (16 * 35 + 35) mod 256
        {std::string("x%41\0yz", 7), "xA"},        // the walk ends at the first zero byte
    };
    for (const auto& c : cases) {
        EXPECT_EQ(XJStringUtil::DeCodeString(c.escaped), c.plain) << c.escaped;
    }
}

// A percent sign with fewer than two characters after it is copied as it stands. In the last case
// the first two signs collapse into one and the third, now at the end, is kept, so three become
// two.
TEST(XJStringUtil, PercentNearTheEndIsKept) {
    EXPECT_EQ(XJStringUtil::DeCodeString("100%"), "100%");
    EXPECT_EQ(XJStringUtil::DeCodeString("a%4"), "a%4");
    EXPECT_EQ(XJStringUtil::DeCodeString("%"), "%");
    EXPECT_EQ(XJStringUtil::DeCodeString("%%%"), "%%");
}

TEST(XJStringUtil, AbsentTextGivesEmptyText) {
    EXPECT_EQ(XJStringUtil::EnCodeString(std::nullopt), "");
    EXPECT_EQ(XJStringUtil::DeCodeString(std::nullopt), "");
}

}  // namespace
