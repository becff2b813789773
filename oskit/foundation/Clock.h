#pragma once

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>

namespace oskit {

// The time source of everything above the conference platform. The process uses one clock at a
// time: the system clock, or a virtual clock that tests move forward by hand.
class Clock {
public:
    using Subscription = std::uint64_t;

    virtual ~Clock() = default;

    virtual std::int64_t wallMicros() const = 0;       // microseconds since 1970
    virtual std::int64_t monotonicMicros() const = 0;  // never goes back; origin unspecified
    virtual bool isVirtual() const = 0;

    std::int64_t wallMillis() const;
    double wallSeconds() const;
    std::int64_t monotonicMillis() const;

    // Blocks until ready() answers true or the monotonic deadline has passed; ready() is called with
    // the mutex held and must consume what it reports. Answers what the last ready() answered.
    virtual bool waitUntil(std::mutex& mutex, std::condition_variable& condition,
                           std::int64_t deadlineMonotonicMicros, const std::function<bool()>& ready) = 0;

    // onChange runs on the thread that moves the time, whenever a virtual clock's time jumps; it must
    // not block. The system clock never calls it.
    virtual Subscription subscribeToTimeChanges(std::function<void()> onChange) = 0;
    virtual void unsubscribe(Subscription subscription) = 0;

    static std::shared_ptr<Clock> current();
    static void install(std::shared_ptr<Clock> clock);  // nullptr brings back the system clock
};

}  // namespace oskit
