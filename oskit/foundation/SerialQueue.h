#pragma once

#include <functional>
#include <string>

#include "oskit/foundation/OperationQueue.h"

namespace oskit {

// Runs its tasks one after the other, in the order they were queued, on a thread of its own.
class SerialQueue {
public:
    using Task = std::function<void()>;

    explicit SerialQueue(std::string label = "") : queue_(std::move(label), 1) {}

    const std::string& label() const { return queue_.name(); }
    void async(Task task) { queue_.addOperation(std::move(task)); }
    // Runs the task on the queue and waits for it. Called from the queue's own thread, it runs the
    // task at once instead of waiting for itself.
    void sync(const Task& task);
    bool isCurrent() const { return queue_.isWorkerThread(); }
    void waitUntilIdle() { queue_.waitUntilAllOperationsAreFinished(); }

private:
    OperationQueue queue_;
};

}  // namespace oskit
