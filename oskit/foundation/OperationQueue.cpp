/*
 * Runs queued operations on worker threads that are started on demand, up to a maximum. One mutex
 * guards the queue, the counters and the worker list, and one condition variable serves both the
 * workers and the threads waiting for completion. Workers stay for reuse until destruction, which
 * lets them finish everything still queued before joining them.
 */
#include "oskit/foundation/OperationQueue.h"

#include <algorithm>

namespace oskit {

int OperationQueue::defaultMaxConcurrentOperationCount()
{
    // hardware_concurrency() may return 0 when the count is unknown; the result is then 2.
    return std::max(2, static_cast<int>(std::thread::hardware_concurrency()));
}

OperationQueue::OperationQueue(std::string name, int maxConcurrentOperationCount)
    : name_(std::move(name)), maxConcurrent_(std::max(1, maxConcurrentOperationCount))
{
}

OperationQueue::~OperationQueue()
{
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    changed_.notify_all();
    for (std::thread& worker : workers_) {
        worker.join();
    }
}

void OperationQueue::addOperation(Task operation)
{
    {
        std::lock_guard lock(mutex_);
        waiting_.push_back(std::move(operation));
        startWorkersIfNeeded();
    }
    // Wakes everyone because waiters of different kinds share changed_; a single wake-up could go
    // to a thread that cannot use it.
    changed_.notify_all();
}

void OperationQueue::setMaxConcurrentOperationCount(int count)
{
    {
        std::lock_guard lock(mutex_);
        // Lowering the limit interrupts nothing: surplus workers stay idle, since
        // canStartOperation() compares running_ with the new value.
        maxConcurrent_ = std::max(1, count);
        startWorkersIfNeeded();
    }
    changed_.notify_all();
}

int OperationQueue::maxConcurrentOperationCount() const
{
    std::lock_guard lock(mutex_);
    return maxConcurrent_;
}

std::size_t OperationQueue::operationCount() const
{
    std::lock_guard lock(mutex_);
    return waiting_.size() + running_;
}

std::size_t OperationQueue::cancelAllOperations()
{
    std::size_t dropped;
    {
        std::lock_guard lock(mutex_);
        dropped = waiting_.size();
        waiting_.clear();
    }
    // Emptying the queue may complete a wait. Operations already running are not stopped or
    // counted in the result.
    changed_.notify_all();
    return dropped;
}

void OperationQueue::waitUntilAllOperationsAreFinished()
{
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return waiting_.empty() && running_ == 0; });
}

bool OperationQueue::waitUntilAllOperationsAreFinished(std::chrono::milliseconds bound)
{
    std::unique_lock lock(mutex_);
    // An operation waiting for its own queue would count itself as running and use up the whole
    // bound, so it gets false at once.
    if (isWorkerThreadLocked()) {
        return false;
    }
    return changed_.wait_for(lock, bound, [this] { return waiting_.empty() && running_ == 0; });
}

bool OperationQueue::isWorkerThread() const
{
    std::lock_guard lock(mutex_);
    return isWorkerThreadLocked();
}

bool OperationQueue::isWorkerThreadLocked() const
{
    const auto self = std::this_thread::get_id();
    return std::any_of(workers_.begin(), workers_.end(), [self](const std::thread& t) { return t.get_id() == self; });
}

void OperationQueue::startWorkersIfNeeded()
{
    // Call with mutex_ held. With a maximum of 4, one idle worker and three waiting operations,
    // two workers are started.
    while (workers_.size() < static_cast<std::size_t>(maxConcurrent_) && idleWorkers_ < waiting_.size()) {
        ++idleWorkers_;  // idle until it takes its first operation
        workers_.emplace_back([this] { work(); });
    }
}

bool OperationQueue::canStartOperation() const
{
    return !waiting_.empty() && running_ < static_cast<std::size_t>(maxConcurrent_);
}

void OperationQueue::work()
{
    std::unique_lock lock(mutex_);
    for (;;) {
        // While stopping, a worker leaves only once the queue is empty; one held back by the limit
        // keeps waiting for its turn.
        changed_.wait(lock, [this] { return canStartOperation() || (stopping_ && waiting_.empty()); });
        if (!canStartOperation()) {
            --idleWorkers_;
            return;
        }
        Task operation = std::move(waiting_.front());
        waiting_.pop_front();
        --idleWorkers_;
        // Taken from the queue and counted as running under the same lock, so a waiter never sees
        // the queue finished in between.
        ++running_;
        // The operation runs unlocked, so other workers proceed and it can add operations itself.
        lock.unlock();
        operation();
        operation = nullptr;  // captured state is released before the operation counts as finished
        lock.lock();
        --running_;
        ++idleWorkers_;
        changed_.notify_all();
    }
}

}  // namespace oskit
