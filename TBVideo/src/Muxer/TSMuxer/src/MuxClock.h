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
    // Apart on cache lines of their own: the output thread moves its time on every packet, feeders
    // theirs on every access unit, and the changed flag is set from both sides.
    alignas(64) std::atomic<std::int64_t> outputTime{0};  // moved by the output thread alone
    alignas(64) std::atomic<std::int64_t> newestInputTime{0};

    void RaiseNewestInputTime(std::int64_t time) {
        std::int64_t newest = newestInputTime.load();
        while (time > newest && !newestInputTime.compare_exchange_weak(newest, time)) {
        }
    }

    // Sets the changed flag; only the first signaller after the output thread fell asleep takes
    // the mutex to wake it, the others find it already woken.
    void Signal() {
        changed.store(true);
        // Sequentially consistent on both sides: a sleeper either sees the flag or is seen here.
        if (!sleeping.load() || !sleeping.exchange(false)) return;
        // Passing through the mutex orders this after the sleeper's check; notifying outside it
        // spares the woken thread a second block on the mutex.
        { std::lock_guard lock(mutex); }
        condition.notify_all();
    }

    // Waits until the changed flag is set or stop() holds, then clears the flag. A feeder handing in
    // access units back to back sets the flag again within microseconds: a short spin catches that
    // without the cost of a sleep and a wake-up on both sides.
    template <typename Stop>
    void WaitForChange(Stop stop) {
        for (int spin = 0; spin < kSpinsBeforeSleeping; ++spin) {
            if (changed.load(std::memory_order_relaxed) && changed.exchange(false)) return;
            if (stop()) return;
            PauseCpu();
        }
        std::unique_lock lock(mutex);
        for (;;) {
            // Sequentially consistent on both sides: a signaller either sees the sleeper or its flag is seen.
            sleeping.store(true);
            if (changed.exchange(false) || stop()) break;
            condition.wait(lock);
        }
        sleeping.store(false);
    }

    void Reset(std::int64_t output) {
        outputTime.store(output);
        newestInputTime.store(0);
        changed.store(true);
    }

private:
    static constexpr int kSpinsBeforeSleeping = 256;

    static void PauseCpu() {
#if defined(__x86_64__) || defined(__i386__)
        __builtin_ia32_pause();
#elif defined(__aarch64__)
        asm volatile("yield");
#endif
    }

    std::mutex mutex;
    std::condition_variable condition;
    alignas(64) std::atomic<bool> changed{false};
    std::atomic<bool> sleeping{false};
};
