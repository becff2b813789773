/*
 * Checks how long a signal lasts: an auto-reset event gives it to a single wait, a manual-reset
 * event lets later waits through as well, and a condition variable without a signal times out.
 * Waits with kNoWait serve as polls of the state.
 */
#include "platform/network/RtEventThread.h"

#include "VirtualClock.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace {
const CRtTimeValue kNoWait;
}

TEST(RtEventThreadTest, AutoResetSignalWithoutWaiterIsConsumedByOneWait)
{
    CRtEventThread event(false, false);
    EXPECT_EQ(event.Wait(&kNoWait), RT_ERROR_TIMEOUT);
    ASSERT_EQ(event.Signal(), RT_OK);
    EXPECT_EQ(event.Wait(), RT_OK);
    // The wait before took the signal and reset the event, so this one finds nothing.
    EXPECT_EQ(event.Wait(&kNoWait), RT_ERROR_TIMEOUT);
}

TEST(RtEventThreadTest, ManualResetStaysSignalled)
{
    CRtEventThread event(true, false);
    EXPECT_EQ(event.Wait(&kNoWait), RT_ERROR_TIMEOUT);
    event.Signal();
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(event.Wait(&kNoWait), RT_OK);
    CRtEventThread initially(true, true);
    EXPECT_EQ(initially.Wait(&kNoWait), RT_OK);
}

TEST(RtEventThreadTest, EachAutoResetSignalReleasesOneWaiter)
{
    CRtEventThread event(false, false);
    std::atomic<int> woken{0};
    std::thread a([&] {
        EXPECT_EQ(event.Wait(), RT_OK);
        ++woken;
    });
    std::thread b([&] {
        EXPECT_EQ(event.Wait(), RT_OK);
        ++woken;
    });
    event.Signal();
    ASSERT_TRUE(WaitUntil([&] { return woken.load() >= 1; }));
    // Sent only after one thread has woken: two signals in a row could merge into one and leave
    // the other thread waiting.
    event.Signal();
    ASSERT_TRUE(WaitUntil([&] { return woken.load() == 2; }));
    a.join();
    b.join();
    // Both signals went to waiters: none is left over for a later wait.
    EXPECT_EQ(event.Wait(&kNoWait), RT_ERROR_TIMEOUT);
}

TEST(RtConditionVariableThreadTest, TimedWaitWithoutSignalTimesOut)
{
    CRtMutexThread mutex;
    CRtConditionVariableThread condition(mutex);
    // A condition variable is waited on with its mutex held, so the guard comes before the wait.
    CRtMutexGuardT<CRtMutexThread> guard(mutex);
    const CRtTimeValue shortWait(int64_t(0), int64_t(1000));
    EXPECT_EQ(condition.Wait(&shortWait), RT_ERROR_TIMEOUT);
    EXPECT_EQ(condition.Signal(), RT_OK);
    EXPECT_EQ(condition.Broadcast(), RT_OK);
}
