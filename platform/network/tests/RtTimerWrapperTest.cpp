/*
 * Checks how a timer wrapper binds to a thread and counts its firings. The tests schedule on the
 * main thread, whose loop is not running here, so they advance the virtual clock and call FireDue
 * to check its timer queue by hand. The first successful Schedule binds the wrapper to the calling
 * thread, and other threads are then refused. The last tests cover what still works once the bound
 * thread has been stopped.
 */
#include "platform/network/RescheduleTimerThreadChanged.h"
#include "platform/network/RtThread.h"
#include "platform/network/RtThreadManager.h"
#include "platform/network/RtTimerQueueBase.h"
#include "platform/network/RtTimerWrapper.h"
#include "platform/network/ThreadSwitch.h"

#include "VirtualClock.h"

#include <gtest/gtest.h>

#include <thread>

namespace {

class RtTimerWrapperTest : public ::testing::Test {
protected:
    void SetUp() override { m_pMain = CRtThreadManager::Instance()->GetMainThread(); }
    // Returns the number of timers fired. The cast is unchecked and relies on the main thread's
    // queue deriving from CRtTimerQueueBase.
    int FireDue() { return static_cast<CRtTimerQueueBase*>(m_pMain->GetTimerQueue())->CheckExpire(); }

    VirtualClock m_Clock;
    CRtThread* m_pMain = nullptr;
};

// On its third firing it notes whether the timer still counts as scheduled, then schedules it
// again from inside the callback.
class RescheduleOnThird : public CRtTimerWrapperSink {
public:
    void OnTimer(CRtTimerWrapper* aId) override
    {
        ++m_nFired;
        if (m_nFired == 3) {
            m_bScheduledWhenLast = aId->IsScheduled();
            m_Reschedule = aId->Schedule(this, CRtTimeValue(1), 1);
        }
    }
    int m_nFired = 0;
    // This and m_Reschedule start at the opposite of what the test expects, so a third firing that
    // never came cannot pass unnoticed.
    bool m_bScheduledWhenLast = true;
    RtResult m_Reschedule = -1;
};

// Gives Function::Bind a method to call, so that Cancel can be run on another thread.
class Canceller {
public:
    RtResult Cancel(CRtTimerWrapper* aTimer) { return aTimer->Cancel(); }
};

}  // namespace

TEST_F(RtTimerWrapperTest, CountedTimerFiresItsCountAndMayBeRescheduledFromTheLastFiring)
{
    RescheduleOnThird sink;
    CRtTimerWrapper timer;
    ASSERT_EQ(timer.Schedule(&sink, CRtTimeValue(1), 3), RT_OK);
    EXPECT_TRUE(timer.IsScheduled());
    for (int i = 0; i < 3; ++i) {
        m_Clock.Advance(CRtTimeValue(1));
        FireDue();
    }
    EXPECT_EQ(sink.m_nFired, 3);
    // The last firing already finds the timer unscheduled, so the Schedule made inside it starts a
    // fresh single shot, the fourth firing below.
    EXPECT_FALSE(sink.m_bScheduledWhenLast);
    EXPECT_EQ(sink.m_Reschedule, RT_OK);
    EXPECT_TRUE(timer.IsScheduled());
    m_Clock.Advance(CRtTimeValue(1));
    FireDue();
    EXPECT_EQ(sink.m_nFired, 4);
    EXPECT_FALSE(timer.IsScheduled());
}

TEST_F(RtTimerWrapperTest, CancelFromAForeignThreadIsRefusedAndTheTimerKeepsRunning)
{
    RescheduleOnThird sink;
    CRtTimerWrapper timer;
    // A count of 0 keeps the timer repeating, so it cannot run out by itself before the checks
    // below.
    ASSERT_EQ(timer.Schedule(&sink, CRtTimeValue(1), 0), RT_OK);
    Canceller canceller;
    CRtThread* network = CRtThreadManager::Instance()->GetDefaultNetworkThread();
    EXPECT_EQ(CThreadSwitch::SwitchToThreadSyn(Function::Bind(&canceller, &Canceller::Cancel, &timer),
                                               network->GetThreadId()),
              RT_ERROR_THREAD_NOT_MATCH);
    EXPECT_EQ(timer.UnbindThread(), RT_OK);  // on the bound thread: cancels and unbinds
    EXPECT_FALSE(timer.IsScheduled());
    m_Clock.Advance(CRtTimeValue(1));
    EXPECT_EQ(FireDue(), 0);
}

