/*
 * Checks the queues that run work on other threads: a limited number at once, strictly one at a
 * time, or simply off the caller's thread. Semaphores hold operations at known points instead of
 * sleeping: one tells the test that an operation has started, another keeps it there until the
 * test lets it go. The counts checked in between therefore do not depend on timing.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <vector>

#include "oskit/foundation/GlobalQueue.h"
#include "oskit/foundation/OperationQueue.h"
#include "oskit/foundation/Semaphore.h"
#include "oskit/foundation/SerialQueue.h"

using namespace oskit;

namespace {

TEST(OperationQueueTest, NeverRunsMoreThanTheMaximumAtOnce)
{
    OperationQueue uploads("uploads", 3);
    Semaphore started;
    Semaphore gate;
    std::atomic<int> running{0};
    std::atomic<int> peak{0};
    constexpr int operations = 9;
    for (int i = 0; i < operations; ++i) {
        uploads.addOperation([&] {
            int now = ++running;
            int seen = peak;
            // Raises the peak to this count unless another thread has set a higher one. A failed
            // exchange reloads the seen value, so the loop compares again with the latest peak.
            while (now > seen && !peak.compare_exchange_weak(seen, now)) {
            }
            started.signal();
            gate.wait();
            --running;
        });
    }
    for (int i = 0; i < 3; ++i) {
        started.wait();  // the first three start at once
    }
    EXPECT_EQ(running, 3);
    // Six times one operation is let go and the start of the next is awaited, which keeps three
    // held at the gate. The loop after it releases those last three; without it the final wait
    // would hang.
    for (int i = 3; i < operations; ++i) {
        gate.signal();   // each finished one lets the next start
        started.wait();
    }
    for (int i = 0; i < 3; ++i) {
        gate.signal();
    }
    uploads.waitUntilAllOperationsAreFinished();
    EXPECT_EQ(peak, 3);
    EXPECT_EQ(uploads.operationCount(), 0u);
}

TEST(OperationQueueTest, CancelDropsWaitingOperationsOnly)
{
    OperationQueue queue("one at a time", 1);
    Semaphore started;
    Semaphore gate;
    std::vector<int> ran;
    std::mutex ranMutex;
    queue.addOperation([&] {
        started.signal();
        gate.wait();
        std::lock_guard lock(ranMutex);
        ran.push_back(0);
    });
    // The first operation must be running before the others are added, or the cancel could drop it
    // as well.
    started.wait();
    for (int i = 1; i <= 3; ++i) {
        queue.addOperation([&, i] {
            std::lock_guard lock(ranMutex);
            ran.push_back(i);
        });
    }
    // One running and three waiting make 4; the cancel reports just the three it dropped.
    EXPECT_EQ(queue.operationCount(), 4u);
    EXPECT_EQ(queue.cancelAllOperations(), 3u);
    // Added after the cancel, so it still runs: cancelling empties the queue but does not close
    // it.
    queue.addOperation([&] {
        std::lock_guard lock(ranMutex);
        ran.push_back(9);
    });
    gate.signal();
    queue.waitUntilAllOperationsAreFinished();
    EXPECT_EQ(ran, (std::vector<int>{0, 9}));
}

TEST(OperationQueueTest, RaisingTheMaximumStartsWaitingOperations)
{
    OperationQueue queue("grows", 1);
    Semaphore firstStarted;
    Semaphore secondStarted;
    Semaphore gate;
    queue.addOperation([&] {
        firstStarted.signal();
        gate.wait();
    });
    firstStarted.wait();
    queue.addOperation([&] { secondStarted.signal(); });
    // The first operation is still held at the gate, so the second can start only through the new
    // limit.
    queue.setMaxConcurrentOperationCount(2);
    secondStarted.wait();  // would hang if the second waited for the first
    gate.signal();
    queue.waitUntilAllOperationsAreFinished();
}

TEST(OperationQueueTest, BoundedWaitAnswersWhetherEveryOperationFinishedAndNeverWaitsOnItself)
{
    OperationQueue queue("bounded", 2);
    Semaphore started;
    Semaphore gate;
    // Starts as true so that false can only come from the call inside the operation.
    std::atomic<bool> answeredOnWorker{true};
    queue.addOperation([&] {
        // Waiting here would include the operation that asks, which cannot end while it waits. The
        // answer must be false at once, not after the hour.
        answeredOnWorker = queue.waitUntilAllOperationsAreFinished(std::chrono::hours(1));
        started.signal();
        gate.wait();
    });
    started.wait();
    EXPECT_FALSE(answeredOnWorker);
    // The operation is still at the gate, so this wait runs out and reports false.
    EXPECT_FALSE(queue.waitUntilAllOperationsAreFinished(std::chrono::milliseconds(10)));
    gate.signal();
    EXPECT_TRUE(queue.waitUntilAllOperationsAreFinished(std::chrono::hours(1)));
    EXPECT_EQ(queue.operationCount(), 0u);
}

TEST(SerialQueueTest, RunsTasksInOrderOneAtATimeAndSyncWaits)
{
    SerialQueue queue("serial");
    // The list is filled without a lock, which works only because the tasks do not overlap and the
    // sync below comes after them.
    std::vector<int> order;
    std::atomic<int> inside{0};
    bool overlapped = false;
    for (int i = 0; i < 100; ++i) {
        queue.async([&, i] {
            overlapped = overlapped || ++inside > 1;
            order.push_back(i);
            --inside;
        });
    }
    bool nestedRan = false;
    // Returns only after the 100 tasks queued before it have run, so the results can be read from
    // this thread.
    queue.sync([&] {
        EXPECT_TRUE(queue.isCurrent());
        queue.sync([&] { nestedRan = true; });  // on its own thread: runs at once
    });
    EXPECT_TRUE(nestedRan);
    EXPECT_FALSE(overlapped);
    ASSERT_EQ(order.size(), 100u);
    EXPECT_TRUE(std::is_sorted(order.begin(), order.end()));
    EXPECT_FALSE(queue.isCurrent());
}

TEST(GlobalQueueTest, RunsWorkOffTheCallingThread)
{
    Semaphore done;
    std::thread::id ranOn;
    GlobalQueue::async([&] {
        ranOn = std::this_thread::get_id();
        done.signal();
    });
    // The id is written before the signal, so it is ready to read once this wait returns.
    done.wait();
    EXPECT_NE(ranOn, std::this_thread::get_id());
}

}  // namespace
