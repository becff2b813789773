/*
 * Exercises the select-based reactor in two ways: by handing it single readiness events through
 * ProcessHandleEvent, and by running its loop. The direct calls run on the test's own thread, so
 * registrations, handler answers and close callbacks can be checked without waiting. RunEventLoop
 * blocks until it is stopped, so a loop test arranges its stop beforehand, through an event, a
 * timer or another thread. Handlers count their callbacks, and each test gets a newly opened
 * reactor.
 */
#include "platform/network/RtReactorSelect.h"
#include "platform/network/RtThreadManager.h"

#include "VirtualClock.h"

#include <gtest/gtest.h>

#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <functional>
#include <thread>
#include <vector>

namespace {

// A socket pair: the handler watches [0], the test writes into [1].
class SocketPairHandler : public IRtEventHandler {
public:
    SocketPairHandler() { socketpair(AF_UNIX, SOCK_STREAM, 0, m_Fds); }
    ~SocketPairHandler() override
    {
        close(m_Fds[0]);
        close(m_Fds[1]);
    }
    RT_HANDLE GetHandle() const override { return m_Fds[0]; }
    // Draining the socket comes first, because select reports a descriptor as readable for as long
    // as bytes are left. The answer goes back to the reactor, which decides from it whether the
    // registration stays; without a callback it is 0, which keeps it.
    int OnInput(RT_HANDLE) override
    {
        char buffer[64];
        (void)!::read(m_Fds[0], buffer, sizeof(buffer));
        ++m_nInput;
        return m_OnInput ? m_OnInput() : 0;
    }
    int OnOutput(RT_HANDLE) override
    {
        ++m_nOutput;
        return 0;
    }
    int OnClose(RT_HANDLE, MASK aMask) override
    {
        m_ClosedMask = aMask;
        ++m_nClose;
        return 0;
    }
    // Makes the watched end readable; nothing is dispatched until the reactor looks at it or the
    // test calls ProcessHandleEvent.
    void Poke() { (void)!::write(m_Fds[1], "x", 1); }

    int m_Fds[2] = {-1, -1};
    int m_nInput = 0;
    int m_nOutput = 0;
    int m_nClose = 0;
    MASK m_ClosedMask = 0;
    std::function<int()> m_OnInput;
};

// Appends its id when it fires. It holds only a reference to the log, so the log has to outlive
// the event, and it takes no lock, so the log must not be touched by another thread meanwhile.
class RecordEvent : public IRtEvent {
public:
    RecordEvent(std::vector<int>& aLog, int aId) : m_Log(aLog), m_nId(aId) {}
    RtResult OnEventFire() override
    {
        m_Log.push_back(m_nId);
        return RT_OK;
    }

private:
    std::vector<int>& m_Log;
    int m_nId;
};

// Ends the loop from inside event handling, so whatever was queued ahead of it gets its turn
// first.
class StopEvent : public IRtEvent {
public:
    explicit StopEvent(CRtReactorSelect& aReactor) : m_Reactor(aReactor) {}
    RtResult OnEventFire() override { return m_Reactor.StopEventLoop(); }

private:
    CRtReactorSelect& m_Reactor;
};

class RtReactorSelectTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        CRtThreadManager::Instance();
        ASSERT_EQ(m_Reactor.Open(), RT_OK);
    }
    // Also runs after a test that closed the reactor itself, so Close has to put up with a second
    // call.
    void TearDown() override { m_Reactor.Close(); }

    CRtReactorSelect m_Reactor;
};

using EH = IRtEventHandler;

}  // namespace

TEST_F(RtReactorSelectTest, NewMaskReplacesTheRegisteredOne)
{
    SocketPairHandler h;
    // The results tell the cases apart: a new handler or an unchanged mask gives RT_OK, a changed
    // mask gives RT_ERROR_FOUND although the change takes effect.
    EXPECT_EQ(m_Reactor.RegisterHandler(&h, EH::READ_MASK | EH::WRITE_MASK), RT_OK);
    EXPECT_EQ(m_Reactor.RegisterHandler(&h, EH::READ_MASK | EH::WRITE_MASK), RT_OK);
    EXPECT_EQ(m_Reactor.RegisterHandler(&h, EH::READ_MASK), RT_ERROR_FOUND);
    // Only reading is left: a write readiness finds nothing registered.
    EXPECT_EQ(m_Reactor.ProcessHandleEvent(h.GetHandle(), EH::WRITE_MASK, RT_OK, false), RT_OK);
    EXPECT_EQ(h.m_nOutput, 0);
    // An empty mask is refused; it is not a way to unregister.
    EXPECT_EQ(m_Reactor.RegisterHandler(&h, EH::NULL_MASK), RT_ERROR_INVALID_ARG);
}

