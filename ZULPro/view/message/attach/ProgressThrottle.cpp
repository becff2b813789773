/*
 * Spaces reports by the time since the last admitted one; refused reports do not extend the wait.
 */
#include "ZULPro/view/message/attach/ProgressThrottle.h"

#include "oskit/foundation/Clock.h"

bool ProgressThrottle::admit()
{
    const std::int64_t now = oskit::Clock::current()->monotonicMicros();
    if (lastShownMicros_ && now - *lastShownMicros_ < kIntervalMicros) return false;
    lastShownMicros_ = now;
    return true;
}
