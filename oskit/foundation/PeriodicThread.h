#pragma once

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

namespace oskit {

class Clock;

// A thread that runs a task every period of the oskit clock, telling it the monotonic time the
// tick was due. Under a virtual clock it runs the ticks that moving the time made due, so tests
// drive audio devices, encoders and statistics in virtual time.
class PeriodicThread {
public:
    PeriodicThread(std::int64_t periodMicros, std::function<void(std::int64_t dueMicros)> tick);
    ~PeriodicThread();  // stops and joins
    PeriodicThread(const PeriodicThread&) = delete;
    PeriodicThread& operator=(const PeriodicThread&) = delete;

    void stop();  // joins; the tick does not run again
    // Blocks until every tick due at the clock's present time has run.
    void waitUntilCaughtUp();

private:
    void run();

    std::shared_ptr<Clock> clock_;
    std::int64_t periodMicros_;
    std::function<void(std::int64_t)> tick_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable progress_;
    std::int64_t nextDeadline_;
    bool stopping_ = false;
    std::thread thread_;
};

}  // namespace oskit
