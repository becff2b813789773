/*
 * A dedicated thread sleeps on the clock taken at construction until the next deadline, runs the
 * tick with the lock released, then moves the deadline on and signals progress. The deadline moves
 * only after the tick has returned, so waitUntilCaughtUp() also covers a tick still running.
 */
#include "oskit/foundation/PeriodicThread.h"

#include "oskit/foundation/Clock.h"

namespace oskit {

PeriodicThread::PeriodicThread(std::int64_t periodMicros, std::function<void(std::int64_t)> tick)
    : clock_(Clock::current()),
      periodMicros_(periodMicros),
      tick_(std::move(tick)),
      nextDeadline_(clock_->monotonicMicros() + periodMicros)
{
    thread_ = std::thread([this] { run(); });
}

PeriodicThread::~PeriodicThread()
{
    stop();
}

void PeriodicThread::stop()
{
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    if (thread_.joinable()) {
        thread_.join();
    }
    progress_.notify_all();
}

void PeriodicThread::waitUntilCaughtUp()
{
    std::unique_lock lock(mutex_);
    progress_.wait(lock, [this] { return stopping_ || nextDeadline_ > clock_->monotonicMicros(); });
}

void PeriodicThread::run()
{
    for (;;) {
        std::int64_t deadline;
        {
            std::lock_guard lock(mutex_);
            deadline = nextDeadline_;
        }
        bool stopped = clock_->waitUntil(mutex_, wake_, deadline, [this] { return stopping_; });
        if (stopped) {
            return;
        }
        tick_(deadline);
        {
            std::lock_guard lock(mutex_);
            // Counted from the old deadline, not from the present time: with period 10, a jump
            // from 0 to 35 runs ticks due at 10, 20 and 30.
            nextDeadline_ += periodMicros_;
        }
        progress_.notify_all();
    }
}

}  // namespace oskit
