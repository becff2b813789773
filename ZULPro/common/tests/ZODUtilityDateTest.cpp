/*
 * Checks date parsing and formatting, day steps, "time ago" texts and durations, with the device
 * zone set to New York so that mixing up local time and UTC changes the results. The fixture sets
 * the zone for both the C library and ICU, then installs a virtual clock. setNow reads a local
 * time through ZODUtility itself and moves that clock, and the time-ago tests count back from it.
 * TearDown takes out the clock but leaves the zone, which SetUp sets again for the next fixture
 * test.
 */
#include <cstdlib>
#include <ctime>
#include <memory>

#include <gtest/gtest.h>
#include <unicode/timezone.h>

#include "ZULPro/common/ZODUtility.h"
#include "oskit/foundation/Clock.h"
#include "oskit/foundation/VirtualClock.h"

namespace {

// The device set to a zone west of UTC, with summer time: the process's TZ, which ICU then
// takes as the device zone.
class ZODUtilityDateTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ::setenv("TZ", "America/New_York", 1);
        ::tzset();
        // Must follow tzset, since ICU detects the zone from the process's settings. adoptDefault
        // takes ownership of the zone, so it is not deleted here.
        icu::TimeZone::adoptDefault(icu::TimeZone::detectHostTimeZone());
        oskit::Clock::install(clock_);
    }
    void TearDown() override { oskit::Clock::install(nullptr); }

    // Now at a local time of the device's zone.
    void setNow(const std::string& localTime)
    {
        const auto date = ZODUtility::dateFromString_formart(localTime, "yyyy-MM-dd HH:mm:ss");
        ASSERT_TRUE(date.has_value()) << localTime;
        // Dates are seconds since 1970 as a double; in microseconds a present-day value is near
        // 1.8e15, which a double still holds exactly.
        clock_->setWallMicros(static_cast<std::int64_t>(*date * 1e6));
    }

    std::shared_ptr<oskit::VirtualClock> clock_ = std::make_shared<oskit::VirtualClock>();
};

TEST_F(ZODUtilityDateTest, ParsingAndFormattingAgreeOnTheDeviceZone)
{
    // Midnight in New York is 05:00 UTC: the date read is the day written, never the day before.
    const auto date = ZODUtility::dateFromString_formart("2026-01-15", "yyyy-MM-dd");
    ASSERT_TRUE(date.has_value());
    EXPECT_EQ(ZODUtility::stringFromDate_formart(*date, "yyyy-MM-dd"), "2026-01-15");
    EXPECT_EQ(ZODUtility::stringFromUTCDate_formart(*date, "yyyy-MM-dd HH:mm"), "2026-01-15 05:00");

    const auto utc = ZODUtility::utcDateFromString_formart("2026-01-15 00:30:00", "yyyy-MM-dd HH:mm:ss");
    ASSERT_TRUE(utc.has_value());
    EXPECT_EQ(*utc, 1768437000);
    // New York is five hours behind UTC in January, so 00:30 falls on the evening before.
    EXPECT_EQ(ZODUtility::stringFromDate_formart(*utc, "yyyy-MM-dd HH:mm"), "2026-01-14 19:30");
    EXPECT_EQ(ZODUtility::getDateTimeStringFromMilliSeconds_formart(1768437000123, "HH:mm:ss"), "19:30:00");
    // The part below a millisecond is cut, not rounded: 123.9 gives 123.
    EXPECT_EQ(ZODUtility::getDateTimeTOMilliSeconds(1768437000.1239), 1768437000123);
}

TEST_F(ZODUtilityDateTest, TextsThatDoNotMatchTheWholePatternGiveNoDate)
{
    // Covers no text, text left over after the pattern, a month 13 that must not roll into the
    // next year, another field order and a byte that is not valid UTF-8.
    for (const char* text : {"", "2026-01-15x", "2026-13-01", "15/01/2026", "2026-01-15 12:00",
                             "2026-01-15\xff"}) {
        EXPECT_FALSE(ZODUtility::dateFromString_formart(text, "yyyy-MM-dd").has_value()) << text;
    }
    // A run of digits far too long for a number must be refused too.
    const std::string huge(100000, '1');
    EXPECT_FALSE(ZODUtility::utcDateFromString_formart(huge, "yyyyMMdd").has_value());
}

