#pragma once

#include <functional>

#include "oskit/foundation/OperationQueue.h"

namespace oskit {

// The process-wide background queue: concurrent, one thread per core.
class GlobalQueue {
public:
    static OperationQueue& background();
    static void async(std::function<void()> task) { background().addOperation(std::move(task)); }
};

}  // namespace oskit
