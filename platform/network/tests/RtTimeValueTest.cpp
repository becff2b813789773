/*
 * Pins down how a time value splits into seconds and microseconds: the two parts never have
 * opposite signs, and the microseconds stay below one million in magnitude. The same form must
 * come out of construction, fractional seconds and arithmetic.
 */
#include "platform/network/RtTimeValue.h"

#include <gtest/gtest.h>

#include <sys/time.h>

struct NormalisationCase {
    int64_t sec;
    int64_t usec;
    int64_t wantSec;
    int32_t wantUsec;
};

TEST(RtTimeValueTest, NormalisesSecondsAndMicroseconds)
{
    // For example, {1, -1} is 1000000 - 1 = 999999 microseconds in total, hence 0 and 999999,
    // while {5, -5000001} leaves just -1 microsecond.
    const NormalisationCase cases[] = {
        {0, -1500000, -1, -500000}, {1, -1, 0, 999999},      {-1, 1, 0, -999999},
        {0, 2500000, 2, 500000},    {3, 0, 3, 0},            {-2, -999999, -2, -999999},
        {5, -5000001, 0, -1},      {0, 999999, 0, 999999},
    };
    for (const auto& c : cases) {
        CRtTimeValue tv(c.sec, c.usec);
        EXPECT_EQ(tv.GetSec(), c.wantSec) << c.sec << "," << c.usec;
        EXPECT_EQ(tv.GetUsec(), c.wantUsec) << c.sec << "," << c.usec;
    }
}

TEST(RtTimeValueTest, FractionalSecondsTruncateTowardZero)
{
    CRtTimeValue a(2.5);
    EXPECT_EQ(a.GetSec(), 2);
    EXPECT_EQ(a.GetUsec(), 500000);
    CRtTimeValue b(-0.25);
    EXPECT_EQ(b.GetSec(), 0);
    EXPECT_EQ(b.GetUsec(), -250000);
    CRtTimeValue c(7);
    EXPECT_EQ(c.GetSec(), 7);
    EXPECT_EQ(c.GetUsec(), 0);
}

TEST(RtTimeValueTest, ArithmeticComparisonAndTotals)
{
    CRtTimeValue a(1, 700000), b(0, 400000);
    EXPECT_EQ(a + b, CRtTimeValue(2, 100000));
    // 400000 - 1700000 = -1300000 microseconds, which splits into -1 second and -300000.
    EXPECT_EQ(b - a, CRtTimeValue(-1, -300000));
    EXPECT_EQ((b - a).GetTotalInMsec(), -1300);
    EXPECT_EQ(a.GetTotalInUsec(), 1700000);
    EXPECT_LT(b, a);
    EXPECT_GT(CRtTimeValue::s_tvMax, a);
    EXPECT_LE(a, a);
    CRtTimeValue c = a;
    c += b;
    EXPECT_EQ(c, a + b);
    EXPECT_NE(c, a);
}

TEST(RtTimeValueTest, TimeOfDayIsWallClock)
{
    // The clock moves between calls, so the value is bracketed by two readings instead of compared
    // with one.
    timeval before{};
    gettimeofday(&before, nullptr);
    CRtTimeValue now = CRtTimeValue::GetTimeOfDay();
    timeval after{};
    gettimeofday(&after, nullptr);
    EXPECT_GE(now, CRtTimeValue(int64_t(before.tv_sec), int64_t(before.tv_usec)));
    EXPECT_LE(now, CRtTimeValue(int64_t(after.tv_sec), int64_t(after.tv_usec)));
}
