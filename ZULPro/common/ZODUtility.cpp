// Dates, relative times and durations.
#include "ZULPro/common/ZODUtility.h"

#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <optional>

#include <unicode/gregocal.h>
#include <unicode/timezone.h>

#include "ZULPro/common/DateTextFormat.h"
#include "oskit/foundation/Clock.h"
#include "oskit/foundation/NumberText.h"

namespace {

constexpr double secondsPerDay = 86400;

// A formatter of the device's zone, with the zone it was last given (see deviceZoneGeneration).
struct LocalFormat {
    DateTextFormat format;
    std::uint64_t zoneGeneration = 0;
};

// The formatters and the calendar every list row uses, built once (per thread: screens use them
// on the main thread only, and a second thread then cannot disturb the first).
struct SharedDateState {
    // A formatter per pattern of the local zone, as the rows of one list alternate between a few
    // patterns: ICU rebuilds a formatter's pattern on every change. Past the bound (patterns are
    // constants of the screens) the last one serves every further pattern.
    static constexpr std::size_t maxLocalPatterns = 16;
    std::map<std::string, LocalFormat, std::less<>> localByPattern;
    DateTextFormat utc;
    std::unique_ptr<icu::TimeZone> utcZone = DateTextFormat::utcTimeZone();
    // The device's zone, the TZ it was taken under (absent: TZ unset), and how often it was
    // taken, so that a formatter compares zones only when a new one was taken.
    std::unique_ptr<icu::TimeZone> deviceZone;
    std::optional<std::string> deviceZoneTZ;
    std::uint64_t deviceZoneGeneration = 0;
    std::unique_ptr<icu::Calendar> calendar;

    SharedDateState()
    {
        UErrorCode status = U_ZERO_ERROR;
        calendar = std::make_unique<icu::GregorianCalendar>(status);
        if (U_FAILURE(status)) calendar.reset();
    }
};

SharedDateState& shared()
{
    thread_local SharedDateState state;
    return state;
}

// The device's zone as ICU took it from the process's TZ, built again only when TZ changes:
// building it for every row cost a twentieth of formatting the row's date.
const icu::TimeZone& deviceZone()
{
    SharedDateState& state = shared();
    const char* tz = std::getenv("TZ");
    const bool unchanged = tz ? state.deviceZoneTZ && *state.deviceZoneTZ == tz : !state.deviceZoneTZ;
    if (!state.deviceZone || !unchanged) {
        state.deviceZone = DateTextFormat::localTimeZone();
        state.deviceZoneTZ = tz ? std::optional<std::string>(tz) : std::nullopt;
        ++state.deviceZoneGeneration;
    }
    return *state.deviceZone;
}

LocalFormat& localFormatFor(const std::string& pattern)
{
    auto& formats = shared().localByPattern;
    if (const auto found = formats.find(pattern); found != formats.end()) return found->second;
    if (formats.size() < SharedDateState::maxLocalPatterns) return formats[pattern];
    return std::prev(formats.end())->second;
}

// The calendar in the device's zone as it is now, set to the date.
icu::Calendar* calendarAt(double date)
{
    icu::Calendar* calendar = shared().calendar.get();
    if (!calendar) return nullptr;
    const icu::TimeZone& zone = deviceZone();
    if (calendar->getTimeZone() != zone) calendar->setTimeZone(zone);
    UErrorCode status = U_ZERO_ERROR;
    calendar->setTime(date * 1000.0, status);
    return U_SUCCESS(status) ? calendar : nullptr;
}

std::int64_t field(icu::Calendar& calendar, UCalendarDateFields which)
{
    UErrorCode status = U_ZERO_ERROR;
    const std::int32_t value = calendar.get(which, status);
    return U_SUCCESS(status) ? value : ZODDateComponents::undefined;
}

std::optional<ZODUtility::Date> parseInLocalZone(const std::string& text, const std::string& pattern)
{
    DateTextFormat format;
    format.setPattern(pattern);
    format.setTimeZone(deviceZone());
    return format.parse(text);
}

std::optional<ZODUtility::Date> addDays(std::optional<ZODUtility::Date> date, int days)
{
    if (!date) return std::nullopt;
    icu::Calendar* calendar = calendarAt(*date);
    if (!calendar) return std::nullopt;
    UErrorCode status = U_ZERO_ERROR;
    calendar->add(UCAL_DATE, days, status);
    const UDate moved = calendar->getTime(status);
    if (U_FAILURE(status)) return std::nullopt;
    return moved / 1000.0;
}

std::string printed(const char* format, std::int64_t a, std::int64_t b = 0, std::int64_t c = 0)
{
    char text[96];
    std::snprintf(text, sizeof text, format, a, b, c);
    return text;
}

std::string twoDigits(std::int64_t value)
{
    return printed("%02" PRId64, value);
}

// The rows of the relative-time table: a date this close is shown by its time of day, one of
// this year by month and day, an older one with its year.
struct TimeAgoPatterns {
    const char* time;
    const char* thisYear;
    const char* older;
};

std::string timeAgoWith(ZODUtility::Date date, const TimeAgoPatterns& patterns)
{
    const ZODUtility::Date now = oskit::Clock::current()->wallSeconds();
    const double elapsed = now - date;
    const char* pattern;
    if (elapsed < 5400) {
        pattern = patterns.time;
    } else if (elapsed < secondsPerDay) {
        pattern = ZODUtility::isSameDay_date2(date, now) ? patterns.time : patterns.thisYear;
    } else if (elapsed < 31104000 && ZODUtility::isSameYear_date2(date, now)) {
        pattern = patterns.thisYear;
    } else {
        pattern = patterns.older;
    }
    return ZODUtility::stringFromDate_formart(date, pattern);
}

const TimeAgoPatterns shortForm{"HH:mm", "MM/dd", "yyyy/MM/dd"};
const TimeAgoPatterns longForm{"HH:mm", "MM/dd HH:mm", "yyyy/MM/dd HH:mm"};

// Microseconds since 1970 as a peer wrote them; what is not a number reads as 0.
ZODUtility::Date dateOfMicrosecondText(const std::string& microseconds)
{
    return static_cast<double>(oskit::NumberText::longLongValue(microseconds)) / 1000000.0;
}

}  // namespace

