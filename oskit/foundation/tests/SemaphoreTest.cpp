/*
 * Checks Semaphore's counting and its timed waits. Most timed waits run in a second thread against
 * a virtual clock: the test waits until that thread has subscribed to the clock, then moves time
 * or signals, and joins before reading the final outcome. One short wait uses the real clock.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "VirtualClockFixture.h"
#include "oskit/foundation/Semaphore.h"

using namespace oskit;

namespace {

class SemaphoreTest : public VirtualClockFixture {
protected:
    // Bounded: the waiter registers with the clock as soon as its wait begins.
    void awaitWaiters(std::size_t count)
    {
        while (clock->subscriberCount() < count) {
            std::this_thread::yield();
        }
    }
};

TEST_F(SemaphoreTest, TimedWaitEndsOnlyWhenVirtualTimePassesItsDeadline)
{
    Semaphore reply;
    // -1 means the wait hasn't returned, 0 that it timed out and 1 that it got a signal.
    std::atomic<int> outcome{-1};
    std::thread waiter([&] { outcome = reply.waitFor(30000) ? 1 : 0; });
    // Moving the clock before the wait begins would leave the deadline at a later time than the
    // test counts on.
    awaitWaiters(1);
    clock->advanceMillis(29999);
    EXPECT_EQ(outcome, -1);
    clock->advanceMillis(1);
    waiter.join();
    EXPECT_EQ(outcome, 0);
}

TEST_F(SemaphoreTest, SignalReleasesTimedWaiterBeforeItsDeadline)
{
    Semaphore reply;
    std::atomic<int> outcome{-1};
    std::thread waiter([&] { outcome = reply.waitFor(30000) ? 1 : 0; });
    awaitWaiters(1);
    clock->advanceMillis(10000);
    reply.signal();
    waiter.join();
    EXPECT_EQ(outcome, 1);
    // A released waiter must leave no subscription behind on the clock.
    EXPECT_EQ(clock->subscriberCount(), 0u);
}

TEST_F(SemaphoreTest, CountsSignalsAndEachWaitTakesOne)
{
    // One initial permit and one signal make two; the two waits take them, so the third finds
    // none.
    Semaphore permits(1);
    permits.signal();
    EXPECT_TRUE(permits.waitFor(0));
    permits.wait();
    EXPECT_FALSE(permits.waitFor(0));
}

TEST(SemaphoreSystemClockTest, ShortRealTimeOutExpires)
{
    Semaphore never;
    EXPECT_FALSE(never.waitFor(5));
}

}  // namespace
