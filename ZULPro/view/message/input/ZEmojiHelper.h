#pragma once
// The emoji keyboard's list of standard emoji, and the test that refuses emoji in names.

#include <string>
#include <string_view>
#include <vector>

class ZEmojiHelper {
public:
    // The 60 emoji of the emoji keyboard, one code point each, in the keyboard's order.
    static const std::vector<std::string>& getEmojis();

    // True when a composed character sequence of the (UTF-8) text is an emoji: a code point in
    // U+1D000..U+1F77F, one of the symbol ranges of the basic plane, or a keycap sequence.
    static bool stringContainsEmoji(std::string_view text);
};
