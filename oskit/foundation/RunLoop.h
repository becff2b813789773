#pragma once

#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <unordered_map>

#include "oskit/foundation/Clock.h"

namespace oskit {

// An event loop: work posted from any thread, timers measured on the oskit clock, and readiness of
// file descriptors, all run one at a time on the thread that runs the loop.
//
// Tests on a virtual clock drive it by hand: runUntilIdle() runs everything that is ready now,
// advanceBy() moves the clock forward and runs each timer at its due time, in order.
class RunLoop {
public:
    using Task = std::function<void()>;
    using TimerId = std::uint64_t;

    enum DescriptorEvent : unsigned { Readable = 1u << 0, Writable = 1u << 1, Hangup = 1u << 2, Error = 1u << 3 };
    using DescriptorCallback = std::function<void(unsigned readyEvents)>;

    RunLoop();
    ~RunLoop();
    RunLoop(const RunLoop&) = delete;
    RunLoop& operator=(const RunLoop&) = delete;

    // The loop of the process's main thread (the thread that started the process).
    static RunLoop& main();
    static bool isMainThread();
    // The calling thread's loop: main() on the main thread, else one made for the thread on first
    // use, which runs only while that thread runs it.
    static RunLoop& current();

    // Thread-safe. Posted tasks run in the order they were posted.
    void post(Task task);

    // Thread-safe. Runs the task once the delay has passed, then every repeatMillis when that is
    // positive. Timers due at the same time run in the order they were scheduled.
    TimerId schedule(std::int64_t delayMillis, Task task, std::int64_t repeatMillis = 0);
    bool cancel(TimerId timer);  // false when it had already run (once) or been cancelled
    bool isScheduled(TimerId timer) const;
    std::size_t timerCount() const;

    // Thread-safe. Calls back on this loop while the descriptor is ready for any of the events
    // (Readable, Writable); Hangup and Error are always reported. One watch per descriptor:
    // watching again replaces the events and the callback. The caller keeps owning the descriptor
    // and must unwatch it before closing it.
    void watchDescriptor(int fd, unsigned events, DescriptorCallback callback);
    void unwatchDescriptor(int fd);

    // Runs until stop() is called (from any thread or from a task).
    void run();
    void stop();

    // Runs everything ready now (posted work, due timers, ready descriptors), including what that
    // work posts, until nothing is left. Answers how many callbacks ran.
    std::size_t runUntilIdle();

    // Virtual clock only: moves the clock forward by the given time, stopping at each due timer
    // to run it at its own time, then runs what is ready at the end.
    void advanceBy(std::int64_t millis);

    // Runs and waits for work until done() answers true (checked once the loop is idle, and at
    // least every kLookSlice while work keeps coming) or the real time bound has passed. For tests
    // and jobs that wait on other threads or peers.
    bool runUntil(const std::function<bool()>& done, std::chrono::milliseconds realTimeBound);
    static constexpr std::chrono::milliseconds kLookSlice{100};

private:
    struct Timer {
        TimerId id;
        std::shared_ptr<Task> task;
        std::int64_t repeatMicros;
    };
    using TimerKey = std::pair<std::int64_t, std::uint64_t>;  // due time, order of scheduling
    struct Watch {
        unsigned events;
        std::shared_ptr<DescriptorCallback> callback;
    };

    class ClockWatch;

    std::size_t runOneRound(int pollTimeoutMillis);
    std::size_t runPostedTasks();
    std::size_t runDueTimers();
    std::size_t runReadyDescriptors(int pollTimeoutMillis);
    int millisUntilNextTimer() const;  // -1: wait for a wake-up only
    void wake();

    const int wakeFd_;

    mutable std::mutex mutex_;
    std::deque<Task> posted_;
    std::map<TimerKey, Timer> timers_;
    std::unordered_map<TimerId, TimerKey> timerKeys_;
    TimerId nextTimerId_ = 1;
    std::uint64_t nextTimerOrder_ = 0;
    std::map<int, Watch> watches_;
    bool stopRequested_ = false;
};

}  // namespace oskit
