#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "oskit/foundation/Clock.h"
#include "oskit/foundation/VirtualClock.h"

// Installs a virtual clock for the length of a test.
class VirtualClockFixture : public ::testing::Test {
protected:
    void SetUp() override { oskit::Clock::install(clock); }
    void TearDown() override { oskit::Clock::install(nullptr); }

    std::int64_t nowMillis() const { return clock->monotonicMillis(); }

    std::shared_ptr<oskit::VirtualClock> clock = std::make_shared<oskit::VirtualClock>();
};
