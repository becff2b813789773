/*
 * Guards a count with a mutex: signal() raises it, and both waits block until it is positive and
 * then take one. Signalling wakes all waiters; those that find the count at zero again go on
 * waiting.
 */
#include "oskit/foundation/Semaphore.h"

#include "oskit/foundation/Clock.h"

namespace oskit {

void Semaphore::signal()
{
    std::lock_guard lock(mutex_);
    ++count_;
    condition_.notify_all();
}

void Semaphore::wait()
{
    std::unique_lock lock(mutex_);
    condition_.wait(lock, [this] { return count_ > 0; });
    --count_;
}

bool Semaphore::waitFor(std::int64_t timeoutMillis)
{
    auto clock = Clock::current();
    const std::int64_t deadline = clock->monotonicMicros() + std::max<std::int64_t>(timeoutMillis, 0) * 1000;
    return clock->waitUntil(mutex_, condition_, deadline, [this] {
        if (count_ <= 0) {
            return false;
        }
        --count_;
        return true;
    });
}

}  // namespace oskit
