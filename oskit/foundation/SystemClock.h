#pragma once

#include "oskit/foundation/Clock.h"

namespace oskit {

// The machine's clocks: the real-time clock for wall time, the steady clock for intervals.
class SystemClock : public Clock {
public:
    std::int64_t wallMicros() const override;
    std::int64_t monotonicMicros() const override;
    bool isVirtual() const override { return false; }
    bool waitUntil(std::mutex& mutex, std::condition_variable& condition,
                   std::int64_t deadlineMonotonicMicros, const std::function<bool()>& ready) override;
    Subscription subscribeToTimeChanges(std::function<void()> onChange) override { return 0; }
    void unsubscribe(Subscription subscription) override {}
};

}  // namespace oskit
