/*
 * Drives the timer queue by hand, without a thread or a loop. A test schedules handlers, advances
 * the virtual clock and calls CheckExpire, which fires what is due and returns how many handlers
 * it fired. The handlers write their names into a shared log, so the order can be checked as well
 * as the number. The last argument of ScheduleTimer is the number of firings, with 0 for a timer
 * that repeats until cancelled.
 */
#include "platform/network/RtTimerQueueOrderedList.h"

#include "VirtualClock.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

// Records each firing before it runs m_OnFire, so a callback that changes the queue finds the log
// already up to date.
class Handler : public IRtTimerHandler {
public:
    Handler(std::vector<std::string>& aLog, std::string aName) : m_Log(aLog), m_strName(std::move(aName)) {}
    void OnTimeout(const CRtTimeValue& aCurTime, void* aToken) override
    {
        m_Log.push_back(m_strName);
        m_tvLast = aCurTime;
        m_pToken = aToken;
        if (m_OnFire)
            m_OnFire();
    }
    std::vector<std::string>& m_Log;
    std::string m_strName;
    CRtTimeValue m_tvLast;
    void* m_pToken = nullptr;
    std::function<void()> m_OnFire;
};

// The clock is declared before the queue, so it is in place when the queue is built and outlasts
// it.
class RtTimerQueueTest : public ::testing::Test {
protected:
    VirtualClock m_Clock;
    CRtTimerQueueOrderedList m_Queue;
    std::vector<std::string> m_Log;
};

const CRtTimeValue kSecond(1);

}  // namespace

TEST_F(RtTimerQueueTest, ZeroIntervalFiresOnceAtTheNextCheck)
{
    Handler h(m_Log, "h");
    int token = 0;
    ASSERT_EQ(m_Queue.ScheduleTimer(&h, &token, CRtTimeValue::s_tvZero, 1), RT_OK);
    EXPECT_EQ(m_Queue.CheckExpire(), 1);
    EXPECT_EQ(h.m_pToken, &token);
    EXPECT_EQ(m_Queue.CheckExpire(), 0);
    // A zero interval is accepted for a single firing only; a count of 2 is refused.
    EXPECT_EQ(m_Queue.ScheduleTimer(&h, nullptr, CRtTimeValue::s_tvZero, 2), RT_ERROR_INVALID_ARG);
    EXPECT_EQ(m_Queue.ScheduleTimer(nullptr, nullptr, kSecond, 1), RT_ERROR_INVALID_ARG);
}

TEST_F(RtTimerQueueTest, ReschedulingReplacesTheEntry)
{
    Handler h(m_Log, "h");
    ASSERT_EQ(m_Queue.ScheduleTimer(&h, nullptr, kSecond, 1), RT_OK);
    // RT_ERROR_FOUND says that an entry was replaced, not that the call failed. The deadline moves
    // from 1 to 3 seconds, so the check at 2 seconds fires nothing.
    EXPECT_EQ(m_Queue.ScheduleTimer(&h, nullptr, CRtTimeValue(3), 1), RT_ERROR_FOUND);
    m_Clock.Advance(CRtTimeValue(2));
    EXPECT_EQ(m_Queue.CheckExpire(), 0);
    m_Clock.Advance(kSecond);
    EXPECT_EQ(m_Queue.CheckExpire(), 1);
    EXPECT_EQ(m_Queue.CancelTimer(&h), RT_ERROR_NOT_FOUND);
}

TEST_F(RtTimerQueueTest, EqualDeadlinesFireLatestScheduledFirst)
{
    Handler a(m_Log, "a"), b(m_Log, "b"), c(m_Log, "c");
    m_Queue.ScheduleTimer(&a, nullptr, kSecond, 1);
    m_Queue.ScheduleTimer(&b, nullptr, kSecond, 1);
    // Scheduled last but due first, at 0.5 seconds. The other two tie at 1 second, where the later
    // one, b, goes before a.
    m_Queue.ScheduleTimer(&c, nullptr, CRtTimeValue(int64_t(0), int64_t(500000)), 1);
    m_Clock.Advance(kSecond);
    EXPECT_EQ(m_Queue.CheckExpire(), 3);
    EXPECT_EQ(m_Log, (std::vector<std::string>{"c", "b", "a"}));
}

