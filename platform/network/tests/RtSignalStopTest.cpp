#include "platform/network/RtSignalStop.h"
#include "platform/network/RtThread.h"
#include "platform/network/RtThreadManager.h"

#include "VirtualClock.h"

#include <gtest/gtest.h>

#include <signal.h>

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
