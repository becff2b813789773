#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "oskit/foundation/Clock.h"
#include "oskit/foundation/MainQueue.h"
#include "oskit/foundation/VirtualClock.h"
#include "oskit/ui/UIApplication.h"
#include "oskit/ui/UIScreen.h"
#include "oskit/ui/UIWindow.h"

// A 375 × 667 point screen at scale 2, a key window and a virtual clock for each test.
class UIKitFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    oskit::Clock::install(clock);
    oskit::ui::UIScreen::mainScreen().setSize({375, 667}, 2);
    oskit::ui::UIApplication::sharedApplication().reset();
    window = std::make_shared<oskit::ui::UIWindow>();
    window->makeKeyAndVisible();
  }
  void TearDown() override {
    window.reset();
    oskit::MainQueue::runUntilIdle();
    oskit::ui::UIApplication::sharedApplication().reset();
    oskit::Clock::install(nullptr);
  }
  // Runs what the main queue has due after the given time.
  void advance(int64_t millis) { oskit::MainQueue::advanceBy(millis); }

  std::shared_ptr<oskit::VirtualClock> clock = std::make_shared<oskit::VirtualClock>();
  std::shared_ptr<oskit::ui::UIWindow> window;
};
