#include "TBVideo/src/Base/CTbThread.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "oskit/foundation/VirtualClockScope.h"

// Records its steps; its loop paces itself at 100 ms of the clock.
class PacedTestThread : public CTbThread {
public:
    ~PacedTestThread() override { Stop(); }

    void WaitForLoops(int count)
    {
        std::unique_lock lock(m_mutex);
        m_changed.wait(lock, [&] { return m_loops >= count; });
    }
    int Loops()
    {
        std::lock_guard lock(m_mutex);
        return m_loops;
    }
    std::vector<std::string> Steps()
    {
        std::lock_guard lock(m_mutex);
        return m_steps;
    }

protected:
    int OnThreadBegin() override
    {
        Record("begin");
        return 0;
    }
    int OnThreadLoop() override
    {
        {
            std::lock_guard lock(m_mutex);
            ++m_loops;
        }
        m_changed.notify_all();
        WaitMillis(100);
        return 0;
    }
    int OnThreadEnd() override
    {
        Record("end");
        return 0;
    }

private:
    void Record(const char* step)
    {
        std::lock_guard lock(m_mutex);
        m_steps.emplace_back(step);
    }

    std::mutex m_mutex;
    std::condition_variable m_changed;
    int m_loops = 0;
    std::vector<std::string> m_steps;
};

// Returns once the thread has counted its round and begun the timed wait that follows it, so
// that moving the clock ends exactly that wait.
void WaitUntilPacing(PacedTestThread& thread, oskit::VirtualClock& clock, int loops)
{
    thread.WaitForLoops(loops);
    while (clock.subscriberCount() == 0) {
        std::this_thread::yield();
    }
}

TEST(CTbThread, APacedLoopRunsOncePerIntervalOfTheClockAndStopWakesItAndJoins)
{
    oskit::VirtualClockScope clock;
    PacedTestThread thread;
    ASSERT_TRUE(thread.Start());
    EXPECT_FALSE(thread.Start());  // one thread per object
    WaitUntilPacing(thread, clock.clock(), 1);
    clock.clock().advanceMillis(99);
    EXPECT_EQ(thread.Loops(), 1);
    clock.clock().advanceMillis(1);
    WaitUntilPacing(thread, clock.clock(), 2);
    clock.clock().advanceMillis(100);
    WaitUntilPacing(thread, clock.clock(), 3);

    // No time passes: only Stop can end the wait of the third round.
    thread.Stop();
    EXPECT_FALSE(thread.IsRunning());
    EXPECT_EQ(thread.Loops(), 3);
    EXPECT_EQ(thread.Steps(), (std::vector<std::string>{"begin", "end"}));

    // A stopped thread may be started again.
    ASSERT_TRUE(thread.Start());
    thread.WaitForLoops(4);
    thread.Stop();
    EXPECT_EQ(thread.Steps(), (std::vector<std::string>{"begin", "end", "begin", "end"}));
}

TEST(CTbThread, StopWithoutAThreadDoesNothing)
{
    PacedTestThread thread;
    EXPECT_FALSE(thread.IsRunning());
    thread.Stop();
    EXPECT_FALSE(thread.IsRunning());
    EXPECT_TRUE(thread.Steps().empty());
    EXPECT_EQ(thread.Loops(), 0);
}