TEST_F(RtTimerQueueTest, RepeatingTimerSkipsMissedPeriods)
{
    Handler h(m_Log, "h");
    ASSERT_EQ(m_Queue.ScheduleTimer(&h, nullptr, kSecond, 0), RT_OK);
    // At 5.3 seconds the periods due at 1 to 5 seconds give a single firing. The next deadline
    // stays on the original grid at 6 seconds, so 0.7 seconds remain.
    m_Clock.Advance(CRtTimeValue(int64_t(5), int64_t(300000)));
    CRtTimeValue remain;
    EXPECT_EQ(m_Queue.CheckExpire(&remain), 1);
    EXPECT_EQ(remain, CRtTimeValue(int64_t(0), int64_t(700000)));
    m_Clock.Advance(CRtTimeValue(int64_t(0), int64_t(700000)));
    EXPECT_EQ(m_Queue.CheckExpire(&remain), 1);
    EXPECT_EQ(remain, kSecond);
}

TEST_F(RtTimerQueueTest, CountedTimerStopsAfterItsCount)
{
    Handler h(m_Log, "h");
    m_Queue.ScheduleTimer(&h, nullptr, kSecond, 2);
    // Four periods pass for a count of 2, so the last two checks find nothing to fire.
    for (int i = 0; i < 4; ++i) {
        m_Clock.Advance(kSecond);
        m_Queue.CheckExpire();
    }
    EXPECT_EQ(m_Log.size(), 2u);
    CRtTimeValue remain;
    m_Queue.CheckExpire(&remain);
    // With no entry left, the remaining time is reported as the largest value.
    EXPECT_EQ(remain, CRtTimeValue::s_tvMax);
}

TEST_F(RtTimerQueueTest, HandlersMayChangeTheQueueFromTheirCallback)
{
    Handler self(m_Log, "self"), other(m_Log, "other"), added(m_Log, "added");
    // All three changes happen while CheckExpire is still working through the queue, including the
    // rescheduling of the very timer that is firing.
    self.m_OnFire = [&] {
        m_Queue.CancelTimer(&other);
        m_Queue.ScheduleTimer(&added, nullptr, CRtTimeValue::s_tvZero, 1);
        m_Queue.ScheduleTimer(&self, nullptr, kSecond, 1);
    };
    m_Queue.ScheduleTimer(&self, nullptr, kSecond, 1);
    m_Queue.ScheduleTimer(&other, nullptr, CRtTimeValue(2), 1);
    m_Clock.Advance(kSecond);
    // The entry added by the callback is due at the check time and fires in the same call.
    EXPECT_EQ(m_Queue.CheckExpire(), 2);
    m_Clock.Advance(CRtTimeValue(2));
    // The clock stands at 3 seconds: self, rescheduled for 2 seconds, fires and adds its follow-up
    // again, which makes two. The cancelled timer would also have been due by now.
    EXPECT_EQ(m_Queue.CheckExpire(), 2);
    EXPECT_EQ(m_Log, (std::vector<std::string>{"self", "added", "self", "added"}));
}

TEST_F(RtTimerQueueTest, TimersFollowTheTimerClockNotTheWallClock)
{
    Handler h(m_Log, "h");
    m_Queue.ScheduleTimer(&h, nullptr, CRtTimeValue(3600), 1);
    EXPECT_EQ(m_Queue.CheckExpire(), 0);
    m_Clock.Advance(CRtTimeValue(3600));
    EXPECT_EQ(m_Queue.CheckExpire(), 1);
}