TEST_F(RtTimerWrapperTest, ScheduleOnAThreadWithoutTimerQueueStaysUnbound)
{
    RescheduleOnThird sink;
    CRtTimerWrapper timer;
    std::thread foreign([&] {
        EXPECT_EQ(timer.Schedule(&sink, CRtTimeValue(1), 1), RT_ERROR_NULL_POINTER);
        // The same error a second time shows that the first failure left no binding behind.
        EXPECT_EQ(timer.Schedule(&sink, CRtTimeValue(1), 1), RT_ERROR_NULL_POINTER);
    });
    foreign.join();
    EXPECT_FALSE(timer.IsScheduled());
    // Still unbound: the main thread can take it.
    EXPECT_EQ(timer.Schedule(&sink, CRtTimeValue(1), 1), RT_OK);
    EXPECT_EQ(timer.Cancel(), RT_OK);
}

TEST_F(RtTimerWrapperTest, ScheduleFromAnotherThreadThanTheBoundOneIsRefused)
{
    RescheduleOnThird sink;
    CRtTimerWrapper timer;
    ASSERT_EQ(timer.Schedule(&sink, CRtTimeValue(1), 1), RT_OK);
    // The refused call must not touch the existing entry: the timer still fires at 1 second, not
    // at 2.
    std::thread foreign([&] { EXPECT_EQ(timer.Schedule(&sink, CRtTimeValue(2), 1), RT_ERROR_FAILURE); });
    foreign.join();
    m_Clock.Advance(CRtTimeValue(1));
    EXPECT_EQ(FireDue(), 1);
}

TEST_F(RtTimerWrapperTest, TimerOfAStoppingThreadIsStillCancelledOnThatThread)
{
    RescheduleOnThird sink;
    {
        // The inner scope destroys the wrapper before the queue is checked, so an entry left
        // behind would point at a dead object.
        CRtTimerWrapper timer;
        ASSERT_EQ(timer.Schedule(&sink, CRtTimeValue(1), 0), RT_OK);
        m_pMain->Stop();  // the main loop would go on firing timers until its stop event runs
        EXPECT_EQ(timer.Cancel(), RT_OK);
    }
    m_Clock.Advance(CRtTimeValue(1));
    EXPECT_EQ(FireDue(), 0);  // no entry left pointing at the destroyed wrapper
    EXPECT_EQ(sink.m_nFired, 0);
}

TEST_F(RtTimerWrapperTest, RescheduleEventSchedulesOnTheThreadThatFiresIt)
{
    RescheduleOnThird sink;
    CRtTimerWrapper timer;
    // The events are fired by calling OnEventFire directly, which makes the main thread the one
    // the timer binds to.
    CRescheduleTimerThreadChanged withoutTimer(nullptr, &sink, CRtTimeValue(1), 1);
    EXPECT_EQ(withoutTimer.OnEventFire(), RT_ERROR_INVALID_ARG);
    CRescheduleTimerThreadChanged reschedule(&timer, &sink, CRtTimeValue(2), 1);
    EXPECT_EQ(reschedule.OnEventFire(), RT_OK);
    EXPECT_TRUE(timer.IsScheduled());
    m_Clock.Advance(CRtTimeValue(2));
    EXPECT_EQ(FireDue(), 1);
    EXPECT_EQ(sink.m_nFired, 1);
}

TEST_F(RtTimerWrapperTest, ATimerLetGoFromAnotherThreadOnceItsThreadStoppedNeedsNoCancelLater)
{
    RescheduleOnThird sink;
    CRtTimerWrapper timer;
    ASSERT_EQ(timer.Schedule(&sink, CRtTimeValue(1), 0), RT_OK);
    m_pMain->Stop();
    // As at the end of a process: what owns the timer goes after its thread, on another thread.
    std::thread owner([&] {
        EXPECT_EQ(timer.UnbindThread(), RT_OK);
        EXPECT_FALSE(timer.IsScheduled());
        // With the binding gone there is nothing to cancel, so this succeeds on a thread that
        // would be refused for a timer bound to another running one.
        EXPECT_EQ(timer.Cancel(), RT_OK);
    });
    // The timer and the sink are captured by reference, so the thread has to end before they leave
    // scope.
    owner.join();
}
