/*
 * Runs threads of the live, process-wide thread manager through creation, cross-thread calls,
 * timers, stopping and deletion. Work reaches a thread as events, posted to its queue directly or
 * through CThreadSwitch, whose synchronous form hands back the result of the call itself. A
 * joinable thread started here is stopped, joined and only then given to Destory. Several tests
 * hold a thread inside an event, so that a release, a stop or the process exit falls at a known
 * point of its loop.
 */
#include "platform/network/RtAutoPtr.h"
#include "platform/network/RtCleanUpBase.h"
#include "platform/network/RtAcceptorConnectorInterface.h"
#include "platform/network/RtConnectionManager.h"
#include "platform/network/RtTransportInterface.h"
#include "platform/network/RtEventQueue.h"
#include "platform/network/RtReactor.h"
#include "platform/network/RtReactorInterface.h"
#include "platform/network/RtReferenceControl.h"
#include "platform/network/RtThread.h"
#include "platform/network/RtThreadManager.h"
#include "platform/network/RtThreadTask.h"
#include "platform/network/RtTimerWrapper.h"
#include "platform/network/ThreadSwitch.h"

#include "VirtualClock.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <functional>
#include <future>
#include <mutex>
#include <vector>

namespace {

// Target for calls bound with Function::Bind, recording which thread ran them and in what order.
// The fields are atomic or written under the mutex because the called thread writes them and the
// test's thread reads them.
class Probe {
public:
    RtResult RecordThread()
    {
        m_Tid = pthread_self();
        ++m_nCalls;
        return RT_OK;
    }
    RtResult Append(int aValue)
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        m_Values.push_back(aValue);
        return RT_OK;
    }
    // This is a self-join only when the call is switched to aThread; the result travels back
    // through the synchronous switch.
    RtResult JoinSelf(CRtThread* aThread) { return aThread->Join(); }

    std::atomic<pthread_t> m_Tid{};
    std::atomic<int> m_nCalls{0};
    std::mutex m_Mutex;
    std::vector<int> m_Values;
};

}  // namespace

TEST(RtThreadManagerTest, FirstUserBecomesTheMainThreadBesideOneNetworkThread)
{
    CRtThreadManager* manager = CRtThreadManager::Instance();
    ASSERT_NE(manager, nullptr);
    CRtThread* main = manager->GetMainThread();
    ASSERT_NE(main, nullptr);
    EXPECT_EQ(manager->GetCurrentThread(), main);
    EXPECT_EQ(main->GetThreadType(), CRtThread::TT_MAIN);
    EXPECT_NE(main->GetTimerQueue(), nullptr);

    std::vector<CRtThread*> network;
    manager->GetNetworkThreads(network);
    ASSERT_EQ(network.size(), 1u);
    EXPECT_EQ(network[0], manager->GetDefaultNetworkThread());
    EXPECT_EQ(network[0]->GetThreadType(), CRtThread::TT_NETWORK);
    EXPECT_NE(network[0]->GetReactor(), nullptr);
    EXPECT_EQ(manager->GetThreadById(network[0]->GetThreadId()), network[0]);

    // A second initialisation is refused and must not add a network thread, which the recount
    // below confirms.
    EXPECT_EQ(manager->Initialize(1, 0), RT_ERROR_ALREADY_INITIALIZED);
    network.clear();
    manager->GetNetworkThreads(network);
    EXPECT_EQ(network.size(), 1u);
}

TEST(RtThreadManagerTest, EventsPostedToTheNetworkThreadRunThere)
{
    CRtThread* network = CRtThreadManager::Instance()->GetDefaultNetworkThread();
    Probe probe;
    // The synchronous switch returns after the call has run, so the probe on this stack stays
    // valid and m_Tid is already filled in.
    EXPECT_EQ(CThreadSwitch::SwitchToThreadSyn(Function::Bind(&probe, &Probe::RecordThread), network->GetThreadId()),
              RT_OK);
    EXPECT_TRUE(pthread_equal(probe.m_Tid.load(), network->GetThreadId()));
}

