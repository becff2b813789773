/*
 * Parses numbers from the start of a text without ever failing: unusable input gives 0 or false.
 * The integer readers share one clamping loop, while the real reader first measures a decimal
 * prefix and passes only that to strtod_l. Blanks and digits are tested by hand, so the process
 * locale has no influence on them.
 */
#include "oskit/foundation/NumberText.h"

#include <cmath>
#include <cstdlib>
#include <string>
#include <limits>
#include <locale.h>

namespace oskit {

namespace {

bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

std::size_t skipBlanks(std::string_view text, std::size_t at = 0) {
    while (at < text.size() && isBlank(text[at])) {
        ++at;
    }
    // Equals text.size() when only blanks remain, so callers check the bound before reading a
    // character.
    return at;
}

std::size_t skipDigits(std::string_view text, std::size_t at) {
    while (at < text.size() && isDigit(text[at])) {
        ++at;
    }
    return at;
}

// Reads sign and digits, clamping as soon as the magnitude would pass the type's bound.
template <typename Int>
Int saturatingValue(std::string_view text) {
    std::size_t at = skipBlanks(text);
    bool negative = false;
    if (at < text.size() && (text[at] == '+' || text[at] == '-')) {
        negative = text[at] == '-';
        ++at;
    }
    using Wide = std::uint64_t;
    const Wide maximum = static_cast<Wide>(std::numeric_limits<Int>::max());
    // The negative side reaches one further: for 32 bits the limit is 2147483647, or 2147483648
    // after a minus sign.
    const Wide limit = negative ? maximum + 1 : maximum;
    Wide magnitude = 0;
    for (; at < text.size() && isDigit(text[at]); ++at) {
        auto digit = static_cast<Wide>(text[at] - '0');
        // Tests before multiplying, so magnitude never passes the limit. For "2147483648" the last
        // step compares 214748364 with (2147483647 - 8) / 10 = 214748363 and clamps; with a minus
        // sign the right side is 214748364 and the digit is accepted.
        if (magnitude > (limit - digit) / 10) {
            return negative ? std::numeric_limits<Int>::min() : std::numeric_limits<Int>::max();
        }
        magnitude = magnitude * 10 + digit;
    }
    if (negative) {
        // The minimum's magnitude does not fit in Int, so it is returned directly instead of being
        // cast and negated.
        return magnitude == maximum + 1 ? std::numeric_limits<Int>::min()
                                        : -static_cast<Int>(magnitude);
    }
    return static_cast<Int>(magnitude);
}

// Length of the decimal number at the start of `text` (sign, digits, fraction, exponent).
std::size_t decimalLength(std::string_view text) {
    std::size_t at = 0;
    if (at < text.size() && (text[at] == '+' || text[at] == '-')) {
        ++at;
    }
    std::size_t integerEnd = skipDigits(text, at);
    std::size_t end = integerEnd;
    bool anyDigits = integerEnd > at;
    if (end < text.size() && text[end] == '.') {
        std::size_t fractionEnd = skipDigits(text, end + 1);
        // Digits on either side of the point are enough: ".5" and "5." both have length 2, while
        // "." alone gives 0.
        anyDigits = anyDigits || fractionEnd > end + 1;
        end = fractionEnd;
    }
    if (!anyDigits) {
        return 0;
    }
    if (end < text.size() && (text[end] == 'e' || text[end] == 'E')) {
        std::size_t exponent = end + 1;
        if (exponent < text.size() && (text[exponent] == '+' || text[exponent] == '-')) {
            ++exponent;
        }
        std::size_t exponentEnd = skipDigits(text, exponent);
        // The exponent counts only if it has digits: "2e+" has length 1, and "1.5e3kg" has length
        // 5.
        if (exponentEnd > exponent) {
            end = exponentEnd;
        }
    }
    return end;
}

locale_t cLocale() {
    static locale_t locale = newlocale(LC_ALL_MASK, "C", nullptr);
    return locale;
}

}  // namespace

std::int32_t NumberText::intValue(std::string_view text) {
    return saturatingValue<std::int32_t>(text);
}

std::int64_t NumberText::longLongValue(std::string_view text) {
    return saturatingValue<std::int64_t>(text);
}

double NumberText::doubleValue(std::string_view text) {
    text.remove_prefix(skipBlanks(text));
    // Measuring first keeps out forms that strtod would accept, such as hexadecimal, "inf" and
    // "nan": "0x10" is cut to "0". The copy below also supplies the terminator that a string_view
    // lacks.
    std::size_t length = decimalLength(text);
    if (length == 0) {
        return 0.0;
    }
    // strtod with the C locale: the decimal point is always '.', whatever the process locale.
    std::string number(text.substr(0, length));
    return strtod_l(number.c_str(), nullptr, cLocale());
}

std::int64_t NumberText::longLongOfReal(double number) {
    constexpr double lowest = static_cast<double>(std::numeric_limits<std::int64_t>::min());
    constexpr double highest = static_cast<double>(std::numeric_limits<std::int64_t>::max());
    // Has to come first: NaN fails both range comparisons and would reach the cast, which is
    // undefined for it.
    if (std::isnan(number)) {
        return 0;
    }
    // highest is 2^63, one past the range: a value there or above is beyond it.
    if (number >= highest) {
        return std::numeric_limits<std::int64_t>::max();
    }
    if (number <= lowest) {
        return std::numeric_limits<std::int64_t>::min();
    }
    // In range by now; the cast cuts toward zero, so -2.9 becomes -2.
    return static_cast<std::int64_t>(number);
}

bool NumberText::boolValue(std::string_view text) {
    std::size_t at = skipBlanks(text);
    if (at < text.size() && (text[at] == '+' || text[at] == '-')) {
        ++at;
    }
    while (at < text.size() && text[at] == '0') {
        ++at;
    }
    if (at >= text.size()) {
        return false;
    }
    // The first character after the zeros decides: "+00y" is true, "0.5" stops at the point and is
    // false.
    char c = text[at];
    return c == 'Y' || c == 'y' || c == 'T' || c == 't' || (c >= '1' && c <= '9');
}

}  // namespace oskit
