/*
 * Exercises the mutex-based and the condition-variable-based event queue: limits and order of
 * popping, sending within and across threads, stopping, discarding and slow-event reports. The
 * test events write into a Journal: firing appends a number, finishing raises a counter and
 * deletes the event, so a test can tell events that ran from events finished unfired. Events go in
 * as raw pointers, are popped into a local list and are run and finished by ProcessEvents on the
 * test's own thread. Where a second thread posts or sends, it is joined before the plain vector is
 * read.
 */
#include "platform/network/RtEventQueueUsingConditionVariable.h"
#include "platform/network/RtEventQueueUsingMutex.h"
#include "platform/network/RtThreadManager.h"

#include "LogTestSupport.h"
#include "VirtualClock.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <thread>
#include <vector>

namespace {

// Events keep a reference to it, so it has to outlive every event that may still fire or be
// finished. Only the counter is atomic; the vector may be read only when no other thread can still
// append.
struct Journal {
    std::vector<int> fired;
    std::atomic<int> done{0};
};

class RecordingEvent : public IRtEvent {
public:
    RecordingEvent(Journal& aJournal, int aId, RtResult aResult = RT_OK)
        : m_Journal(aJournal), m_nId(aId), m_Result(aResult)
    {
    }
    RtResult OnEventFire() override
    {
        // The returned result is what a blocked or inline SendEvent hands back to its caller.
        m_Journal.fired.push_back(m_nId);
        return m_Result;
    }
    void OnEventDone() override
    {
        ++m_Journal.done;
        // The event ends its own life here, so it must come from new and nothing may touch it
        // after this call.
        delete this;
    }

private:
    Journal& m_Journal;
    int m_nId;
    RtResult m_Result;
};

}  // namespace

