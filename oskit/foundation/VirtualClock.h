#pragma once

#include <atomic>
#include <map>

#include "oskit/foundation/Clock.h"

namespace oskit {

// A clock that stands still until told to move. Waits measured on it end only when the time is
// moved past their deadline, so a 15 s time-out is tested in microseconds.
// Moving the time runs no timers: RunLoop::advanceBy does that, in order.
class VirtualClock : public Clock {
public:
    static constexpr std::int64_t defaultStartWallMicros = 1'767'225'600'000'000;  // 2026-01-01 00:00:00 UTC

    // Starts at the given wall time with monotonic time 0.
    explicit VirtualClock(std::int64_t startWallMicros = defaultStartWallMicros);

    std::int64_t wallMicros() const override;
    std::int64_t monotonicMicros() const override;
    bool isVirtual() const override { return true; }
    bool waitUntil(std::mutex& mutex, std::condition_variable& condition,
                   std::int64_t deadlineMonotonicMicros, const std::function<bool()>& ready) override;
    Subscription subscribeToTimeChanges(std::function<void()> onChange) override;
    void unsubscribe(Subscription subscription) override;

    void advanceMicros(std::int64_t micros);  // negative values are ignored: time never goes back
    void advanceMillis(std::int64_t millis) { advanceMicros(millis * 1000); }
    // Moves monotonic time forward to the given point; earlier points are ignored.
    void advanceToMonotonicMicros(std::int64_t monotonicMicros);
    // Sets the wall time alone, as a user changing the device's date would.
    void setWallMicros(std::int64_t wallMicros);
    // How many waits and running loops are watching this clock: lets a test know that a thread has
    // begun its timed wait before it moves the time.
    std::size_t subscriberCount() const;

private:
    void notifySubscribers();

    std::atomic<std::int64_t> monotonic_{0};
    std::atomic<std::int64_t> wallOffset_;
    mutable std::mutex subscribersMutex_;  // held while subscribers run, so unsubscribe waits for them
    std::map<Subscription, std::function<void()>> subscribers_;
    Subscription nextSubscription_ = 1;
};

}  // namespace oskit