TEST(RtThreadManagerTest, UserThreadRunsEventsInOrderAndRefusesThemAfterStop)
{
    for (bool withTimers : {false, true}) {
        CRtThread* thread = nullptr;
        ASSERT_EQ(CRtThreadManager::CreateUserTaskThread(thread, withTimers), RT_OK);
        EXPECT_EQ(thread->GetThreadType(), CRtThread::TT_USER);
        EXPECT_EQ(thread->GetTimerQueue() != nullptr, withTimers);
        Probe probe;
        // These calls return before they have run, so the probe has to live until the Join below.
        for (int i = 0; i < 20; ++i)
            ASSERT_EQ(CThreadSwitch::SwitchToThreadAsyn(Function::Bind(&probe, &Probe::Append, i), thread->GetThreadId()),
                      RT_OK);
        // Events accepted before the stop still run, all 20 of them in posting order. The one
        // posted afterwards is refused, so 99 must not appear among the values.
        EXPECT_EQ(thread->Stop(), RT_OK);
        EXPECT_TRUE(thread->IsStopped());
        EXPECT_EQ(thread->GetEventQueue()->PostEvent(Function::Bind(&probe, &Probe::Append, 99)),
                  RT_ERROR_NOT_INITIALIZED);
        EXPECT_EQ(thread->Join(), RT_OK);
        // The manager's shutdown and an owner's clean-up may both join it: the second finds it ended.
        EXPECT_EQ(thread->Join(), RT_OK);
        std::vector<int> expected;
        for (int i = 0; i < 20; ++i)
            expected.push_back(i);
        // Reading without the mutex is fine here, because the joined thread can no longer append.
        EXPECT_EQ(probe.m_Values, expected);
        thread->Destory(RT_OK);
    }
}

TEST(RtThreadManagerTest, JoinOnItselfFailsWithoutBlocking)
{
    CRtThread* thread = nullptr;
    ASSERT_EQ(CRtThreadManager::CreateUserTaskThread(thread, false), RT_OK);
    Probe probe;
    // A Join that really waited for its own thread would never return, so a regression shows up as
    // a hang here rather than as a wrong result.
    EXPECT_EQ(CThreadSwitch::SwitchToThreadSyn(Function::Bind(&probe, &Probe::JoinSelf, thread), thread->GetThreadId()),
              RT_ERROR_FAILURE);
    thread->Stop();
    thread->Join();
    thread->Destory(RT_OK);
}

TEST(RtThreadManagerTest, WrongThreadTypeIsRefused)
{
    class Idle : public CRtThreadTaskWithEventQueueOnly {};
    auto* thread = new Idle();
    // An unknown type is refused before it is stored, so the type stays TT_UNKNOWN. No thread was
    // started, which is why Destory follows without Stop or Join.
    EXPECT_EQ(thread->Create(3, CRtThread::TF_JOINABLE), RT_ERROR_OUT_OF_MEMORY);
    EXPECT_EQ(thread->GetThreadType(), CRtThread::TT_UNKNOWN);
    thread->Destory(RT_OK);
}

namespace {
// Reports the end of its loop and its own destruction to the test. Both results are references to
// variables outside the object, since they are read after it has been deleted.
class WatchedThread : public CRtThreadTaskWithEventQueueOnly {
public:
    WatchedThread(std::atomic<bool>& aLoopEnded, std::atomic<int>& aDeleted)
        : m_LoopEnded(aLoopEnded), m_Deleted(aDeleted)
    {
    }
    ~WatchedThread() override { ++m_Deleted; }
    void OnThreadRun() override
    {
        CRtThreadTaskWithEventQueueOnly::OnThreadRun();
        // Set once the base loop has returned, while the thread itself is still on its way out.
        m_LoopEnded = true;
    }

private:
    std::atomic<bool>& m_LoopEnded;
    std::atomic<int>& m_Deleted;
};
}  // namespace

