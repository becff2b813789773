/*
 * Hands tasks to the main queue, raising a negative delay to zero: -5 becomes 0.
 */
#include "oskit/board/ForegroundQueue.h"

#include <algorithm>

#include "oskit/foundation/MainQueue.h"

namespace oskit::board {

DelayedCall ForegroundQueue::enqueueForegroundAfterDelay(std::int64_t delayMillis, Task task) {
  return MainQueue::asyncAfter(std::max<std::int64_t>(0, delayMillis), std::move(task));
}

}  // namespace oskit::board
