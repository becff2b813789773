#pragma once

#include <condition_variable>
#include <cstdint>
#include <mutex>

// The multiplexer's sense of time, in ticks of its clock rate: how far output has got, how far the
// input reaches, and a changed flag the output thread waits on.
struct MuxClock {
    std::int32_t rate = 90000;
    std::mutex mutex;
    std::condition_variable condition;
    bool changed = false;
    std::int64_t outputTime = 0;
    std::int64_t newestInputTime = 0;

    // With mutex held.
    void Signal() {
        changed = true;
        condition.notify_all();
    }
};