TEST_F(ZODUtilityDateTest, DayStepsFollowTheCalendarAcrossSummerTime)
{
    // Summer time starts in New York on 8 March 2026: that day has 23 hours.
    const auto next = ZODUtility::dateFromStringNext_formart("2026-03-07 12:00", "yyyy-MM-dd HH:mm");
    ASSERT_TRUE(next.has_value());
    // Adding 24 hours instead of a calendar day would give 13:00.
    EXPECT_EQ(ZODUtility::stringFromDate_formart(*next, "yyyy-MM-dd HH:mm"), "2026-03-08 12:00");

    const auto previous = ZODUtility::dateFromStringPre_formart("2026-03-09 00:00", "yyyy-MM-dd HH:mm");
    ASSERT_TRUE(previous.has_value());
    // Here 24 hours back would land on 7 March at 23:00.
    EXPECT_EQ(ZODUtility::stringFromDate_formart(*previous, "yyyy-MM-dd HH:mm"), "2026-03-08 00:00");

    // And back on 1 November (25 hours).
    const auto back = ZODUtility::dateFromStringPre_formart("2026-11-02", "yyyy-MM-dd");
    ASSERT_TRUE(back.has_value());
    // On the 25-hour day, 24 hours back would stop at 01:00.
    EXPECT_EQ(ZODUtility::stringFromDate_formart(*back, "yyyy-MM-dd HH:mm"), "2026-11-01 00:00");
    EXPECT_FALSE(ZODUtility::dateFromStringNext_formart("not a date", "yyyy-MM-dd").has_value());
}

TEST_F(ZODUtilityDateTest, TimeAgoPicksItsFormByDistanceAndCalendar)
{
    struct Case {
        const char* now;
        double secondsAgo;
        const char* shortForm;
        const char* longForm;
    };
    // The same calendar day shows the time, another day of this year the month and day, and an
    // earlier year or a distance of 360 days (31104000 seconds) the year as well. The calendar
    // counts, not just the distance: 36001 seconds before 10:00 is yesterday at 23:59:59, while
    // 86399 seconds before 23:59:59 is still today. The long form adds the time to dates.
    const Case cases[] = {
        {"2026-06-15 10:00:00", -600, "10:10", "10:10"},  // a date in the future
        {"2026-06-15 10:00:00", 2699, "09:15", "09:15"},
        {"2026-06-15 10:00:00", 5399, "08:30", "08:30"},
        {"2026-06-15 10:00:00", 5400, "08:30", "08:30"},
        {"2026-06-15 23:59:59", 86399, "00:00", "00:00"},              // earlier the same day
        {"2026-06-15 10:00:00", 36001, "06/14", "06/14 23:59"},        // yesterday evening
        {"2026-06-15 10:00:00", 86400, "06/14", "06/14 10:00"},
        {"2026-06-15 10:00:00", 150 * 86400.0, "01/16", "01/16 09:00"},  // this year, in winter time
        {"2026-06-15 10:00:00", 200 * 86400.0, "2025/11/27", "2025/11/27 09:00"},
        {"2026-12-30 12:00:00", 31103999, "01/04", "01/04 12:00"},
        {"2026-12-30 12:00:00", 31104000, "2026/01/04", "2026/01/04 12:00"},  // 360 days: the year shows
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.now) + " less " + std::to_string(c.secondsAgo));
        setNow(c.now);
        const double date = clock_->wallSeconds() - c.secondsAgo;
        EXPECT_EQ(ZODUtility::timeAgo(date), c.shortForm);
        EXPECT_EQ(ZODUtility::timeAgoDetail(date), c.longForm);
    }
}

TEST_F(ZODUtilityDateTest, MicrosecondTextsFromPeersAreReadAsNumbersOrZero)
{
    setNow("2026-06-15 10:00:00");
    EXPECT_EQ(ZODUtility::dateWithTimeStampUsString(""), "");
    // 60,000,000 microseconds are one minute before 10:00.
    EXPECT_EQ(ZODUtility::dateWithTimeStampUsString(std::to_string(clock_->wallMicros() - 60'000'000)), "09:59");
    // 1 January 1970 00:00 UTC is the evening before in New York.
    EXPECT_EQ(ZODUtility::dateDetailWithTimeStampUsString(""), "1969/12/31 19:00");
    EXPECT_EQ(ZODUtility::dateDetailWithTimeStampUsString("garbage"), "1969/12/31 19:00");
    // Too large for 64 bits; the test asks just for some text, not for a certain date.
    EXPECT_FALSE(ZODUtility::dateWithTimeStampUsString("99999999999999999999999999").empty());
}

