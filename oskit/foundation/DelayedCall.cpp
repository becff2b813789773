/*
 * Both answers come from the run loop by timer id; a handle without a loop answers false.
 */
#include "oskit/foundation/DelayedCall.h"

namespace oskit {

bool DelayedCall::cancel()
{
    return loop_ != nullptr && loop_->cancel(timer_);
}

bool DelayedCall::isPending() const
{
    return loop_ != nullptr && loop_->isScheduled(timer_);
}

}  // namespace oskit
