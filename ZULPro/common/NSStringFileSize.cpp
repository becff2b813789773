/*
 * Picks the unit by powers of 1024 and prints two decimals, except for plain bytes, which stay
 * whole.
 */
#include "ZULPro/common/NSStringFileSize.h"

#include <cinttypes>
#include <cstdio>

std::optional<std::string> NSStringFileSize::getFileSize(std::uint64_t bytes)
{
    constexpr std::uint64_t kilo = 1024, mega = kilo * kilo, giga = mega * kilo, tera = giga * kilo;
    char text[64];
    const double size = static_cast<double>(bytes);
    if (bytes < kilo) {
        std::snprintf(text, sizeof text, "%" PRIu64 "B", bytes);
    } else if (bytes < mega) {
        // 1536 gives "1.50KB". Rounding comes after the unit is chosen, so 1048575 still prints as
        // "1024.00KB".
        std::snprintf(text, sizeof text, "%.02fKB", size / kilo);
    } else if (bytes < giga) {
        std::snprintf(text, sizeof text, "%.02fM", size / mega);
    } else if (bytes < tera) {
        std::snprintf(text, sizeof text, "%.02fG", size / giga);
    } else {
        return std::nullopt;
    }
    return text;
}
