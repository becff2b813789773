#pragma once

#include <gtest/gtest.h>

#include "oskit/foundation/VirtualClockScope.h"

// Runs each test on a virtual clock.
class VirtualClockFixture : public ::testing::Test {
protected:
    std::int64_t nowMillis() const { return clock->monotonicMillis(); }

    oskit::VirtualClockScope virtualTime;
    std::shared_ptr<oskit::VirtualClock> clock = virtualTime.shared();
};
