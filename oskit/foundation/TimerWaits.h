#pragma once

#include <cstdint>
#include <string>

namespace oskit {

// How long work waited for a periodic timer to take it on, by the timer's name: the figures that
// tell a delay by its causes. Any thread; a handful of additions a frame cost nothing worth noting.
class TimerWaits {
public:
    static void add(const std::string& timer, std::int64_t micros);
    // The mean wait on the timer so far, in µs; 0 when nothing waited on it.
    static std::int64_t meanMicros(const std::string& timer);
    static std::uint64_t count(const std::string& timer);
    // Forgets every timer's waits.
    static void reset();
};

}  // namespace oskit
