/*
 * Adds up waits in one process-wide map from timer name to sum and count, from which the mean is
 * worked out when asked. One mutex guards each access, so sum and count are read as a matching
 * pair.
 */
#include "oskit/foundation/TimerWaits.h"

#include <algorithm>
#include <map>
#include <mutex>

namespace oskit {

namespace {

struct TimerWaitTotal {
    std::int64_t micros = 0;
    std::uint64_t count = 0;
};

std::mutex& timerWaitsMutex()
{
    static std::mutex mutex;
    return mutex;
}

std::map<std::string, TimerWaitTotal>& timerWaitTotals()
{
    static std::map<std::string, TimerWaitTotal> totals;
    return totals;
}

}  // namespace

void TimerWaits::add(const std::string& timer, std::int64_t micros)
{
    std::lock_guard lock(timerWaitsMutex());
    TimerWaitTotal& total = timerWaitTotals()[timer];
    // A negative wait adds nothing but is still counted: -5 and 10 give a mean of 5.
    total.micros += std::max<std::int64_t>(0, micros);
    ++total.count;
}

std::int64_t TimerWaits::meanMicros(const std::string& timer)
{
    std::lock_guard lock(timerWaitsMutex());
    // Looked up with find, as operator[] would add an entry for an unknown name.
    const auto found = timerWaitTotals().find(timer);
    if (found == timerWaitTotals().end() || found->second.count == 0) {
        return 0;
    }
    return found->second.micros / static_cast<std::int64_t>(found->second.count);
}

std::uint64_t TimerWaits::count(const std::string& timer)
{
    std::lock_guard lock(timerWaitsMutex());
    const auto found = timerWaitTotals().find(timer);
    return found == timerWaitTotals().end() ? 0 : found->second.count;
}

void TimerWaits::reset()
{
    std::lock_guard lock(timerWaitsMutex());
    timerWaitTotals().clear();
}

}  // namespace oskit