TEST_F(RtReactorSelectTest, RemovingBitsKeepsTheRestAndTheLastRemovalCallsNoOnClose)
{
    SocketPairHandler h;
    m_Reactor.RegisterHandler(&h, EH::READ_MASK | EH::WRITE_MASK);
    // RT_ERROR_FOUND means that other bits are still registered. RT_OK covers both the removal of
    // the last bit and a bit that was not set, and RT_ERROR_NOT_FOUND comes once the handler is
    // gone.
    EXPECT_EQ(m_Reactor.RemoveHandler(&h, EH::WRITE_MASK), RT_ERROR_FOUND);
    EXPECT_EQ(m_Reactor.RemoveHandler(&h, EH::WRITE_MASK), RT_OK);  // nothing left to remove
    EXPECT_EQ(m_Reactor.RemoveHandler(&h, EH::READ_MASK), RT_OK);
    EXPECT_EQ(h.m_nClose, 0);
    EXPECT_EQ(m_Reactor.RemoveHandler(&h, EH::READ_MASK), RT_ERROR_NOT_FOUND);
}

TEST_F(RtReactorSelectTest, HandlerAnswersDecideTheRegistration)
{
    struct Case {
        int answer;
        RtResult dispatch;
        bool staysRegistered;
        int closes;
    };
    // The answer 0 keeps the handler, -2 keeps it too but is passed on as "would block", and -1
    // removes it and calls OnClose once.
    const Case cases[] = {{0, RT_OK, true, 0}, {-2, RT_ERROR_WOULD_BLOCK, true, 0}, {-1, RT_ERROR_FAILURE, false, 1}};
    for (const Case& c : cases) {
        SocketPairHandler h;
        h.m_OnInput = [&] { return c.answer; };
        m_Reactor.RegisterHandler(&h, EH::READ_MASK | EH::WRITE_MASK);
        h.Poke();
        EXPECT_EQ(m_Reactor.ProcessHandleEvent(h.GetHandle(), EH::READ_MASK, RT_OK, false), c.dispatch);
        // RemoveHandler serves as a probe here: with the write bit still set, a registered handler
        // gives RT_ERROR_FOUND, a removed one RT_ERROR_NOT_FOUND.
        EXPECT_EQ(m_Reactor.RemoveHandler(&h, EH::READ_MASK) != RT_ERROR_NOT_FOUND, c.staysRegistered);
        EXPECT_EQ(h.m_nClose, c.closes);
        if (c.closes) {
            // OnClose receives the whole registered mask, not just the read bit whose callback
            // failed.
            EXPECT_EQ(h.m_ClosedMask, EH::READ_MASK | EH::WRITE_MASK);
        }
        // The probe took only the read bit, and h dies at the end of this round, so the rest has
        // to go as well.
        m_Reactor.RemoveHandler(&h, EH::ALL_EVENTS_MASK);
    }
}

TEST_F(RtReactorSelectTest, HandlerThatRemovedItselfGetsNoOnCloseForItsFailure)
{
    SocketPairHandler h;
    h.m_OnInput = [&] {
        // The registration disappears while its own callback is running. The dispatcher therefore
        // has to look again before it acts on the -1, or OnClose would reach a handler that has
        // already left.
        m_Reactor.RemoveHandler(&h, EH::READ_MASK);
        return -1;
    };
    m_Reactor.RegisterHandler(&h, EH::READ_MASK);
    h.Poke();
    EXPECT_EQ(m_Reactor.ProcessHandleEvent(h.GetHandle(), EH::READ_MASK, RT_OK, false), RT_ERROR_FAILURE);
    EXPECT_EQ(h.m_nClose, 0);
}

TEST_F(RtReactorSelectTest, CloseMaskRemovesTheHandlerWithOnClose)
{
    SocketPairHandler h;
    m_Reactor.RegisterHandler(&h, EH::READ_MASK);
    EXPECT_EQ(m_Reactor.ProcessHandleEvent(h.GetHandle(), EH::CLOSE_MASK, RT_OK, false), RT_ERROR_FAILURE);
    EXPECT_EQ(h.m_nClose, 1);
    EXPECT_EQ(m_Reactor.ProcessHandleEvent(h.GetHandle(), EH::READ_MASK, RT_OK, false), RT_ERROR_NOT_FOUND);
}

