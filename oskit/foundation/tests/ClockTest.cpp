/*
 * Checks the hand-driven clock, whose time moves only when told to, and the process-wide slot
 * through which callers reach whichever clock is installed.
 */
#include <gtest/gtest.h>

#include "oskit/foundation/Clock.h"
#include "oskit/foundation/SystemClock.h"
#include "oskit/foundation/VirtualClock.h"

using namespace oskit;

namespace {

TEST(ClockTest, VirtualTimeMovesOnlyForwardAndWallTimeFollows)
{
    VirtualClock clock(1'700'000'000'123'456);
    EXPECT_EQ(clock.wallMillis(), 1'700'000'000'123);
    EXPECT_DOUBLE_EQ(clock.wallSeconds(), 1'700'000'000.123456);
    EXPECT_EQ(clock.monotonicMicros(), 0);

    clock.advanceMillis(15000);
    clock.advanceMicros(-5);  // ignored
    EXPECT_EQ(clock.monotonicMillis(), 15000);
    EXPECT_EQ(clock.wallMicros(), 1'700'000'015'123'456);

    clock.setWallMicros(-1500);  // the user set the date before 1970
    // Rounds down, not towards zero: -1500 microseconds are -1.5 milliseconds and give -2, where
    // plain integer division would give -1. Setting the wall time leaves the monotonic time alone.
    EXPECT_EQ(clock.wallMillis(), -2);
    EXPECT_EQ(clock.monotonicMillis(), 15000);
    clock.advanceToMonotonicMicros(1000);  // in the past: ignored
    EXPECT_EQ(clock.monotonicMillis(), 15000);
}

TEST(ClockTest, InstalledClockServesEveryoneUntilRemoved)
{
    auto virtualClock = std::make_shared<VirtualClock>();
    Clock::install(virtualClock);
    EXPECT_EQ(Clock::current(), virtualClock);
    EXPECT_TRUE(Clock::current()->isVirtual());
    // Installing null brings the real clock back, so current() still has a clock to answer with.
    Clock::install(nullptr);
    EXPECT_FALSE(Clock::current()->isVirtual());
    // A plausible present: after 2020-01-01.
    EXPECT_GT(Clock::current()->wallMillis(), 1'577'836'800'000);
    const auto before = Clock::current()->monotonicMicros();
    // Equality is allowed because both reads may fall within one microsecond.
    EXPECT_GE(Clock::current()->monotonicMicros(), before);
}

}  // namespace
