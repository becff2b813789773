#pragma once
// The birthday of a user record: decimal text of microseconds since 1970-01-01 00:00 UTC, the
// start of the day in UTC. It is shown and stored as that UTC day, and the date picker, which
// shows days of the device's zone, opens on the same calendar day, so no day is lost or gained
// in a zone west or east of UTC.
#include <optional>
#include <string>

class BirthdayText {
public:
    using Date = double;  // seconds since 1970 UTC

    // The day as "yyyy-MM-dd"; an absent or unreadable value is the first day of 1970.
    static std::string displayText(const std::optional<std::string>& birthday);
    // The instant the picker opens on: the start of that day in the device's zone.
    static Date pickerDate(const std::optional<std::string>& birthday);
    // The birthday text of the day picked in the device's zone.
    static std::string storedText(Date picked);
    // The microseconds of a record's text: digits only (a sign allowed), within years 0 to 9999;
    // anything else from the server reads as none.
    static std::optional<long long> microseconds(const std::optional<std::string>& birthday);
};
