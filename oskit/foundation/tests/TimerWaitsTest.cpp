#include "oskit/foundation/TimerWaits.h"

#include <gtest/gtest.h>

TEST(TimerWaits, EachTimerKeepsTheMeanOfItsOwnWaits)
{
    oskit::TimerWaits::reset();
    EXPECT_EQ(0, oskit::TimerWaits::meanMicros("tick"));
    oskit::TimerWaits::add("tick", 30000);
    oskit::TimerWaits::add("tick", 10000);
    oskit::TimerWaits::add("other", 5);
    // A clock that stepped back counts as no wait rather than lowering the others'.
    oskit::TimerWaits::add("other", -100);
    EXPECT_EQ(20000, oskit::TimerWaits::meanMicros("tick"));
    EXPECT_EQ(2u, oskit::TimerWaits::count("tick"));
    EXPECT_EQ(2, oskit::TimerWaits::meanMicros("other"));
    oskit::TimerWaits::reset();
    EXPECT_EQ(0u, oskit::TimerWaits::count("tick"));
}
