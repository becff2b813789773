/*
 * Checks the main queue and its timers on a virtual clock, so that seconds pass at once and due
 * times are exact. Work is posted first and then driven by advancing the clock or running until
 * idle; nothing runs by itself in between. Most tests log what ran and when, and compare the whole
 * list, which checks order and time together.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "VirtualClockFixture.h"
#include "oskit/foundation/MainQueue.h"
#include "oskit/foundation/Timer.h"

using namespace oskit;
using namespace std::chrono_literals;

namespace {

class MainQueueTest : public VirtualClockFixture {
protected:
    // The time is read when the task runs, not when it is made, so "a@100" means that "a" ran at
    // 100 ms.
    MainQueue::Task record(std::string what)
    {
        return [this, what] { events.push_back(what + "@" + std::to_string(nowMillis())); };
    }
    std::vector<std::string> events;
};

TEST_F(MainQueueTest, DelayedCallsAndTimersRunAtTheirVirtualTimesInOrder)
{
    MainQueue::asyncAfter(300, record("c"));
    MainQueue::asyncAfter(100, record("a"));
    MainQueue::asyncAfter(200, record("b"));
    MainQueue::asyncAfter(100, record("a2"));  // same due time: after "a", scheduled earlier
    // The timer must be held in a variable, because destroying it cancels it.
    auto beat = Timer::scheduled(150, true, record("tick"));

    MainQueue::advanceBy(99);
    EXPECT_TRUE(events.empty());
    // 99 + 351 reaches 450 exactly, and work due at the very end of the step still runs. At 300
    // both "c" and the second tick are due; "c" was scheduled before the timer and goes first.
    MainQueue::advanceBy(351);
    EXPECT_EQ(events, (std::vector<std::string>{"a@100", "a2@100", "tick@150", "b@200", "c@300", "tick@300",
                                                "tick@450"}));
    EXPECT_EQ(nowMillis(), 450);
}

TEST_F(MainQueueTest, FifteenSecondTimeOutFiresOnlyWhenItsTimeHasCome)
{
    bool timedOut = false;
    MainQueue::asyncAfter(15000, [&] { timedOut = true; });
    MainQueue::advanceBy(14999);
    EXPECT_FALSE(timedOut);
    MainQueue::advanceBy(1);
    EXPECT_TRUE(timedOut);
}

TEST_F(MainQueueTest, CancelledDelayedCallNeverRuns)
{
    DelayedCall kept = MainQueue::asyncAfter(10, record("kept"));
    DelayedCall dropped = MainQueue::asyncAfter(10, record("dropped"));
    EXPECT_TRUE(dropped.isPending());
    EXPECT_TRUE(dropped.cancel());
    // Only the first cancel reports true. A call already cancelled, one that has run and an empty
    // handle have nothing left to stop and report false.
    EXPECT_FALSE(dropped.cancel());
    MainQueue::advanceBy(20);
    EXPECT_EQ(events, std::vector<std::string>{"kept@10"});
    EXPECT_FALSE(kept.isPending());
    EXPECT_FALSE(kept.cancel());
    EXPECT_FALSE(DelayedCall().cancel());
}

TEST_F(MainQueueTest, KeyedPerformReplacesTheCallWaitingUnderTheSameKey)
{
    int owner = 0;
    int other = 0;
    // The target's address and the name together form the key. The two ints serve only as distinct
    // addresses.
    MainQueue::performAfter(&owner, "reconnect", 1000, record("first"));
    MainQueue::advanceBy(400);
    // Replacing restarts the delay from now: "first", due at 1000, is dropped and "second" is due
    // at 400 + 1000 = 1400. The other name and the other target are separate keys, so both of
    // those run at 500.
    MainQueue::performAfter(&owner, "reconnect", 1000, record("second"));
    MainQueue::performAfter(&owner, "refresh", 100, record("refresh"));
    MainQueue::performAfter(&other, "reconnect", 100, record("other"));
    EXPECT_TRUE(MainQueue::hasPerform(&owner, "reconnect"));

    MainQueue::advanceBy(2000);
    EXPECT_EQ(events, (std::vector<std::string>{"refresh@500", "other@500", "second@1400"}));
    EXPECT_FALSE(MainQueue::hasPerform(&owner, "reconnect"));
    EXPECT_FALSE(MainQueue::cancelPerform(&owner, "reconnect"));
}

TEST_F(MainQueueTest, CancellingPerformsByKeyOrByTarget)
{
    int owner = 0;
    int other = 0;
    MainQueue::performAfter(&owner, "a", 10, record("a"));
    MainQueue::performAfter(&owner, "b", 10, record("b"));
    MainQueue::performAfter(&owner, "c", 10, record("c"));
    MainQueue::performAfter(&other, "a", 10, record("other"));
    EXPECT_TRUE(MainQueue::cancelPerform(&owner, "a"));
    // Takes "b" and "c" together. The other target's call under the name "a" must survive this and
    // the cancel before it.
    MainQueue::cancelAllPerforms(&owner);
    MainQueue::advanceBy(10);
    EXPECT_EQ(events, std::vector<std::string>{"other@10"});
}

TEST_F(MainQueueTest, WorkPostedByWorkRunsAfterWhatWasAlreadyQueued)
{
    // "second" is already queued when "outer" runs, so "inner" lands behind it. The zero delay is
    // due without moving the clock, so one run covers all four tasks, and the next run finds none.
    MainQueue::async([this] {
        events.push_back("outer");
        MainQueue::async([this] {
            events.push_back("inner");
            MainQueue::asyncAfter(0, record("inner-delayed"));
        });
    });
    MainQueue::async(record("second"));
    EXPECT_EQ(MainQueue::runUntilIdle(), 4u);
    EXPECT_EQ(events, (std::vector<std::string>{"outer", "second@0", "inner", "inner-delayed@0"}));
    EXPECT_EQ(MainQueue::runUntilIdle(), 0u);
}

TEST_F(MainQueueTest, ThrowingTaskReachesTheLoopRunnerAndLeavesTheRestQueued)
{
    MainQueue::async(record("before"));
    MainQueue::async([] { throw std::runtime_error("bad task"); });
    MainQueue::async(record("after"));
    // The exception leaves the loop, and "after" stays queued. The throwing task itself must be
    // gone by then, or the next run would throw again instead of reaching "after".
    EXPECT_THROW(MainQueue::runUntilIdle(), std::runtime_error);
    EXPECT_EQ(events, std::vector<std::string>{"before@0"});
    MainQueue::runUntilIdle();
    EXPECT_EQ(events, (std::vector<std::string>{"before@0", "after@0"}));
}

TEST_F(MainQueueTest, PostsFromManyThreadsRunOnTheMainThreadInEachThreadsOrder)
{
    constexpr int threads = 4;
    constexpr int postsEach = 200;
    // The lists and the counter need no lock, since the posted tasks that change them run on the
    // main thread alone.
    std::vector<std::vector<int>> seen(threads);
    std::atomic<bool> allOnMain{true};
    int ran = 0;
    std::vector<std::thread> posters;
    for (int t = 0; t < threads; ++t) {
        posters.emplace_back([&, t] {
            EXPECT_FALSE(MainQueue::isMainThread());
            for (int i = 0; i < postsEach; ++i) {
                // The thread and post numbers are captured by value, because the task may run
                // after the loop has moved on.
                MainQueue::async([&, t, i] {
                    allOnMain = allOnMain && MainQueue::isMainThread();
                    seen[t].push_back(i);
                    ++ran;
                });
            }
        });
    }
    // Runs the loop here until 4 * 200 = 800 tasks are done. The 30 seconds keep a lost post from
    // hanging the test.
    ASSERT_TRUE(MainQueue::runLoop().runUntil([&] { return ran == threads * postsEach; }, 30s));
    for (std::thread& poster : posters) {
        poster.join();
    }
    EXPECT_TRUE(allOnMain);
    for (const auto& order : seen) {
        ASSERT_EQ(order.size(), static_cast<std::size_t>(postsEach));
        EXPECT_TRUE(std::is_sorted(order.begin(), order.end()));
    }
}

TEST_F(MainQueueTest, RepeatingTimerKeepsItsBeatUntilInvalidated)
{
    // Declared before the timer is made, so that the callback can reach the timer and stop it from
    // inside.
    std::unique_ptr<Timer> scan;
    std::vector<std::int64_t> firedAt;
    scan = Timer::scheduled(2000, true, [&] {
        firedAt.push_back(nowMillis());
        if (firedAt.size() == 3) {
            scan->invalidate();
        }
    });
    EXPECT_TRUE(scan->isValid());
    // 20000 ms has room for ten beats; stopping during the third leaves exactly three.
    MainQueue::advanceBy(20000);
    EXPECT_EQ(firedAt, (std::vector<std::int64_t>{2000, 4000, 6000}));
    EXPECT_FALSE(scan->isValid());
}

TEST_F(MainQueueTest, DestroyingTimerCancelsIt)
{
    bool fired = false;
    auto once = Timer::scheduled(100, false, [&] { fired = true; });
    auto other = Timer::scheduled(100, false, [] {});
    once.reset();
    MainQueue::advanceBy(100);
    EXPECT_FALSE(fired);
    EXPECT_FALSE(other->isValid());  // a one-shot timer is done once it has fired
}

TEST_F(MainQueueTest, DelayedCallScheduledFromAnotherThreadCountsFromThatMoment)
{
    MainQueue::advanceBy(1000);
    // Joining before the clock moves makes sure that the call is scheduled at 1000, so it is due
    // at 1500 and not at 500.
    std::thread([this] { MainQueue::asyncAfter(500, record("late")); }).join();
    MainQueue::advanceBy(499);
    EXPECT_TRUE(events.empty());
    MainQueue::advanceBy(1);
    EXPECT_EQ(events, std::vector<std::string>{"late@1500"});
}

}  // namespace
