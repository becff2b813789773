#include "oskit/foundation/Timer.h"

namespace oskit {

std::unique_ptr<Timer> Timer::scheduled(std::int64_t intervalMillis, bool repeats, std::function<void()> task,
                                        RunLoop& loop)
{
    // A repeating timer needs a beat of at least 1 ms, or the loop would never go idle.
    const std::int64_t interval = repeats ? std::max<std::int64_t>(intervalMillis, 1) : intervalMillis;
    std::unique_ptr<Timer> timer(new Timer(loop, interval));
    timer->id_ = loop.schedule(interval, std::move(task), repeats ? interval : 0);
    return timer;
}

Timer::~Timer()
{
    invalidate();
}

void Timer::invalidate()
{
    loop_.cancel(id_);
}

bool Timer::isValid() const
{
    return loop_.isScheduled(id_);
}

}  // namespace oskit
