#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>

// The multiplexer's sense of time, in ticks of its clock rate: how far output has got, how far the
// input reaches, and a changed flag the output thread waits on. The times are read and moved without
// a lock, on every packet and every access unit; the mutex is taken only to sleep and to wake a sleeper.
struct MuxClock {
    std::int32_t rate = 90000;
    std::atomic<std::int64_t> outputTime{0};      // moved by the output thread alone
    std::atomic<std::int64_t> newestInputTime{0};

    void RaiseNewestInputTime(std::int64_t time) {
        std::int64_t newest = newestInputTime.load();
        while (time > newest && !newestInputTime.compare_exchange_weak(newest, time)) {
        }
    }

    // Sets the changed flag; takes the mutex only when the output thread sleeps.
    void Signal() {
        changed.store(true);
        if (!sleeping.load()) return;
        std::lock_guard lock(mutex);
        condition.notify_all();
    }

    // Sleeps until the changed flag is set or stop() holds, then clears the flag.
    template <typename Stop>
    void WaitForChange(Stop stop) {
        std::unique_lock lock(mutex);
        // Sequentially consistent on both sides: a signaller either sees the sleeper or its flag is seen.
        sleeping.store(true);
        condition.wait(lock, [&] { return changed.exchange(false) || stop(); });
        sleeping.store(false);
    }

    void Reset(std::int64_t output) {
        outputTime.store(output);
        newestInputTime.store(0);
        changed.store(true);
    }

private:
    std::mutex mutex;
    std::condition_variable condition;
    std::atomic<bool> changed{false};
    std::atomic<bool> sleeping{false};
};
