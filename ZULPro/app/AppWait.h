#pragma once

#include <chrono>
#include <functional>

// The waits of the app's drivers (the meeting job's sides, the road to a new meeting, the
// conference screen's operations) on the main run loop, bounded in real time. On the real clock
// the loop simply runs until the condition holds. On a virtual clock (tests) the clock moves on a
// little each turn: the app's own timers and animations pass in virtual time, at most about twice
// as fast as real time, while real peers answer in theirs.
class AppWait {
public:
    static bool until(const std::function<bool()>& done, std::chrono::milliseconds realTimeBound);

    // How far a virtual clock moves each turn, and how long a turn waits for work at most.
    static constexpr std::int64_t kVirtualStepMillis = 20;
    static constexpr std::chrono::milliseconds kTurn{10};
};
