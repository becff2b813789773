/*
 * Wraps one ICU SimpleDateFormat behind a small pattern, zone, format and parse interface. The
 * constructor builds the formatter without a pattern, so setPattern must run before format or
 * parse gives a result. Pattern and zone stay in the object between calls, and setting the same
 * one again costs only a comparison. If ICU cannot build the formatter, format_ stays null and the
 * methods do nothing or return an empty result.
 */
#include "ZULPro/common/DateTextFormat.h"

#include <unicode/smpdtfmt.h>
#include <unicode/timezone.h>

namespace {

// Digits and names that do not change with the user's region: the patterns are fixed forms.
const icu::Locale& fixedLocale()
{
    static const icu::Locale locale("en_US_POSIX");
    return locale;
}

}  // namespace

std::unique_ptr<icu::TimeZone> DateTextFormat::localTimeZone()
{
    return std::unique_ptr<icu::TimeZone>(icu::TimeZone::createDefault());
}

std::unique_ptr<icu::TimeZone> DateTextFormat::utcTimeZone()
{
    return std::unique_ptr<icu::TimeZone>(icu::TimeZone::createTimeZone("GMT"));
}

DateTextFormat::DateTextFormat()
{
    UErrorCode status = U_ZERO_ERROR;
    format_ = std::make_unique<icu::SimpleDateFormat>(icu::UnicodeString(), fixedLocale(), status);
    if (U_FAILURE(status)) {
        format_.reset();
        return;
    }
    // Strict parsing refuses impossible dates: leniently, 2023-02-30 would roll over to 2 March.
    format_->setLenient(false);
}

DateTextFormat::~DateTextFormat() = default;

void DateTextFormat::setPattern(const std::string& pattern)
{
    // usable_ is tested as well as the text because pattern_ starts empty: a first call with an
    // empty pattern must still be applied.
    if (!format_ || (usable_ && pattern == pattern_)) return;
    format_->applyPattern(icu::UnicodeString::fromUTF8(pattern));
    pattern_ = pattern;
    usable_ = true;
}

void DateTextFormat::setTimeZone(const icu::TimeZone& zone)
{
    if (!format_) return;
    // ICU's setTimeZone copies the zone, so the caller keeps its own object; the comparison saves
    // that copy when nothing changes.
    if (format_->getTimeZone() != zone) format_->setTimeZone(zone);
}

std::string DateTextFormat::format(double date)
{
    if (!format_ || !usable_) return {};
    icu::UnicodeString text;
    // ICU counts in milliseconds: 1.5 seconds goes in as 1500.
    format_->format(date * 1000.0, text);
    std::string utf8;
    return text.toUTF8String(utf8);
}

std::optional<double> DateTextFormat::parse(const std::string& text)
{
    // The limit counts UTF-8 bytes, and a text of exactly 256 is still read.
    if (!format_ || !usable_ || text.size() > maxParsedLength) return std::nullopt;
    const icu::UnicodeString units = icu::UnicodeString::fromUTF8(text);
    icu::ParsePosition position(0);
    const UDate millis = format_->parse(units, position);
    // ICU stops quietly at the first character it cannot use, so the end position is checked too:
    // with "yyyy-MM-dd", "2024-01-05x" stops at 10 of 11 units and is refused.
    if (position.getErrorIndex() >= 0 || position.getIndex() != units.length()) return std::nullopt;
    return millis / 1000.0;
}
