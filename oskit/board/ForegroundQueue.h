#pragma once
// The framework's foreground queue: work run on the main thread's run loop after a delay given
// in milliseconds (so on the virtual clock in tests).
#include <cstdint>
#include <functional>

#include "oskit/foundation/DelayedCall.h"

namespace oskit::board {

class ForegroundQueue {
 public:
  using Task = std::function<void()>;

  static DelayedCall enqueueForeground(Task task) { return enqueueForegroundAfterDelay(0, std::move(task)); }
  static DelayedCall enqueueForegroundAfterDelay(std::int64_t delayMillis, Task task);
};

}  // namespace oskit::board
