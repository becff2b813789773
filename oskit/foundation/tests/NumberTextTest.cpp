/*
 * Checks the reading of numbers and flags from loose text, where the longest usable start counts
 * and the rest is ignored. Text without a usable start gives zero or false, not an error. Integers
 * beyond their range stop at its nearest end, and the same holds when a real number is turned into
 * an integer.
 */
#include "oskit/foundation/NumberText.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using oskit::NumberText;

namespace {

TEST(NumberTextTest, ReadsThirtyTwoBitIntegersWithSaturation) {
    struct Case { std::string text; std::int32_t value; };
    // Leading blanks and one sign are accepted, then digits up to the first other character. In "-
    // 3" a blank follows the sign, so no digit is found and the result is 0. 2147483648 is one
    // above the range and gives 2147483647.
    for (const Case& c : {Case{"42", 42}, Case{" \t\n42abc", 42}, Case{"-7", -7}, Case{"+5", 5},
                          Case{"007", 7}, Case{"", 0}, Case{"abc", 0}, Case{"- 3", 0},
                          Case{"12 34", 12}, Case{"2147483647", 2147483647},
                          Case{"2147483648", 2147483647}, Case{"3000000000", 2147483647},
                          Case{"-2147483648", std::numeric_limits<std::int32_t>::min()},
                          Case{"-99999999999999999999999", std::numeric_limits<std::int32_t>::min()}}) {
        EXPECT_EQ(NumberText::intValue(c.text), c.value) << c.text;
    }
}

TEST(NumberTextTest, ReadsSixtyFourBitIntegersWithSaturation) {
    constexpr auto kMax = std::numeric_limits<std::int64_t>::max();
    constexpr auto kMin = std::numeric_limits<std::int64_t>::min();
    struct Case { std::string text; std::int64_t value; };
    // The values next to each limit catch a clamp that is off by one. 184467440737095516160 is ten
    // times 2^64, so arithmetic that wraps would give 0 instead of the maximum.
    for (const Case& c : {Case{"1702540800123456", 1702540800123456}, Case{" -12x", -12},
                          Case{"9223372036854775807", kMax}, Case{"9223372036854775808", kMax},
                          Case{"-9223372036854775808", kMin}, Case{"-9223372036854775809", kMin},
                          Case{"184467440737095516160", kMax}, Case{"x1", 0}}) {
        EXPECT_EQ(NumberText::longLongValue(c.text), c.value) << c.text;
    }
}

TEST(NumberTextTest, ReadsDoublesFromTheirLeadingDecimal) {
    struct Case { std::string text; double value; };
    // An exponent counts only if digits follow it, so "1e" is 1. Hexadecimal and "inf" must be
    // refused, though strtod would read them as 16 and infinity: "0x10" stops after its 0.
    for (const Case& c : {Case{"3.5x", 3.5}, Case{"  -1e3", -1000.0}, Case{".5", 0.5},
                          Case{"5.", 5.0}, Case{"1e", 1.0}, Case{"2E+2;", 200.0}, Case{"e5", 0.0},
                          Case{"abc", 0.0}, Case{"", 0.0}, Case{"-", 0.0}, Case{"0x10", 0.0},
                          Case{"inf", 0.0}, Case{"39.908722;116.397499", 39.908722}}) {
        EXPECT_DOUBLE_EQ(NumberText::doubleValue(c.text), c.value) << c.text;
    }
    // Unlike the integers, a double that is too large becomes infinity with its sign.
    EXPECT_EQ(NumberText::doubleValue("1e400"), HUGE_VAL);
    EXPECT_EQ(NumberText::doubleValue("-1e400"), -HUGE_VAL);
}

TEST(NumberTextTest, RealsBecomeIntegersCutAndClampedToTheRange) {
    constexpr std::int64_t most = std::numeric_limits<std::int64_t>::max();
    constexpr std::int64_t least = std::numeric_limits<std::int64_t>::min();
    struct Case { double number; std::int64_t value; };
    // Converting a double outside the 64-bit range is undefined in C++, so the range must be
    // checked first. 2^63 is the first double above the range, and the last case, 2^63 - 1024, is
    // the largest double below it and must pass unchanged. NaN has no nearest end and gives 0.
    for (const Case& c : {Case{2.9, 2}, Case{-2.9, -2}, Case{0.0, 0}, Case{0x1p63, most},
                          Case{0x1p64, most}, Case{-0x1p63, least},
                          Case{-1e19, least}, Case{HUGE_VAL, most}, Case{-HUGE_VAL, least},
                          Case{std::nan(""), 0}, Case{0x1.fffffffffffffp+62, 9'223'372'036'854'774'784}}) {
        EXPECT_EQ(NumberText::longLongOfReal(c.number), c.value) << c.number;
    }
}

TEST(NumberTextTest, ReadsFlagsFromTheirFirstSignificantCharacter) {
    struct Case { std::string text; bool value; };
    // Blanks, a sign and zeros are passed over, and the next character decides: Y, T or a digit
    // from 1 to 9 means true. " 007" is decided by its 7, while "0x1" is decided by the x and is
    // false.
    for (const Case& c : {Case{"YES", true}, Case{"yes", true}, Case{"true", true}, Case{"T", true},
                          Case{"1", true}, Case{" 007", true}, Case{"-1", true}, Case{"+9", true},
                          Case{"0", false}, Case{"000", false}, Case{"no", false}, Case{"false", false},
                          Case{"", false}, Case{"0x1", false}, Case{" ", false}}) {
        EXPECT_EQ(NumberText::boolValue(c.text), c.value) << c.text;
    }
}

}  // namespace
