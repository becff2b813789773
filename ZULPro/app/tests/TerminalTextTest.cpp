/*
 * Checks how text is made fit for a terminal: readable characters pass through, while control
 * characters and bytes that form no character come out as visible escapes.
 */
#include "ZULPro/app/TerminalText.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(TerminalTextTest, ControlCharactersAndBytesOfNoCharacterAreShownEscaped)
{
    const struct {
        // Text with a zero byte needs its length given, here 6, or it would end at that byte.
        std::string text;
        std::string shown;
    } cases[] = {
        {"Zo\xc3\xab \xe4\xbd\xa0\xe5\xa5\xbd \\x1b", "Zo\xc3\xab \xe4\xbd\xa0\xe5\xa5\xbd \\x1b"},  // left as it is
        {"red\x1b[31m", "red\\x1b[31m"},
        {std::string("a\0b\n\t\x7f", 6), "a\\x00b\\x0a\\x09\\x7f"},
        {"csi\xc2\x9b" "2J", "csi\\u009b2J"},
        {"bad\xff\xfe" "byte", "bad\\xff\\xfebyte"},
        {"cut\xe4\xbd", "cut\\xe4\\xbd"},
    };
    for (const auto& example : cases) {
        EXPECT_EQ(TerminalText::shown(example.text), example.shown) << example.text;
    }
}

}  // namespace
