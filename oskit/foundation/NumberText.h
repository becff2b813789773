#pragma once

#include <cstdint>
#include <string_view>

namespace oskit {

// Reads numbers out of texts the way the platform's text type does: leading blanks are
// skipped, an optional sign and the decimal digits that follow are read, anything after them is
// ignored; no digits give 0 and a value out of range is clamped to the nearest bound.
// An absent text reads as the empty one: `intValue(text.value_or(""))`.
class NumberText {
public:
    static std::int32_t intValue(std::string_view text);
    static std::int64_t longLongValue(std::string_view text);
    // Decimal digits with an optional fraction and exponent; overflow gives +/- infinity.
    static double doubleValue(std::string_view text);
    // A real number as an integer, as a number given as text is read: the fraction is cut off, a
    // value beyond the range is clamped to the nearest bound, and NaN gives 0.
    static std::int64_t longLongOfReal(double number);
    // True when, after blanks, an optional sign and leading zeros, the text starts with Y, T
    // (either case) or a digit 1 to 9.
    static bool boolValue(std::string_view text);
};

}  // namespace oskit