TEST(RtThreadManagerTest, DetachedThreadIsDeletedOnceWhicheverEndsFirst)
{
    // Deletion needs both the end of the loop and the call to Destory, and either may come first.
    // Whichever comes second deletes the object, so the count ends at 1 in both orders.
    for (bool destroyFirst : {true, false}) {
        std::atomic<bool> loopEnded{false};
        std::atomic<int> deleted{0};
        auto* thread = new WatchedThread(loopEnded, deleted);
        ASSERT_EQ(thread->Create(CRtThread::TT_USER, CRtThread::TF_DETACHED), RT_OK);
        // A detached thread cannot be joined, so the rest of the test polls the flag and the
        // counter instead.
        EXPECT_EQ(thread->Join(), RT_ERROR_FAILURE);
        if (destroyFirst) {
            thread->Destory(RT_OK);
            // The loop is still running at this point, so Destory must not have deleted the object
            // under it.
            EXPECT_EQ(deleted.load(), 0);
            thread->Stop();
        } else {
            thread->Stop();
            // Without this wait Destory could overtake the end of the loop, and the second pass
            // would repeat the first.
            ASSERT_TRUE(WaitUntil([&] { return loopEnded.load(); }));
            thread->Destory(RT_OK);
        }
        ASSERT_TRUE(WaitUntil([&] { return deleted.load() == 1; }));
        EXPECT_EQ(deleted.load(), 1);
    }
}

namespace {
// The count is atomic because the timer fires on the user thread while the test polls from its
// own.
class CountingSink : public CRtTimerWrapperSink {
public:
    void OnTimer(CRtTimerWrapper*) override { ++m_nFired; }
    std::atomic<int> m_nFired{0};
};

// Lets the test schedule and cancel the timer on the user thread, by switching Start and Stop to
// it. Nothing does no work; it serves only as an event that wakes the loop.
class TimerOwner {
public:
    RtResult Start(CountingSink* aSink)
    {
        return m_Timer.Schedule(aSink, CRtTimeValue(5), 1);
    }
    RtResult Stop() { return m_Timer.Cancel(); }
    RtResult Nothing() { return RT_OK; }
    CRtTimerWrapper m_Timer;
};
}  // namespace

TEST(RtThreadManagerTest, UserThreadFiresItsTimersOnTheTimerClock)
{
    VirtualClock clock;
    CRtThread* thread = nullptr;
    ASSERT_EQ(CRtThreadManager::CreateUserTaskThread(thread, true), RT_OK);
    CountingSink sink;
    TimerOwner owner;
    const RT_THREAD_ID tid = thread->GetThreadId();
    ASSERT_EQ(CThreadSwitch::SwitchToThreadSyn(Function::Bind(&owner, &TimerOwner::Start, &sink), tid), RT_OK);
    // Time on this clock moves only through Advance, so the five-second timer falls due without
    // any real waiting.
    clock.Advance(CRtTimeValue(5));
    // Any event wakes the loop, which then sees the deadline passed on the virtual clock.
    CThreadSwitch::SwitchToThreadSyn(Function::Bind(&owner, &TimerOwner::Nothing), tid);
    ASSERT_TRUE(WaitUntil([&] { return sink.m_nFired.load() == 1; }));
    // Cancel must run on the thread the timer is bound to, and it still returns RT_OK after the
    // single firing has used the timer up.
    EXPECT_EQ(CThreadSwitch::SwitchToThreadSyn(Function::Bind(&owner, &TimerOwner::Stop), tid), RT_OK);
    thread->Stop();
    thread->Join();
    thread->Destory(RT_OK);
}

namespace {
// Counts its destructions in a variable outside the object, so the test can tell after Join
// whether the thread carried out the deletion before it ended.
class DeferredDeleted : public CRtReferenceControlTimerDeleteT<CRtMutexThread> {
public:
    explicit DeferredDeleted(std::atomic<int>& aDeleted) : m_Deleted(aDeleted) {}
    ~DeferredDeleted() override { ++m_Deleted; }

private:
    std::atomic<int>& m_Deleted;
};

// Runs a callable on the thread that owns the queue. What the callable captures by reference has
// to stay alive until the event has fired.
class CallEvent : public IRtEvent {
public:
    explicit CallEvent(std::function<void()> aCall) : m_Call(std::move(aCall)) {}
    RtResult OnEventFire() override
    {
        m_Call();
        return RT_OK;
    }

private:
    std::function<void()> m_Call;
};
}  // namespace