TEST_F(RtReactorSelectTest, DescriptorBeyondSelectRangeIsRefused)
{
    SocketPairHandler h;
    // An fd_set has room for descriptors 0 to FD_SETSIZE - 1, and FD_SET beyond that writes
    // outside the set. dup2 yields such a number without opening a thousand files.
    const int high = dup2(h.m_Fds[0], FD_SETSIZE + 10);
    ASSERT_EQ(high, FD_SETSIZE + 10) << "open-file limit too low for this test";
    struct HighHandler : SocketPairHandler {
        RT_HANDLE fd = -1;
        RT_HANDLE GetHandle() const override { return fd; }
    } highHandler;
    highHandler.fd = high;
    EXPECT_EQ(m_Reactor.RegisterHandler(&highHandler, EH::READ_MASK), RT_ERROR_INVALID_ARG);
    close(high);
}

TEST_F(RtReactorSelectTest, LoopDispatchesReadyDescriptorsAndEventsFromOtherThreads)
{
    SocketPairHandler h;
    h.m_OnInput = [&] {
        // The stop is posted, not called directly, so it takes its place behind the events already
        // queued.
        m_Reactor.PostEvent(new StopEvent(m_Reactor));
        return 0;
    };
    m_Reactor.RegisterHandler(&h, EH::READ_MASK);
    std::vector<int> log;
    std::thread poster([&] {
        for (int i = 0; i < 12; ++i)
            m_Reactor.PostEvent(new RecordEvent(log, i));
        h.Poke();
    });
    // Joining before the loop starts means that all twelve events and the byte are waiting, and
    // that the log is then used by this thread alone.
    poster.join();
    EXPECT_EQ(m_Reactor.RunEventLoop(), RT_OK);
    EXPECT_EQ(h.m_nInput, 1);
    EXPECT_EQ(log, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}));
}

TEST_F(RtReactorSelectTest, StopFromAnotherThreadEndsTheSleepingLoop)
{
    std::atomic<bool> running{false};
    std::thread stopper([&] {
        WaitUntil([&] { return running.load(); });
        m_Reactor.StopEventLoop();
    });
    // Has to be set before the loop is entered, since RunEventLoop does not return until the other
    // thread has called StopEventLoop.
    running = true;
    EXPECT_EQ(m_Reactor.RunEventLoop(), RT_OK);
    stopper.join();
}

TEST_F(RtReactorSelectTest, DueTimersFireBeforeDescriptorsAreWatched)
{
    VirtualClock clock;
    struct StopTimer : IRtTimerHandler {
        CRtReactorSelect* reactor = nullptr;
        int fired = 0;
        void OnTimeout(const CRtTimeValue&, void*) override
        {
            ++fired;
            reactor->StopEventLoop();
        }
    } timer;
    timer.reactor = &m_Reactor;
    ASSERT_EQ(m_Reactor.ScheduleTimer(&timer, nullptr, CRtTimeValue(30), 1), RT_OK);
    // Advancing by exactly the timer's delay makes it due before the loop starts. No descriptor or
    // event in this test could end the loop, so it returns only if the timer fires.
    clock.Advance(CRtTimeValue(30));
    EXPECT_EQ(m_Reactor.RunEventLoop(), RT_OK);
    EXPECT_EQ(timer.fired, 1);
}

TEST_F(RtReactorSelectTest, ClosedReactorRefusesTimersAndEvents)
{
    m_Reactor.Close();
    struct NoTimer : IRtTimerHandler {
        void OnTimeout(const CRtTimeValue&, void*) override {}
    } timer;
    EXPECT_EQ(m_Reactor.ScheduleTimer(&timer, nullptr, CRtTimeValue(1), 1), RT_ERROR_NOT_INITIALIZED);
    EXPECT_EQ(m_Reactor.CancelTimer(&timer), RT_ERROR_NOT_INITIALIZED);
    std::vector<int> log;
    EXPECT_EQ(m_Reactor.PostEvent(new RecordEvent(log, 1)), RT_ERROR_NOT_INITIALIZED);
}
