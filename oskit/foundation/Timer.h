#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "oskit/foundation/RunLoop.h"

namespace oskit {

// A timer on a run loop (the main one unless told otherwise). A repeating timer fires every
// interval until invalidated. Destroying the Timer invalidates it, so its callback never outlives
// the object that owns the timer.
class Timer {
public:
    static std::unique_ptr<Timer> scheduled(std::int64_t intervalMillis, bool repeats, std::function<void()> task,
                                            RunLoop& loop = RunLoop::main());
    ~Timer();
    Timer(const Timer&) = delete;
    Timer& operator=(const Timer&) = delete;

    void invalidate();
    bool isValid() const;  // false once invalidated, and once a one-shot timer has fired
    std::int64_t interval() const { return intervalMillis_; }

private:
    Timer(RunLoop& loop, std::int64_t intervalMillis) : loop_(loop), intervalMillis_(intervalMillis) {}

    RunLoop& loop_;
    std::int64_t intervalMillis_;
    RunLoop::TimerId id_ = 0;
};

}  // namespace oskit
