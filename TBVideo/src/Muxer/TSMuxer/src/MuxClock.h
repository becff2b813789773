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
    // theirs on every access unit.
    alignas(64) std::atomic<std::int64_t> outputTime{0};  // moved by the output thread alone
    alignas(64) std::atomic<std::int64_t> newestInputTime{0};

    void RaiseNewestInputTime(std::int64_t time) {
        std::int64_t newest = newestInputTime.load();
        while (time > newest && !newestInputTime.compare_exchange_weak(newest, time)) {
        }
    }

    // Sets the changed flag. The flag is a count of changes that only signallers write and the
    // waiter compares with the count it last saw, so that its line travels to the waiter once per
    // change and not back; only a signaller that finds the waiter asleep takes the mutex to wake it.
    void Signal() {
        changes.fetch_add(1);
        // Sequentially consistent on both sides: a sleeper either sees the change or is seen here.
        if (!sleeping.load()) return;
        // Passing through the mutex orders this after the sleeper's check; notifying outside it
        // spares the woken thread a second block on the mutex.
        { std::lock_guard lock(mutex); }
        condition.notify_all();
    }

    // Waits until a change since the last wait or stop() holds. A feeder handing in access units
    // back to back signals again within microseconds: a short spin catches that without the cost of
    // a sleep and a wake-up on both sides.
    template <typename Stop>
    void WaitForChange(Stop stop) {
        for (int spin = 0; spin < kSpinsBeforeSleeping; ++spin) {
            if (TakeChanges()) return;
            if (stop()) return;
            PauseCpu();
        }
        std::unique_lock lock(mutex);
        // Sequentially consistent on both sides: a signaller either sees the sleeper or its change is seen.
        sleeping.store(true);
        while (!TakeChanges() && !stop()) condition.wait(lock);
        sleeping.store(false);
    }

    void Reset(std::int64_t output) {
        outputTime.store(output);
        newestInputTime.store(0);
        changes.fetch_add(1);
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

    // True when the count moved since the waiter last looked; the waiter's alone.
    bool TakeChanges() {
        const std::uint32_t now = changes.load();
        if (now == m_seenChanges) return false;
        m_seenChanges = now;
        return true;
    }

    std::mutex mutex;
    std::condition_variable condition;
    alignas(64) std::atomic<std::uint32_t> changes{0};  // written by signallers only
    alignas(64) std::atomic<bool> sleeping{false};       // written by the waiter only, as it sleeps and wakes
    alignas(64) std::uint32_t m_seenChanges = 0;
};
