#pragma once

#include <condition_variable>
#include <cstdint>
#include <mutex>

namespace oskit {

// A counting semaphore whose time-outs are measured on the oskit clock, so that a test on a virtual
// clock ends a 30 s wait by moving the clock.
class Semaphore {
public:
    explicit Semaphore(int initialCount = 0) : count_(initialCount) {}

    void signal();
    void wait();                           // without a time limit
    bool waitFor(std::int64_t timeoutMillis);  // false when the time ran out first

private:
    std::mutex mutex_;
    std::condition_variable condition_;
    int count_;
};

}  // namespace oskit
