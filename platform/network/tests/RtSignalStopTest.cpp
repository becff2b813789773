#include "platform/network/RtSignalStop.h"
#include "platform/network/RtThread.h"
#include "platform/network/RtThreadManager.h"

#include "VirtualClock.h"

#include <gtest/gtest.h>

#include <signal.h>

#include <atomic>
#include <cstdlib>

TEST(RtSignalStopTest, FirstLaunchStopsTheMainLoopAndLaterOnesOnlyReport)
{
    CRtThread* main = CRtThreadManager::Instance()->GetMainThread();
    ASSERT_FALSE(main->IsStopped());
    testing::internal::CaptureStdout();
    EXPECT_EQ(CRtSignalStop::Instance()->Launch(SIGTERM), RT_OK);
    EXPECT_EQ(CRtSignalStop::Instance()->Launch(SIGINT), RT_OK);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("receive signal = 15, need to stop!\n"), std::string::npos);
    EXPECT_NE(out.find("receive signal = 2, need to stop!\n"), std::string::npos);
    // The network thread stops the main thread's loop.
    EXPECT_TRUE(WaitUntil([&] { return main->IsStopped(); }));
}

namespace {
std::atomic<bool> s_exitHandlersRun{false};
}

// The process may end while the network thread still runs the stop: the exit handlers end the
// network thread only after the statics are gone, and the instance it fires must still be there.
TEST(RtSignalStopTest, StopStillQueuedWhenTheProcessExitsFindsItsInstance)
{
    testing::GTEST_FLAG(death_test_style) = "threadsafe";
    EXPECT_EXIT(
        {
            CRtThread* network = CRtThreadManager::Instance()->GetDefaultNetworkThread();
            // Holds the network thread until the exit handlers registered from here on have run.
            class HoldUntilExit : public IRtEvent {
                RtResult OnEventFire() override
                {
                    WaitUntil([] { return s_exitHandlersRun.load(); });
                    return RT_OK;
                }
            };
            network->GetEventQueue()->PostEvent(new HoldUntilExit);
            std::atexit([] { s_exitHandlersRun.store(true); });
            CRtSignalStop::Instance()->Launch(SIGTERM);
            std::exit(0);
        },
        testing::ExitedWithCode(0), "");
}