std::optional<ZODUtility::Date> ZODUtility::dateFromString_formart(const std::string& text, const std::string& pattern)
{
    return parseInLocalZone(text, pattern);
}

std::optional<ZODUtility::Date> ZODUtility::utcDateFromString_formart(const std::string& text, const std::string& pattern)
{
    DateTextFormat format;
    format.setPattern(pattern);
    format.setTimeZone(*DateTextFormat::utcTimeZone());
    return format.parse(text);
}

std::optional<ZODUtility::Date> ZODUtility::dateFromStringPre_formart(const std::string& text, const std::string& pattern)
{
    return addDays(parseInLocalZone(text, pattern), -1);
}

std::optional<ZODUtility::Date> ZODUtility::dateFromStringNext_formart(const std::string& text, const std::string& pattern)
{
    return addDays(parseInLocalZone(text, pattern), 1);
}

std::string ZODUtility::stringFromDate_formart(Date date, const std::string& pattern)
{
    LocalFormat& local = localFormatFor(pattern);
    local.format.setPattern(pattern);
    const icu::TimeZone& zone = deviceZone();
    if (local.zoneGeneration != shared().deviceZoneGeneration) {
        local.format.setTimeZone(zone);
        local.zoneGeneration = shared().deviceZoneGeneration;
    }
    return local.format.format(date);
}

std::string ZODUtility::stringFromUTCDate_formart(Date date, const std::string& pattern)
{
    SharedDateState& state = shared();
    state.utc.setPattern(pattern);
    state.utc.setTimeZone(*state.utcZone);
    return state.utc.format(date);
}

ZODUtility::Date ZODUtility::getDateTimeFromMilliSeconds(std::int64_t milliseconds)
{
    return static_cast<double>(milliseconds) / 1000.0;
}

std::int64_t ZODUtility::getDateTimeTOMilliSeconds(Date date)
{
    return static_cast<std::int64_t>(date * 1000.0);
}

