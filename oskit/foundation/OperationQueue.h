#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace oskit {

// Runs operations on worker threads of its own, at most maxConcurrentOperationCount at once,
// starting them in the order they were added. Threads are started as the work needs them.
class OperationQueue {
public:
    using Task = std::function<void()>;

    static int defaultMaxConcurrentOperationCount();  // the number of cores, at least 2

    explicit OperationQueue(std::string name = "", int maxConcurrentOperationCount = defaultMaxConcurrentOperationCount());
    ~OperationQueue();  // lets waiting and running operations finish, then joins the threads
    OperationQueue(const OperationQueue&) = delete;
    OperationQueue& operator=(const OperationQueue&) = delete;

    const std::string& name() const { return name_; }
    void addOperation(Task operation);
    void setMaxConcurrentOperationCount(int count);  // at least 1
    int maxConcurrentOperationCount() const;
    std::size_t operationCount() const;  // waiting and running
    std::size_t cancelAllOperations();   // drops the waiting ones; running ones finish. Answers how many were dropped.
    void waitUntilAllOperationsAreFinished();
    // Waits at most the bound, in real time, and answers whether every operation finished. On one
    // of the queue's own threads it answers false at once: that thread would wait for itself.
    bool waitUntilAllOperationsAreFinished(std::chrono::milliseconds bound);
    bool isWorkerThread() const;         // true on one of this queue's threads

private:
    void work();
    void startWorkersIfNeeded();       // with mutex_ held
    bool canStartOperation() const;  // with mutex_ held
    bool isWorkerThreadLocked() const;  // with mutex_ held

    const std::string name_;
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<Task> waiting_;
    std::vector<std::thread> workers_;
    std::size_t idleWorkers_ = 0;
    std::size_t running_ = 0;
    int maxConcurrent_;
    bool stopping_ = false;
};

}  // namespace oskit