TEST(RtEventQueueTest, PopEventsTakesAtMostTheAskedCountInOrder)
{
    Journal journal;
    CRtEventQueueUsingMutex queue;
    for (int i = 0; i < 7; ++i)
        ASSERT_EQ(queue.PostEvent(new RecordingEvent(journal, i)), RT_OK);

    CRtEventQueueBase::EventsType first;
    uint32_t remaining = 0;
    // Seven events wait, so a limit of 5 takes ids 0 to 4 and reports 7 - 5 = 2 left.
    ASSERT_EQ(queue.PopEventsWithLock(first, 5, &remaining), RT_OK);
    EXPECT_EQ(first.size(), 5u);
    EXPECT_EQ(remaining, 2u);
    queue.ProcessEvents(first);

    CRtEventQueueBase::EventsType rest;
    // The largest limit takes whatever is left, here ids 5 and 6.
    ASSERT_EQ(queue.PopEventsWithLock(rest, UINT32_MAX, &remaining), RT_OK);
    EXPECT_EQ(rest.size(), 2u);
    EXPECT_EQ(queue.GetPendingSize(), 0u);
    queue.ProcessEvents(rest);
    EXPECT_EQ(journal.fired, (std::vector<int>{0, 1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(journal.done.load(), 7);

    CRtEventQueueBase::EventsType none;
    // An empty queue answers with an error, not with RT_OK and an empty list; the remaining count
    // may be left out by passing null.
    EXPECT_EQ(queue.PopEventsWithLock(none, 5, nullptr), RT_ERROR_NOT_FOUND);
}

TEST(RtEventQueueTest, StoppedQueueFinishesRefusedEventsUnfired)
{
    Journal journal;
    CRtEventQueueUsingMutex queue;
    queue.MarkStopped();
    EXPECT_EQ(queue.PostEvent(new RecordingEvent(journal, 1)), RT_ERROR_NOT_INITIALIZED);
    EXPECT_EQ(queue.SendEvent(new RecordingEvent(journal, 2)), RT_ERROR_NOT_INITIALIZED);
    EXPECT_TRUE(journal.fired.empty());
    // The queue takes ownership even when it refuses: both events were finished, so a caller that
    // deleted one after the error would free it twice.
    EXPECT_EQ(journal.done.load(), 2);
}

namespace {
// Its finishing posts another event to the same queue, as a finished owner does when its last
// reference goes and it disconnects through the same thread.
class PostOnDoneEvent : public IRtEvent {
public:
    PostOnDoneEvent(Journal& aJournal, std::function<RtResult(IRtEvent*)> aPost)
        : m_Journal(aJournal), m_Post(std::move(aPost))
    {
    }
    RtResult OnEventFire() override { return RT_OK; }
    void OnEventDone() override
    {
        // The inner post's result is stored in place of an id, which lets the test see how the
        // nested post was answered.
        m_Journal.fired.push_back(m_Post(new RecordingEvent(m_Journal, 2)));
        ++m_Journal.done;
        delete this;
    }

private:
    Journal& m_Journal;
    std::function<RtResult(IRtEvent*)> m_Post;
};

// Posts, on a thread of its own, one event whose finishing posts again; false when the post did
// not come back within the bound.
bool PostReturns(const std::function<RtResult(IRtEvent*)>& aPost, Journal& aJournal)
{
    std::atomic<bool> returned{false};
    std::thread poster([&] {
        aPost(new PostOnDoneEvent(aJournal, aPost));
        returned = true;
    });
    // The wait is bounded so that a deadlock shows up as a failure and not as a hanging test.
    if (!WaitUntil([&] { return returned.load(); }, std::chrono::seconds(20))) {
        // A joinable thread must not be destroyed, so the stuck one is detached. It still refers
        // to locals of this frame and to the journal, hence the caller has to end the process on
        // false.
        poster.detach();
        return false;
    }
    poster.join();
    return true;
}
}  // namespace

// A stopped queue finishes what is posted to it at once: an event whose finishing posts again is
// refused too, and the poster is not left waiting for the queue's own lock.
TEST(RtEventQueueTest, AnEventFinishedByAStoppedQueueMayPostAgain)
{
    CRtEventQueueUsingMutex mutexQueue;
    CRtEventQueueUsingConditionVariable conditionQueue;
    mutexQueue.MarkStopped();
    conditionQueue.MarkStopped();
    const std::pair<const char*, std::function<RtResult(IRtEvent*)>> posts[] = {
        {"post", [&](IRtEvent* aEvent) { return mutexQueue.PostEvent(aEvent); }},
        {"post with the old size", [&](IRtEvent* aEvent) { return mutexQueue.PostEventWithOldSize(aEvent, 1, nullptr); }},
        {"post and signal", [&](IRtEvent* aEvent) { return conditionQueue.PostEvent(aEvent); }},
    };
    for (const auto& [name, post] : posts) {
        SCOPED_TRACE(name);
        Journal journal;
        if (!PostReturns(post, journal)) {
            ADD_FAILURE() << "the post never returned";
            // Leaving this way runs no destructors or exit handlers, which could block on that
            // lock.
            std::_Exit(1);  // the poster holds the queue's lock for good
        }
        // The outer event never fires, so the single entry is the refusal of the inner post. The
        // counter reaches 2 because the outer and the inner event are both finished.
        EXPECT_EQ(journal.fired, std::vector<int>{RT_ERROR_NOT_INITIALIZED});
        EXPECT_EQ(journal.done.load(), 2);
    }
}

TEST(RtEventQueueTest, NullEventIsRefusedExceptAsWakeUp)
{
    CRtEventQueueUsingMutex mutexQueue;
    EXPECT_EQ(mutexQueue.PostEvent(nullptr), RT_ERROR_INVALID_ARG);
    CRtEventQueueUsingConditionVariable cvQueue;
    EXPECT_EQ(cvQueue.PostEvent(nullptr), RT_OK);
    // The wake-up is not lost although nobody waited: the next wait returns at once, empty.
    CRtEventQueueBase::EventsType events;
    EXPECT_EQ(cvQueue.PopOrWaitPendingEvents(events), RT_ERROR_NOT_FOUND);
}

TEST(RtEventQueueTest, DestroyingPendingEventsFinishesThemUnfired)
{
    Journal journal;
    CRtEventQueueUsingConditionVariable queue;
    queue.PostEvent(new RecordingEvent(journal, 1));
    queue.PostEvent(new RecordingEvent(journal, 2));
    queue.DestoryPendingEventsWithLock();
    EXPECT_EQ(queue.GetPendingSize(), 0u);
    EXPECT_TRUE(journal.fired.empty());
    EXPECT_EQ(journal.done.load(), 2);
}

TEST(RtEventQueueTest, SendOnTheOwningThreadRunsAtOnce)
{
    Journal journal;
    CRtEventQueueUsingConditionVariable queue;
    // Makes this thread the owner, so SendEvent runs the event inline; queueing it would leave the
    // thread waiting for itself.
    queue.BindToCurrentThread();
    EXPECT_EQ(queue.SendEvent(new RecordingEvent(journal, 9, 1234)), 1234);
    EXPECT_EQ(journal.fired, std::vector<int>{9});
    EXPECT_EQ(queue.GetPendingSize(), 0u);
}

TEST(RtEventQueueTest, SendFromAnotherThreadWaitsForTheResult)
{
    Journal journal;
    CRtEventQueueUsingConditionVariable queue;
    queue.BindToCurrentThread();
    // Starts at a value that the event does not return, so a result that was never stored cannot
    // pass for 77.
    std::atomic<RtResult> result{-1};
    std::thread sender([&] { result = queue.SendEvent(new RecordingEvent(journal, 5, 77)); });
    CRtEventQueueBase::EventsType events;
    // A wait may come back empty, so it is repeated until the sender's event has arrived.
    while (events.empty())
        queue.PopOrWaitPendingEvents(events);
    // Firing the event is what releases the sender, so this has to come before the join; the other
    // way round both threads would wait forever.
    queue.ProcessEvents(events);
    sender.join();
    EXPECT_EQ(result.load(), 77);
    EXPECT_EQ(journal.fired, std::vector<int>{5});
    EXPECT_EQ(journal.done.load(), 1);
}

TEST(RtEventQueueTest, SenderIsReleasedWhenItsEventIsDiscarded)
{
    Journal journal;
    CRtEventQueueUsingConditionVariable queue;
    queue.BindToCurrentThread();
    std::atomic<RtResult> result{-1};
    std::thread sender([&] { result = queue.SendEvent(new RecordingEvent(journal, 5, 77)); });
    // The event must be queued before the discard. If it came later, nobody would run or discard
    // it and the join would never return.
    ASSERT_TRUE(WaitUntil([&] { return queue.GetPendingSize() == 1; }));
    queue.DestoryPendingEventsWithLock();
    sender.join();
    // The sender gets an error of the queue's own, not the event's 77, because the event never
    // ran.
    EXPECT_EQ(result.load(), RT_ERROR_NOT_AVAILABLE);
    EXPECT_TRUE(journal.fired.empty());
    EXPECT_EQ(journal.done.load(), 1);
}

TEST(RtEventQueueTest, TimedPopWithoutEventsTimesOutEmpty)
{
    CRtEventQueueUsingConditionVariable queue;
    CRtEventQueueBase::EventsType events;
    const CRtTimeValue shortWait(int64_t(0), int64_t(1000));
    // Running out of time has no error code of its own here: the caller sees the same answer as
    // from popping an empty queue.
    EXPECT_EQ(queue.PopOrWaitPendingEvents(events, &shortWait, 5), RT_ERROR_NOT_FOUND);
    EXPECT_TRUE(events.empty());
}

namespace {
// Runs slowly on the virtual clock while another thread posts to the same queue.
class PostWhileRunningEvent : public IRtEvent {
public:
    PostWhileRunningEvent(std::function<void()> aPost, std::atomic<bool>& aPosted, VirtualClock& aClock)
        : m_Post(std::move(aPost)), m_Posted(aPosted), m_Clock(aClock)
    {
    }
    RtResult OnEventFire() override
    {
        // Posting starts from inside the firing, so the queue's size changes while ProcessEvents
        // is still at work on this event.
        m_Post();
        // Relaxed on purpose: nothing orders a real poster's post before the owner's next step either.
        while (!m_Posted.load(std::memory_order_relaxed))
            std::this_thread::yield();
        // Moving the virtual clock makes the event look slow without any real delay.
        m_Clock.Advance(CRtTimeValue(1.0));  // long enough to be reported
        return RT_OK;
    }

private:
    std::function<void()> m_Post;
    std::atomic<bool>& m_Posted;
    VirtualClock& m_Clock;
};
}  // namespace

TEST(RtEventQueueTest, ReportOfASlowEventReadsThePendingCountUnderTheLock)
{
    LogSandbox box;
    VirtualClock clock;
    Journal journal;
    // Declared after the journal, so it is destroyed first, while the journal that its pending
    // event refers to still exists.
    CRtEventQueueUsingMutex queue;
    std::atomic<bool> posted{false};
    std::thread poster;
    // The thread starts only when the slow event fires. The pop below therefore takes the slow
    // event alone, and the posted one stays behind as the single pending event.
    auto startPoster = [&] {
        poster = std::thread([&] {
            queue.PostEvent(new RecordingEvent(journal, 1));
            // A stronger order would place the post before the report and could hide an unlocked
            // read of the count from a race detector.
            posted.store(true, std::memory_order_relaxed);
        });
    };
    ASSERT_EQ(queue.PostEvent(new PostWhileRunningEvent(startPoster, posted, clock)), RT_OK);
    CRtEventQueueBase::EventsType events;
    ASSERT_EQ(queue.PopEventsWithLock(events, UINT32_MAX, nullptr), RT_OK);
    queue.ProcessEvents(events);  // the slow event is reported, with the count the poster changed
    poster.join();
    EXPECT_EQ(queue.GetPendingSize(), 1u);
}
