#pragma once
// Formatting and parsing of dates by pattern ("yyyy-MM-dd HH:mm") in one time zone, on ICU. A
// date is seconds since 1970 UTC. One object keeps its pattern and zone until told otherwise,
// so a formatter shared by every row of a list is built once.

#include <memory>
#include <optional>
#include <string>

#include <unicode/uversion.h>

U_NAMESPACE_BEGIN
class SimpleDateFormat;
class TimeZone;
U_NAMESPACE_END

class DateTextFormat {
public:
    // The zone the device is set to (the process's TZ).
    static std::unique_ptr<icu::TimeZone> localTimeZone();
    static std::unique_ptr<icu::TimeZone> utcTimeZone();

    DateTextFormat();
    ~DateTextFormat();
    DateTextFormat(const DateTextFormat&) = delete;
    DateTextFormat& operator=(const DateTextFormat&) = delete;

    void setPattern(const std::string& pattern);
    void setTimeZone(const icu::TimeZone& zone);

    std::string format(double date);
    // Absent unless the whole text matches the pattern; texts longer than any date pattern gives
    // are refused unread.
    std::optional<double> parse(const std::string& text);

    static constexpr std::size_t maxParsedLength = 256;

private:
    std::unique_ptr<icu::SimpleDateFormat> format_;
    std::string pattern_;
    bool usable_ = false;
};