std::string ZODUtility::getDateTimeStringFromMilliSeconds_formart(std::int64_t milliseconds, const std::string& pattern)
{
    return stringFromDate_formart(getDateTimeFromMilliSeconds(milliseconds), pattern);
}

ZODDateComponents ZODUtility::components_fromDate(unsigned unitMask, Date date)
{
    ZODDateComponents components;
    icu::Calendar* calendar = calendarAt(date);
    if (!calendar) return components;
    if (unitMask & ZODCalendarUnitYear) components.year = field(*calendar, UCAL_YEAR);
    if (unitMask & ZODCalendarUnitMonth) components.month = field(*calendar, UCAL_MONTH) + 1;
    if (unitMask & ZODCalendarUnitDay) components.day = field(*calendar, UCAL_DATE);
    if (unitMask & ZODCalendarUnitHour) components.hour = field(*calendar, UCAL_HOUR_OF_DAY);
    if (unitMask & ZODCalendarUnitMinute) components.minute = field(*calendar, UCAL_MINUTE);
    if (unitMask & ZODCalendarUnitSecond) components.second = field(*calendar, UCAL_SECOND);
    if (unitMask & ZODCalendarUnitWeekday) components.weekday = field(*calendar, UCAL_DAY_OF_WEEK);
    return components;
}

bool ZODUtility::isSameDay_date2(Date date1, Date date2)
{
    constexpr unsigned units = ZODCalendarUnitYear | ZODCalendarUnitMonth | ZODCalendarUnitDay;
    const ZODDateComponents first = components_fromDate(units, date1);
    const ZODDateComponents second = components_fromDate(units, date2);
    return first.year == second.year && first.month == second.month && first.day == second.day;
}

bool ZODUtility::isSameYear_date2(Date date1, Date date2)
{
    return components_fromDate(ZODCalendarUnitYear, date1).year == components_fromDate(ZODCalendarUnitYear, date2).year;
}

std::string ZODUtility::timeAgo(Date date)
{
    return timeAgoWith(date, shortForm);
}

std::string ZODUtility::timeAgoDetail(Date date)
{
    return timeAgoWith(date, longForm);
}

std::string ZODUtility::dateWithTimeStampUsString(const std::string& microseconds)
{
    if (microseconds.empty()) return "";
    return timeAgo(dateOfMicrosecondText(microseconds));
}

std::string ZODUtility::dateDetailWithTimeStampUsString(const std::string& microseconds)
{
    return timeAgoDetail(dateOfMicrosecondText(microseconds));
}

std::string ZODUtility::numberToString(std::int64_t number)
{
    return number > 9 ? printed("%" PRId64, number) : printed("0%" PRId64, number);
}

std::string ZODUtility::dateToString(const ZODDateComponents& components)
{
    return numberToString(components.year) + numberToString(components.month) + numberToString(components.day) +
           numberToString(components.hour) + numberToString(components.minute) + numberToString(components.second);
}

std::string ZODUtility::transformToMSWithSeconds(std::int64_t seconds)
{
    const std::int64_t hours = seconds / 3600;
    const std::int64_t minutes = (seconds - 3600 * hours) / 60;
    const std::int64_t rest = seconds - 60 * (seconds / 60);
    if (seconds >= -3599 && seconds <= 3599) return twoDigits(minutes) + ":" + twoDigits(rest);
    return twoDigits(hours) + ":" + twoDigits(minutes) + ":" + twoDigits(rest);
}

std::string ZODUtility::transformToHMSWithSeconds(std::int64_t seconds)
{
    const std::int64_t hours = seconds / 3600;
    const std::int64_t withinHour = seconds - 3600 * hours;
    const std::int64_t minutes = withinHour / 60;
    const std::int64_t rest = withinHour - 60 * minutes;
    if (seconds >= 3600) return printed("%" PRId64 "时%" PRId64 "分%" PRId64 "秒", hours, minutes, rest);
    return printed("%" PRId64 "分%" PRId64 "秒", minutes, rest);
}
