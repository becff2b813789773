#pragma once

#include "oskit/foundation/RunLoop.h"

namespace oskit {

// Handle of a call scheduled once on a run loop. Dropping the handle leaves the call scheduled.
class DelayedCall {
public:
    DelayedCall() = default;
    DelayedCall(RunLoop& loop, RunLoop::TimerId timer) : loop_(&loop), timer_(timer) {}

    bool cancel();  // false when it already ran or was cancelled
    bool isPending() const;

private:
    RunLoop* loop_ = nullptr;
    RunLoop::TimerId timer_ = 0;
};

}  // namespace oskit
