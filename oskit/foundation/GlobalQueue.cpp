#include "oskit/foundation/GlobalQueue.h"

namespace oskit {

OperationQueue& GlobalQueue::background()
{
    // Never destroyed: work still running at exit must not be joined from a static destructor.
    static OperationQueue* const queue = new OperationQueue("global background");
    return *queue;
}

}  // namespace oskit
