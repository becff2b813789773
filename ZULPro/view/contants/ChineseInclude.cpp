#include "ZULPro/view/contants/ChineseInclude.h"

#include "oskit/foundation/Utf16Text.h"

bool ChineseInclude::isIncludeChineseInString(const std::optional<std::string>& text)
{
    if (!text) return false;
    for (const char16_t unit : oskit::Utf16Text::toUtf16(*text)) {
        if (unit > 0x4E00 && unit < 0x9FFF) return true;
    }
    return false;
}
