/*
 * A local semaphore holds the caller until the queued task has run, which keeps the captured
 * references valid.
 */
#include "oskit/foundation/SerialQueue.h"

#include "oskit/foundation/Semaphore.h"

namespace oskit {

void SerialQueue::sync(const Task& task)
{
    if (isCurrent()) {
        task();
        return;
    }
    Semaphore done;
    async([&] {
        task();
        done.signal();
    });
    done.wait();
}

}  // namespace oskit
