/*
 * Checks that a stop flag starts out set and that misuse, clearing it twice or setting it from
 * another thread, is counted as a failed assert but still carried out.
 */
#include "platform/network/RtLog.h"
#include "platform/network/RtStopFlag.h"
#include "platform/network/RtThreadManager.h"

#include <gtest/gtest.h>

#include <thread>

TEST(RtStopFlagTest, StartsSetAndReportsMisuseWithoutRefusing)
{
    CRtThreadManager::Instance();
    CRtStopFlag flag;
    EXPECT_TRUE(flag.IsStopFlagSet());
    flag.ClearStopFlag();
    EXPECT_FALSE(flag.IsStopFlagSet());

    // Compared as a difference, so asserts counted earlier do not matter.
    uint64_t asserts = RtGetAssertFailedCount();
    flag.ClearStopFlag();  // clearing a flag that is not set
    EXPECT_EQ(RtGetAssertFailedCount(), asserts + 1);
    EXPECT_FALSE(flag.IsStopFlagSet());

    asserts = RtGetAssertFailedCount();
    std::thread foreign([&] { flag.SetStopFlag(); });  // a foreign thread: reported, still done
    foreign.join();
    EXPECT_EQ(RtGetAssertFailedCount(), asserts + 1);
    flag.BindStopFlagToCurrentThread();
    EXPECT_TRUE(flag.IsStopFlagSet());
}
