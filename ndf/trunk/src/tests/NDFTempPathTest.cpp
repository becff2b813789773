/*
 * Checks how the temporary root and the stamped PPTemp folders below it are chosen, created and
 * removed. The root, the cached path and its time stamp last beyond a single call, so tests that
 * expect a given stamp first install a virtual clock, set the root and reset the cache. Each test
 * works under its own scratch folder, and failures are observed through return values, captured
 * output and the file system.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include "ndf/trunk/src/NdfUtil/NDFTempPath.h"
#include "ndf/trunk/src/Util/NDFFileUtil.h"
#include "ndf/trunk/src/tests/NDFTestSupport.h"

TEST(NDFTempPathTest, PathKindsFollowTheCacheStamp)
{
    NDFVirtualClock clock;
    NDFScratchFolder scratch;
    const std::string root = scratch.Path() + "/x/";
    ASSERT_TRUE(SetNDFTempPath(root.c_str()));
    // A stamp cached earlier in the process would otherwise be reused; after the reset the next
    // build reads the virtual clock.
    ResetPPTempPathCache();
    std::string path;
    ASSERT_TRUE(BuildPPTempPath(&path, 1));
    EXPECT_EQ(path, root + "PPTemp/05f3a1b2c/");
    ASSERT_TRUE(BuildPPTempPath(&path, 0));
    EXPECT_EQ(path, root + "PPTemp");
    ASSERT_TRUE(BuildPPTempPath(&path, 2));
    // Kind 2 is the stamped folder of kind 1 with "0/" added, while kind 0 has neither a stamp nor
    // a closing separator.
    EXPECT_EQ(path, root + "PPTemp/05f3a1b2c/0/");
    ASSERT_TRUE(BuildPPTempPath(&path, 9));
    EXPECT_EQ(path, root + "PPTemp") << "unknown kinds are kind 0";
    EXPECT_FALSE(BuildPPTempPath(nullptr, 1));

    // One second later the clock would give a stamp ending in 2d, which makes it visible whether
    // the cache or the clock is used.
    NDFVirtualClock::s_seconds = 0x5F3A1B2D;
    ASSERT_TRUE(BuildPPTempPath(&path, 1));
    EXPECT_EQ(path, root + "PPTemp/05f3a1b2c/") << "cached until the next reset";
    ASSERT_TRUE(SetNDFTempPath(root.c_str()));
    ASSERT_TRUE(BuildPPTempPath(&path, 1));
    EXPECT_EQ(path, root + "PPTemp/05f3a1b2c/") << "the same folder again keeps the cache";
    const std::string other = scratch.Path() + "/y/";
    ASSERT_TRUE(SetNDFTempPath(other.c_str()));
    ASSERT_TRUE(BuildPPTempPath(&path, 1));
    EXPECT_EQ(path, other + "PPTemp/05f3a1b2c/") << "another folder is built afresh, with the same stamp";
    ASSERT_TRUE(BuildPPTempPath(&path, 2));
    EXPECT_EQ(path, other + "PPTemp/05f3a1b2c/0/");
    ASSERT_TRUE(SetNDFTempPath(root.c_str()));
    // Changing the root alone keeps the old stamp, as shown above; only this reset lets the new
    // second into the path.
    ResetPPTempPathCache();
    ASSERT_TRUE(BuildPPTempPath(&path, 1));
    EXPECT_EQ(path, root + "PPTemp/05f3a1b2d/");
}

TEST(NDFTempPathTest, TheTemporaryPathIsAFolderWithOrWithoutItsSeparator)
{
    NDFVirtualClock clock;
    NDFScratchFolder scratch;
    const std::string root = scratch.Path() + "/x";
    ASSERT_TRUE(SetNDFTempPath(root.c_str()));
    ResetPPTempPathCache();
    std::string path;
    ASSERT_TRUE(BuildPPTempPath(&path, 0));
    EXPECT_EQ(path, root + "/PPTemp") << "never the parent folder";
    // Also creates the PPTemp level, which does not exist yet in this new scratch folder.
    ASSERT_TRUE(CreateNDFTempPath(1));
    EXPECT_TRUE(NDFIsDirectory((root + "/PPTemp/05f3a1b2c").c_str()));
    ASSERT_TRUE(RemoveNDFTempPath(1));
    EXPECT_FALSE(NDFIsDirectory((root + "/PPTemp/05f3a1b2c").c_str()));
    EXPECT_FALSE(RemoveNDFTempPath(1)) << "nothing left to remove";
}

TEST(NDFTempPathTest, EmptyOrUncreatableTemporaryPathsAreRefused)
{
    NDFScratchFolder scratch;
    // The refusal message goes to standard output, so capturing must start before the calls.
    testing::internal::CaptureStdout();
    EXPECT_FALSE(SetNDFTempPath(""));
    EXPECT_FALSE(SetNDFTempPath(nullptr));
    const std::string output = testing::internal::GetCapturedStdout();
    EXPECT_NE(output.find("Null or empty string: szTmpPath=\"\"."), std::string::npos);

    // A regular file cannot have a folder beneath it, so creating "file/below" is bound to fail.
    WriteFileBytes(scratch.File("file"), {1});
    ASSERT_TRUE(SetNDFTempPath(scratch.Path().c_str()));
    testing::internal::CaptureStdout();
    EXPECT_FALSE(SetNDFTempPath(scratch.File("file/below").c_str()));
    EXPECT_NE(testing::internal::GetCapturedStdout().find("Failed to create Folder"), std::string::npos);
    // A failed call must not disturb the root that was set before it.
    EXPECT_EQ(GetNDFTempPath(), scratch.Path()) << "the previous path stays";
}

TEST(NDFTempPathTest, AForeignOrOpenPPTempFolderIsNotUsed)
{
    NDFVirtualClock clock;
    NDFScratchFolder scratch;
    ASSERT_TRUE(SetNDFTempPath(scratch.Path().c_str()));
    ResetPPTempPathCache();

    // Planted as a link to a folder elsewhere: nothing is created there.
    NDFCreateDirectory(scratch.File("elsewhere").c_str());
    ASSERT_EQ(symlink(scratch.File("elsewhere").c_str(), scratch.File("PPTemp").c_str()), 0);
    NDFLogCapture log;
    EXPECT_FALSE(CreateNDFTempPath(1));
    // The listing shows that creation did not follow the link: the folder it points to is still
    // empty.
    EXPECT_EQ(RunCommand("ls -A '" + scratch.File("elsewhere") + "'"), "");
    EXPECT_TRUE(log.Contains("NDFPptZlibUtil::CreateNDFTempPath(). Failed to create directory"));
    // Removes only the link, which frees the name for the real folder made next.
    ASSERT_EQ(unlink(scratch.File("PPTemp").c_str()), 0);

    // Our own folder left open to others is closed before use.
    ASSERT_EQ(mkdir(scratch.File("PPTemp").c_str(), 0777), 0);
    // mkdir applies the process umask to its mode, so the open permissions are set again
    // explicitly.
    chmod(scratch.File("PPTemp").c_str(), 0777);
    EXPECT_TRUE(CreateNDFTempPath(1));
    // Mode 700 leaves access to the owner alone; the newline comes from stat.
    EXPECT_EQ(RunCommand("stat -c %a '" + scratch.File("PPTemp") + "'"), "700\n");
}
