#pragma once
// Parts of a date in the Gregorian calendar, each present only when it was asked for.

#include <cstdint>
#include <limits>

enum ZODCalendarUnit : unsigned {
    ZODCalendarUnitYear = 1u << 2,
    ZODCalendarUnitMonth = 1u << 3,
    ZODCalendarUnitDay = 1u << 4,
    ZODCalendarUnitHour = 1u << 5,
    ZODCalendarUnitMinute = 1u << 6,
    ZODCalendarUnitSecond = 1u << 7,
    ZODCalendarUnitWeekday = 1u << 9,
};

struct ZODDateComponents {
    static constexpr std::int64_t undefined = std::numeric_limits<std::int64_t>::max();

    std::int64_t year = undefined;
    std::int64_t month = undefined;
    std::int64_t day = undefined;
    std::int64_t hour = undefined;
    std::int64_t minute = undefined;
    std::int64_t second = undefined;
    std::int64_t weekday = undefined;
};
