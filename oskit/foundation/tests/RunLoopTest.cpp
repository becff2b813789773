/*
 * Drives RunLoop through its sources of work: watched descriptors, posted tasks, timers and calls
 * from other threads. The descriptor tests watch one end of a socket pair and act on the other end
 * as the remote side. Fixture tests run on a virtual clock, while the plain tests use real time.
 * Where a second thread takes part, the order of events is fixed by a semaphore, a wait on the
 * clock's subscribers or a join, not by sleeping.
 */
#include <gtest/gtest.h>

#include <sys/socket.h>
#include <unistd.h>

#include <string>
#include <thread>
#include <vector>

#include "VirtualClockFixture.h"
#include "oskit/foundation/RunLoop.h"
#include "oskit/foundation/Semaphore.h"

using namespace oskit;
using namespace std::chrono_literals;

namespace {

// A connected pair of stream sockets, both closed at the end: the loop watches ours and the test
// plays the remote side with peer. If the pair can't be made, both stay -1.
class SocketPair {
public:
    SocketPair()
    {
        int fds[2];
        // Non-blocking, so a read with nothing waiting returns at once instead of holding up the
        // loop's thread.
        if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0, fds) == 0) {
            ours = fds[0];
            peer = fds[1];
        }
    }
    ~SocketPair()
    {
        closePeer();
        if (ours >= 0) {
            ::close(ours);
        }
    }
    void closePeer()
    {
        if (peer >= 0) {
            ::close(peer);
            // Marks the end as closed, so the destructor doesn't close a number the system may
            // have given to another descriptor.
            peer = -1;
        }
    }
    // A short write counts as a failure too. ASSERT returns from this helper alone, so the calling
    // test goes on after a failure.
    void peerWrites(const std::string& text) { ASSERT_EQ(::write(peer, text.data(), text.size()), ssize_t(text.size())); }

    int ours = -1;
    int peer = -1;
};

class RunLoopDescriptorTest : public VirtualClockFixture {
protected:
    RunLoop loop;
    SocketPair sockets;
};

TEST_F(RunLoopDescriptorTest, ReadableDescriptorCallsBackOnTheLoopUntilUnwatched)
{
    ASSERT_GE(sockets.ours, 0);
    std::string received;
    loop.watchDescriptor(sockets.ours, RunLoop::Readable, [&](unsigned events) {
        EXPECT_EQ(events, unsigned(RunLoop::Readable));
        char buffer[64];
        ssize_t n = ::read(sockets.ours, buffer, sizeof buffer);
        if (n > 0) {
            received.append(buffer, n);
        }
    });
    EXPECT_EQ(loop.runUntilIdle(), 0u);  // nothing to read yet

    sockets.peerWrites("head");
    sockets.peerWrites("body");
    // The count is a lower bound because a stream keeps no message borders: one read may take all
    // eight bytes.
    EXPECT_GE(loop.runUntilIdle(), 1u);
    EXPECT_EQ(received, "headbody");

    // The bytes written after this stay unread in the socket, and the loop must still count as
    // idle.
    loop.unwatchDescriptor(sockets.ours);
    sockets.peerWrites("later");
    EXPECT_EQ(loop.runUntilIdle(), 0u);
    EXPECT_EQ(received, "headbody");
}

TEST_F(RunLoopDescriptorTest, WritableAndHangupAreReported)
{
    std::vector<unsigned> reports;
    loop.watchDescriptor(sockets.ours, RunLoop::Writable, [&](unsigned events) {
        reports.push_back(events);
        // Watching the same descriptor again from inside its callback replaces the first watch. A
        // socket with room to send stays writable, so without the change the loop would keep
        // reporting it and not become idle.
        loop.watchDescriptor(sockets.ours, RunLoop::Readable, [&](unsigned events) {
            reports.push_back(events);
            loop.unwatchDescriptor(sockets.ours);
        });
    });
    loop.runUntilIdle();
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0], unsigned(RunLoop::Writable));

    sockets.closePeer();
    loop.runUntilIdle();
    ASSERT_EQ(reports.size(), 2u);
    // Tests the one bit, since other events may be reported together with the hangup.
    EXPECT_TRUE(reports[1] & RunLoop::Hangup);
}

