#pragma once

#include <cstdint>
#include <memory>

#include "oskit/foundation/Clock.h"
#include "oskit/foundation/VirtualClock.h"

// A virtual clock whose timers move only as the test moves them, on a device whose date the
// network keeps right: the wall time is the real time plus a fixed lead, however far the test has
// moved the timers on. For apps that talk to real servers, which stamp what they relay with the
// real time while the app weighs it against its own (a call request half a minute off is stale):
// a test that jumps a minute ahead to let a ring time out keeps the app's date in step with them.
class NetworkTimedClock : public oskit::VirtualClock {
public:
    explicit NetworkTimedClock(std::int64_t leadMicros) : leadMicros_(leadMicros) {}
    std::int64_t wallMicros() const override;

private:
    const std::int64_t leadMicros_;
};

// Installs a network-timed clock for as long as it lives and then puts back the clock that was there.
class NetworkTimedClockScope {
public:
    explicit NetworkTimedClockScope(std::int64_t leadMicros)
        : previous_(oskit::Clock::current()), clock_(std::make_shared<NetworkTimedClock>(leadMicros))
    {
        oskit::Clock::install(clock_);
    }
    ~NetworkTimedClockScope() { oskit::Clock::install(previous_); }
    NetworkTimedClockScope(const NetworkTimedClockScope&) = delete;
    NetworkTimedClockScope& operator=(const NetworkTimedClockScope&) = delete;

private:
    std::shared_ptr<oskit::Clock> previous_;
    std::shared_ptr<NetworkTimedClock> clock_;
};
