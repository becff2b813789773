/*
 * Keeps a clock whose wall time is the sum of an offset and the monotonic time, so advancing moves
 * both while setting the wall time changes the offset alone. Either change runs the subscribers on
 * the calling thread. A waiter in waitUntil is woken by such a subscriber and then checks its
 * condition and deadline again.
 */
#include "oskit/foundation/VirtualClock.h"

namespace oskit {

VirtualClock::VirtualClock(std::int64_t startWallMicros) : wallOffset_(startWallMicros) {}

std::int64_t VirtualClock::wallMicros() const
{
    return wallOffset_.load() + monotonic_.load();
}

std::int64_t VirtualClock::monotonicMicros() const
{
    return monotonic_.load();
}

bool VirtualClock::waitUntil(std::mutex& mutex, std::condition_variable& condition,
                             std::int64_t deadlineMonotonicMicros, const std::function<bool()>& ready)
{
    // Subscribed before the caller's mutex is taken and dropped after it is released: the
    // subscriber list's lock always comes first, so moving the time cannot deadlock with a waiter.
    Subscription subscription = subscribeToTimeChanges([&mutex, &condition] {
        // Without this lock the notification could fall between the waiter's look at the time and
        // its wait, and be lost.
        std::lock_guard lock(mutex);
        condition.notify_all();
    });
    bool isReady = false;
    {
        std::unique_lock lock(mutex);
        // The condition is asked first, so one that holds gives true even past the deadline.
        while (!(isReady = ready()) && monotonic_.load() < deadlineMonotonicMicros) {
            condition.wait(lock);
        }
    }
    unsubscribe(subscription);
    return isReady;
}

Clock::Subscription VirtualClock::subscribeToTimeChanges(std::function<void()> onChange)
{
    std::lock_guard lock(subscribersMutex_);
    Subscription subscription = nextSubscription_++;
    subscribers_.emplace(subscription, std::move(onChange));
    return subscription;
}

void VirtualClock::unsubscribe(Subscription subscription)
{
    std::lock_guard lock(subscribersMutex_);
    subscribers_.erase(subscription);
}

std::size_t VirtualClock::subscriberCount() const
{
    std::lock_guard lock(subscribersMutex_);
    return subscribers_.size();
}

void VirtualClock::advanceMicros(std::int64_t micros)
{
    if (micros <= 0) {
        return;
    }
    monotonic_ += micros;
    notifySubscribers();
}

void VirtualClock::advanceToMonotonicMicros(std::int64_t monotonicMicros)
{
    advanceMicros(monotonicMicros - monotonic_.load());
}

void VirtualClock::setWallMicros(std::int64_t wallMicros)
{
    // At monotonic 5000, a wall time of 100000 stores the offset 95000.
    wallOffset_ = wallMicros - monotonic_.load();
    notifySubscribers();
}

void VirtualClock::notifySubscribers()
{
    // The mutex is not recursive: a callback must not subscribe or unsubscribe here.
    std::lock_guard lock(subscribersMutex_);
    for (auto& [subscription, onChange] : subscribers_) {
        onChange();
    }
}

}  // namespace oskit