TEST_F(RunLoopDescriptorTest, WaitingLoopWakesForDataFromAnotherThread)
{
    std::string received;
    loop.watchDescriptor(sockets.ours, RunLoop::Readable, [&](unsigned) {
        char buffer[16];
        ssize_t n = ::read(sockets.ours, buffer, sizeof buffer);
        // A failed read gives -1, which as an unsigned length would be huge, so it is raised to 0.
        received.append(buffer, std::max<ssize_t>(n, 0));
    });
    std::thread writer([&] { sockets.peerWrites("ping"); });
    // The condition ends the wait as soon as the data is in; 30 seconds is just the bound for a
    // failing run. The string is touched on this thread alone, as the writer uses nothing but the
    // socket.
    EXPECT_TRUE(loop.runUntil([&] { return received == "ping"; }, 30s));
    writer.join();
}

TEST(RunLoopTest, WorkThatNeverLetsTheLoopIdleStillLetsTheConditionAndTheBoundBeLookedAt)
{
    RunLoop& loop = RunLoop::current();
    // Each task posts the next: the loop is never idle.
    int rounds = 0;
    bool flooding = true;
    std::function<void()> flood = [&] {
        ++rounds;
        if (flooding) loop.post(flood);
    };
    loop.post(flood);
    EXPECT_TRUE(loop.runUntil([&] { return rounds >= 1000; }, 30s));
    // The condition can't come true, so false must come from the bound, although work is still
    // queued.
    EXPECT_FALSE(loop.runUntil([] { return false; }, 300ms));
    // The task refers to locals of this test and sits in a loop that outlives it. It has to stop
    // posting itself and be run out before the test returns.
    flooding = false;
    loop.runUntilIdle();
}

TEST(RunLoopTest, EachThreadHasItsOwnCurrentLoop)
{
    EXPECT_EQ(&RunLoop::current(), &RunLoop::main());
    // Used for its address only, because the worker's loop may be gone once the thread has ended.
    const RunLoop* workerLoop = nullptr;
    bool sameOnSecondCall = false;
    std::thread worker([&] {
        workerLoop = &RunLoop::current();
        sameOnSecondCall = workerLoop == &RunLoop::current();
    });
    worker.join();
    EXPECT_NE(workerLoop, &RunLoop::main());
    EXPECT_TRUE(sameOnSecondCall);
}

TEST(RunLoopTest, RunReturnsWhenStoppedFromAnotherThreadAndRealTimersFire)
{
    RunLoop loop;
    Semaphore timerFired;
    loop.schedule(1, [&] { timerFired.signal(); });
    // Waiting for the timer first means that stop() is called when run() has already begun, since
    // the timer fires from inside the loop.
    std::thread stopper([&] {
        timerFired.wait();
        loop.stop();
    });
    loop.run();
    stopper.join();
    EXPECT_EQ(loop.timerCount(), 0u);
}

class RunLoopClockTest : public VirtualClockFixture {};

TEST_F(RunLoopClockTest, RunningLoopWakesWhenAnotherThreadMovesTheVirtualClock)
{
    RunLoop loop;
    bool fired = false;
    loop.schedule(5000, [&] {
        fired = true;
        loop.stop();
    });
    // The timer is due at 5000 virtual milliseconds, so the loop would wait forever if the move of
    // the clock didn't wake it.
    std::thread mover([this] {
        // Move the time only once the loop is waiting on the clock.
        while (clock->subscriberCount() == 0) {
            std::this_thread::yield();
        }
        clock->advanceMillis(5000);
    });
    loop.run();
    mover.join();
    EXPECT_TRUE(fired);
}

TEST(RunLoopTest, AdvanceByRefusesTheSystemClockAndScopeRestoresIt)
{
    {
        VirtualClockScope virtualTime;
        EXPECT_TRUE(Clock::current()->isVirtual());
    }
    EXPECT_FALSE(Clock::current()->isVirtual());
    RunLoop loop;
    // Real time can't be moved by hand, so the call throws instead of pretending to.
    EXPECT_THROW(loop.advanceBy(1), std::logic_error);
}

}  // namespace