TEST(RtThreadManagerTest, UserThreadStillDeletesWhatItsLastTurnReleased)
{
    CRtThread* thread = nullptr;
    ASSERT_EQ(CRtThreadManager::CreateUserTaskThread(thread), RT_OK);
    std::atomic<int> deleted{0};
    auto* object = new DeferredDeleted(deleted);
    object->AddReference();
    std::promise<void> inside;
    std::promise<void> gate;
    // A shared_future can be copied, which std::function demands of the lambda that captures it; a
    // plain future can only be moved.
    std::shared_future<void> opened = gate.get_future().share();
    IRtEventQueue* queue = thread->GetEventQueue();
    ASSERT_EQ(queue->PostEvent(new CallEvent([&inside, opened] {
        inside.set_value();
        opened.wait();
    })),
              RT_OK);
    // From here on the thread is known to sit inside the first event, so whatever is posted next
    // queues up behind it.
    inside.get_future().wait();
    // Queued while the thread is held, the release and the stop are taken in one turn of the loop.
    ASSERT_EQ(queue->PostEvent(new CallEvent([object] { object->ReleaseReference(); })), RT_OK);
    EXPECT_EQ(thread->Stop(), RT_OK);
    // Opened only after both the release and the stop are in place. Opening it earlier could let
    // the loop handle the release in a turn of its own, and the last turn would go untested.
    gate.set_value();
    ASSERT_EQ(thread->Join(), RT_OK);
    // No waiting is needed: once Join has returned, the deletion has either happened on the thread
    // or been lost.
    EXPECT_EQ(deleted.load(), 1);
    thread->Destory(RT_OK);
}

TEST(RtThreadManagerTest, NetworkThreadStillDeletesWhatItsLastTurnReleased)
{
    CRtThread* thread = nullptr;
    // The test gets a network thread of its own, so stopping it leaves the manager's default one
    // running.
    ASSERT_EQ(CRtThreadManager::CreateReactorThread(
                  CRtThread::TT_NETWORK, new CRtReactor(CRtThreadManager::CreateNetworkReactor(1)), thread),
              RT_OK);
    std::atomic<int> deleted{0};
    auto* object = new DeferredDeleted(deleted);
    object->AddReference();
    ASSERT_EQ(thread->GetEventQueue()->PostEvent(new CallEvent([object, thread] {
        object->ReleaseReference();
        thread->Stop();  // the loop ends right after this turn
    })),
              RT_OK);
    ASSERT_EQ(thread->Join(), RT_OK);
    EXPECT_EQ(deleted.load(), 1);
    thread->Destory(RT_OK);
}

namespace {
// Holds a reference for as long as it exists, fired or dropped, as a proxy's deletion event does.
class HoldingEvent : public IRtEvent {
public:
    explicit HoldingEvent(DeferredDeleted* aObject) : m_Object(aObject) {}
    RtResult OnEventFire() override { return RT_OK; }

private:
    CRtAutoPtr<DeferredDeleted> m_Object;
};

// Does nothing when fired; the calls on the ended queue need a handler that is not null.
class IdleTimer : public IRtTimerHandler {
public:
    void OnTimeout(const CRtTimeValue&, void*) override {}
};
}  // namespace

TEST(RtThreadManagerTest, NetworkThreadDeletesWhatAnEventDroppedAtItsEndReleased)
{
    CRtThread* thread = nullptr;
    ASSERT_EQ(CRtThreadManager::CreateReactorThread(
                  CRtThread::TT_NETWORK, new CRtReactor(CRtThreadManager::CreateNetworkReactor(1)), thread),
              RT_OK);
    std::atomic<int> deleted{0};
    auto* object = new DeferredDeleted(deleted);
    object->AddReference();
    ASSERT_EQ(thread->GetEventQueue()->PostEvent(new CallEvent([object, thread] {
        thread->Stop();
        // Queued behind the stop, this event is dropped unfired as the loop ends, and only then
        // lets go of the last reference.
        thread->GetEventQueue()->PostEvent(new HoldingEvent(object));
        // The test holds one reference and the queued event a second, so this release takes the
        // count from 2 to 1. Releasing before the event was created would drop the count to 0 and
        // leave the event nothing to hold.
        object->ReleaseReference();
    })),
              RT_OK);
    ASSERT_EQ(thread->Join(), RT_OK);
    EXPECT_EQ(deleted.load(), 1);
    thread->Destory(RT_OK);
}

