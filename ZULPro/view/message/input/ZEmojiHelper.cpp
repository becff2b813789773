/*
 * Turns a fixed table of code points into UTF-8 strings for the keyboard, and looks through text
 * for emoji. The search works on UTF-16: the text is cut into sequences, a unit or surrogate pair
 * plus the combining marks behind it, and the first sequence that isEmojiSequence accepts ends the
 * search. The string list is built on first use and then shared; the search keeps no state between
 * calls.
 */
#include "ZULPro/view/message/input/ZEmojiHelper.h"

#include <unicode/uchar.h>

#include <cstdint>
#include <string>

#include "oskit/foundation/Utf16Text.h"

namespace {

// The order here is the order getEmojis returns. The entries lie in the ranges isEmojiSequence
// accepts; a new one must too, or the search will not find it.
constexpr char32_t kEmojiCodePoints[] = {
    0x1F604, 0x1F616, 0x1F60D, 0x1F47F, 0x1F483, 0x1F62D, 0x263A,  0x1F645, 0x1F4A4, 0x1F602,
    0x1F633, 0x1F621, 0x1F61C, 0x1F601, 0x1F628, 0x1F603, 0x1F613, 0x1F631, 0x1F614, 0x1F35C,
    0x1F60C, 0x1F612, 0x1F60A, 0x1F60F, 0x1F632, 0x1F62A, 0x1F637, 0x1F47D, 0x1F61E, 0x1F647,
    0x1F620, 0x2754,  0x261D,  0x2728,  0x1F623, 0x1F482, 0x1F625, 0x1F528, 0x1F61A, 0x1F44B,
    0x2600,  0x1F319, 0x2764,  0x1F494, 0x1F4A9, 0x1F337, 0x1F33E, 0x2615,  0x1F382, 0x1F437,
    0x1F440, 0x1F4A3, 0x1F381, 0x1F552, 0x1F4B0, 0x1F44D, 0x1F44E, 0x1F44C, 0x1F646, 0x1F48B,
};

std::string utf8Of(char32_t codePoint)
{
    std::string out;
    if (codePoint < 0x80) {
        out += static_cast<char>(codePoint);
    } else if (codePoint < 0x800) {
        out += static_cast<char>(0xC0 | (codePoint >> 6));
        out += static_cast<char>(0x80 | (codePoint & 0x3F));
    } else if (codePoint < 0x10000) {
        // Three bytes carry 4, 6 and 6 bits: 0x263A gives E2 98 BA.
        out += static_cast<char>(0xE0 | (codePoint >> 12));
        out += static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (codePoint & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (codePoint >> 18));
        out += static_cast<char>(0x80 | ((codePoint >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (codePoint & 0x3F));
    }
    return out;
}

bool isHighSurrogate(char16_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool isLowSurrogate(char16_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

// Combining marks (and enclosing marks such as the keycap U+20E3) join the character before them.
bool isCombiningMark(char16_t unit)
{
    const auto type = u_charType(unit);
    return type == U_NON_SPACING_MARK || type == U_ENCLOSING_MARK || type == U_COMBINING_SPACING_MARK;
}

bool isBasicPlaneEmoji(char16_t h)
{
    return (h >= 0x2100 && h <= 0x27FF) || (h >= 0x2B05 && h <= 0x2B07) || (h >= 0x2934 && h <= 0x2935) ||
           (h >= 0x3297 && h <= 0x3299) || h == 0x00A9 || h == 0x00AE || h == 0x303D || h == 0x3030 ||
           h == 0x2B55 || h == 0x2B1C || h == 0x2B1B || h == 0x2B50;
}

bool isEmojiSequence(std::u16string_view sequence)
{
    // The sequence must hold at least one unit, as the first is read without a check.
    const char16_t h = sequence[0];
    if (isHighSurrogate(h) && sequence.size() > 1) {
        // Joins the pair's two 10-bit halves: D83D DE04 gives 0x3D * 0x400 + 0x204 + 0x10000 =
        // 0x1F604.
        const char32_t codePoint = (h - 0xD800) * 0x400 + (sequence[1] - 0xDC00) + 0x10000;
        return codePoint >= 0x1D000 && codePoint <= 0x1F77F;
    }
    if (sequence.size() == 1) return isBasicPlaneEmoji(h);
    // Of the longer sequences without a leading surrogate, only keycaps pass: "1" with U+20E3
    // does, "e" with U+0301 does not.
    return sequence[1] == 0x20E3;
}

}  // namespace

const std::vector<std::string>& ZEmojiHelper::getEmojis()
{
    static const std::vector<std::string> emojis = [] {
        std::vector<std::string> list;
        for (char32_t codePoint : kEmojiCodePoints) list.push_back(utf8Of(codePoint));
        return list;
    }();
    return emojis;
}

bool ZEmojiHelper::stringContainsEmoji(std::string_view text)
{
    const std::u16string units = oskit::Utf16Text::toUtf16(text);
    std::size_t start = 0;
    while (start < units.size()) {
        // The end begins one past the start, so each round moves on by at least one unit.
        std::size_t end = start + 1;
        if (isHighSurrogate(units[start]) && end < units.size() && isLowSurrogate(units[end])) ++end;
        while (end < units.size() && isCombiningMark(units[end])) ++end;
        if (isEmojiSequence(std::u16string_view(units).substr(start, end - start))) return true;
        start = end;
    }
    return false;
}
