/*
 * Converts between a record's microsecond text and calendar days. Text from a record passes one
 * strict check before use, and days cross between UTC and the device's zone as "yyyy-MM-dd" text,
 * so the zone offset can't shift them.
 */
#include "ZULPro/view/me/BirthdayText.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>

#include "ZULPro/common/ZODUtility.h"

namespace {
constexpr const char* dayPattern = "yyyy-MM-dd";
// Microseconds of 10000-01-01 and of 0000-01-01, the bounds of a four-digit year.
constexpr long long latestMicros = 253402300800LL * 1000000LL;
constexpr long long earliestMicros = -62167219200LL * 1000000LL;
// The longest 64-bit value, sign included, has 20 characters.
constexpr std::size_t longestText = 20;
}  // namespace

std::optional<long long> BirthdayText::microseconds(const std::optional<std::string>& birthday)
{
    if (!birthday || birthday->empty() || birthday->size() > longestText) return std::nullopt;
    const std::size_t digitsFrom = (*birthday)[0] == '-' ? 1 : 0;
    if (digitsFrom == birthday->size()) return std::nullopt;
    // strtoll alone would accept leading spaces, a plus sign and trailing letters, so each
    // character is checked first.
    for (std::size_t i = digitsFrom; i < birthday->size(); ++i) {
        if ((*birthday)[i] < '0' || (*birthday)[i] > '9') return std::nullopt;
    }
    // strtoll sets errno on overflow but doesn't clear it, so an old error would otherwise reject
    // a good value.
    errno = 0;
    const long long value = std::strtoll(birthday->c_str(), nullptr, 10);
    if (errno != 0 || value < earliestMicros || value >= latestMicros) return std::nullopt;
    return value;
}

std::string BirthdayText::displayText(const std::optional<std::string>& birthday)
{
    const long long milliseconds = microseconds(birthday).value_or(0) / 1000;
    return ZODUtility::stringFromUTCDate_formart(ZODUtility::getDateTimeFromMilliSeconds(milliseconds), dayPattern);
}

BirthdayText::Date BirthdayText::pickerDate(const std::optional<std::string>& birthday)
{
    return ZODUtility::dateFromString_formart(displayText(birthday), dayPattern).value_or(0);
}

std::string BirthdayText::storedText(Date picked)
{
    const std::string day = ZODUtility::stringFromDate_formart(picked, dayPattern);
    // In a zone at UTC+8, midnight of 1970-01-02 is 57600; its day text read as UTC gives 86400,
    // stored as "86400000000".
    const Date start = ZODUtility::utcDateFromString_formart(day, dayPattern).value_or(std::floor(picked));
    return std::to_string(static_cast<long long>(start * 1000 * 1000));
}
