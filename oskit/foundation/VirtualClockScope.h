#pragma once

#include <memory>

#include "oskit/foundation/Clock.h"
#include "oskit/foundation/VirtualClock.h"

namespace oskit {

// Installs a virtual clock for as long as it lives and then puts back the clock that was there.
// Tests hold one and move time with clock().advanceMillis() or MainQueue::advanceBy().
class VirtualClockScope {
public:
    explicit VirtualClockScope(std::int64_t startWallMicros = VirtualClock::defaultStartWallMicros)
        : previous_(Clock::current()), clock_(std::make_shared<VirtualClock>(startWallMicros))
    {
        Clock::install(clock_);
    }
    ~VirtualClockScope() { Clock::install(previous_); }
    VirtualClockScope(const VirtualClockScope&) = delete;
    VirtualClockScope& operator=(const VirtualClockScope&) = delete;

    VirtualClock& clock() { return *clock_; }
    const std::shared_ptr<VirtualClock>& shared() const { return clock_; }

private:
    std::shared_ptr<Clock> previous_;
    std::shared_ptr<VirtualClock> clock_;
};

}  // namespace oskit
