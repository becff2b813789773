/*
 * Decodes UTF-8 text one character at a time and stops at the first ideograph: "a中b" is settled at
 * its second character, while absent or empty text gives false.
 */
#include "ZULPro/view/contants/ChineseInclude.h"

#include "oskit/foundation/Utf8Decoder.h"

bool ChineseInclude::isChineseCharacter(char32_t character)
{
    // Both ends of each range count; U+4DC0 to U+4DFF, between them, do not.
    return (character >= 0x4E00 && character <= 0x9FFF) || (character >= 0x3400 && character <= 0x4DBF);
}

bool ChineseInclude::isIncludeChineseInString(const std::optional<std::string>& text)
{
    if (!text) return false;
    oskit::Utf8Decoder decoder(*text);
    for (char32_t character = 0; decoder.next(character);) {
        if (isChineseCharacter(character)) return true;
    }
    return false;
}