TEST_F(ZODUtilityDateTest, ComponentsAndTheirDigitText)
{
    const auto date = ZODUtility::dateFromString_formart("2026-03-05 07:08:09", "yyyy-MM-dd HH:mm:ss");
    ASSERT_TRUE(date.has_value());
    const ZODDateComponents all = ZODUtility::components_fromDate(
        ZODCalendarUnitYear | ZODCalendarUnitMonth | ZODCalendarUnitDay | ZODCalendarUnitHour |
            ZODCalendarUnitMinute | ZODCalendarUnitSecond,
        *date);
    EXPECT_EQ(ZODUtility::dateToString(all), "20260305070809");
    // A unit that was not asked for is marked undefined, so it cannot be taken for a real 0.
    EXPECT_EQ(ZODUtility::components_fromDate(ZODCalendarUnitDay, *date).year, ZODDateComponents::undefined);
    EXPECT_TRUE(ZODUtility::isSameDay_date2(*date, *date + 3600));
    // Eight hours before 07:08:09 is 23:08:09 on 4 March.
    EXPECT_FALSE(ZODUtility::isSameDay_date2(*date, *date - 8 * 3600));
    EXPECT_TRUE(ZODUtility::isSameYear_date2(*date, *date - 60 * 86400));
    // 60 days before 5 March is 4 January, but 70 days before is 25 December 2025.
    EXPECT_FALSE(ZODUtility::isSameYear_date2(*date, *date - 70 * 86400));
}

TEST(ZODUtilityNumbers, DigitsAndDurations)
{
    EXPECT_EQ(ZODUtility::numberToString(0), "00");
    EXPECT_EQ(ZODUtility::numberToString(9), "09");
    EXPECT_EQ(ZODUtility::numberToString(10), "10");
    // Hours appear from 3600 seconds on and may pass two digits; 3723 is 1 hour, 2 minutes and 3
    // seconds.
    const std::pair<std::int64_t, const char*> clock[] = {
        {0, "00:00"}, {307, "05:07"}, {3599, "59:59"}, {3600, "01:00:00"}, {3723, "01:02:03"},
        {360000, "100:00:00"}, {-5, "00:-5"},
    };
    for (const auto& [seconds, text] : clock) EXPECT_EQ(ZODUtility::transformToMSWithSeconds(seconds), text);
    EXPECT_EQ(ZODUtility::transformToHMSWithSeconds(3723), "1时2分3秒");
    // Without a full hour the hours are left out, but the minutes stay even at 0.
    EXPECT_EQ(ZODUtility::transformToHMSWithSeconds(59), "0分59秒");
}

}  // namespace

// Formatters and the calendar are kept between rows; a zone the device moves to is still followed.
TEST_F(ZODUtilityDateTest, AMoveToAnotherZoneIsFollowed)
{
    const ZODUtility::Date newYear = 1767225600;  // 2026-01-01 00:00 UTC
    // This call comes before the move on purpose: it lets a formatter be kept for New York, which
    // the calls after the move must not go on using.
    EXPECT_EQ(ZODUtility::stringFromDate_formart(newYear, "yyyy/MM/dd HH:mm"), "2025/12/31 19:00");
    ::setenv("TZ", "Asia/Shanghai", 1);
    ::tzset();
    icu::TimeZone::adoptDefault(icu::TimeZone::detectHostTimeZone());
    // Shanghai is eight hours ahead of UTC, so the same instant is now 08:00 on New Year's Day.
    EXPECT_EQ(ZODUtility::stringFromDate_formart(newYear, "yyyy/MM/dd HH:mm"), "2026/01/01 08:00");
    EXPECT_EQ(ZODUtility::components_fromDate(ZODCalendarUnitHour, newYear).hour, 8);
}