TEST(RtThreadManagerTest, TimerQueueOfAnEndedUserThreadStaysForThoseWhoHoldIt)
{
    CRtThread* thread = nullptr;
    ASSERT_EQ(CRtThreadManager::CreateUserTaskThread(thread), RT_OK);
    // Taken while the thread runs and used again after Join: until Destory the queue object must
    // stay in place and answer calls with an error.
    IRtTimerQueue* queue = thread->GetTimerQueue();  // as another thread may hold it
    ASSERT_NE(queue, nullptr);
    ASSERT_EQ(thread->Stop(), RT_OK);
    ASSERT_EQ(thread->Join(), RT_OK);
    IdleTimer timer;
    EXPECT_EQ(queue->ScheduleTimer(&timer, nullptr, CRtTimeValue(1.0), 1), RT_ERROR_NOT_INITIALIZED);
    EXPECT_EQ(queue->CancelTimer(&timer), RT_ERROR_NOT_INITIALIZED);
    EXPECT_EQ(thread->GetTimerQueue(), queue);
    thread->Destory(RT_OK);
}

namespace {
// Set by the exiting thread and polled by the network thread, hence atomic.
std::atomic<bool> s_singletonsGone{false};

// Made before the singletons a test uses, so the teardown destroys it after them.
class SingletonsGoneMarker : public CRtCleanUpBase {
    void DoCleanUp() override
    {
        s_singletonsGone.store(true);
        // The marker has to come from new, and nothing may touch it after this call.
        delete this;
    }
};

// Lets go of a connector on the network thread only once the teardown has begun.
class ReleaseDuringTeardown : public IRtEvent {
public:
    ReleaseDuringTeardown(CRtThread* aNetwork, IRtConnector* aConnector) : m_network(aNetwork), m_connector(aConnector)
    {
    }
    RtResult OnEventFire() override
    {
        // Either sign ends the wait: the marker's clean-up has run, or the network thread has been
        // told to stop. With the marker alone, a stop that came first would leave the thread
        // waiting here.
        WaitUntil([this] { return s_singletonsGone.load() || m_network->IsStopped(); });
        m_connector->ReleaseReference();
        return RT_OK;
    }

private:
    CRtThread* m_network;
    IRtConnector* m_connector;
};

void ExitWhileTheNetworkThreadHoldsAProxyConnector()
{
    CRtThread* network = CRtThreadManager::Instance()->GetDefaultNetworkThread();
    // This must come before the first use of the connection manager below. A marker made after it
    // would be cleaned up first and let the network thread go on too early.
    new SingletonsGoneMarker;
    IRtConnector* connector = nullptr;
    CRtConnectionManager::Instance()->CreateConnectionClient(RT_CONNECTION_TYPE_PROXY_TCP, connector);
    network->GetEventQueue()->PostEvent(new ReleaseDuringTeardown(network, connector));
    // std::exit runs the exit handlers and destroys the statics while the posted event is still
    // waiting on the network thread.
    std::exit(0);
}
}  // namespace

// A deletion still on its way to the network thread when the process exits (a proxy connector,
// which leaves the proxy manager's observers) finds the singletons it uses.
TEST(RtThreadManagerTest, DeletionRunningAtExitFindsTheSingletons)
{
    // This style runs the test binary afresh for the child. A plain fork would copy only the
    // calling thread, so a network thread started by an earlier test would be absent there.
    testing::GTEST_FLAG(death_test_style) = "threadsafe";
    // The exit status is what counts: a crash during teardown ends the child with a signal instead
    // of code 0.
    EXPECT_EXIT(ExitWhileTheNetworkThreadHoldsAProxyConnector(), testing::ExitedWithCode(0), "");
}
