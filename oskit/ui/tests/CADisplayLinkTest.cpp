/*
 * Checks the display link against the fixture's clock, which the tests move by hand: the tick
 * rate, a single schedule per link, and the end of ticking on invalidate or release.
 */
#include <gtest/gtest.h>

#include "UIKitFixture.h"
#include "oskit/ui/CADisplayLink.h"

using namespace oskit::ui;

using CADisplayLinkTest = UIKitFixture;

TEST_F(CADisplayLinkTest, EverySecondFrameGivesThirtyTicksASecondWithoutDrift) {
  std::vector<int64_t> ticks;
  auto link = CADisplayLink::displayLinkWithTarget([&](CADisplayLink&) { ticks.push_back(clock->monotonicMillis()); });
  link->setFrameInterval(2);
  int64_t start = clock->monotonicMillis();
  link->addToRunLoop();
  link->addToRunLoop();  // already running: one schedule only
  EXPECT_EQ(CADisplayLink::runningCount(), 1);
  advance(1000);
  ASSERT_EQ(ticks.size(), 30u);
  // At 60 frames a second, two frames take 33.3 ms, seen as 33. Adding up whole 33 ms steps would
  // put tick 30 at 990 instead of 1000.
  EXPECT_EQ(ticks.front() - start, 33);
  EXPECT_EQ(ticks.back() - start, 1000);
  link->invalidate();
  EXPECT_EQ(CADisplayLink::runningCount(), 0);
  advance(1000);
  EXPECT_EQ(ticks.size(), 30u);
}

TEST_F(CADisplayLinkTest, ALinkLetGoStopsTicking) {
  int ticks = 0;
  auto link = CADisplayLink::displayLinkWithTarget([&](CADisplayLink&) { ++ticks; });
  link->addToRunLoop();
  advance(100);
  EXPECT_EQ(ticks, 6);
  link.reset();
  EXPECT_EQ(CADisplayLink::runningCount(), 0);
  advance(100);
  EXPECT_EQ(ticks, 6);
}
