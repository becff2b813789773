/*
 * Tests receiving a file in blocks that may arrive out of order, repeat or overlap. newOutPut sets
 * the target, each write puts bytes at an offset, and completion follows from the distinct bytes
 * written compared with the size set beforehand. Refused or failed writes must leave that count
 * alone.
 */
#include "IMSDK/model/XJFileInfo.h"
#include "oskit/foundation/AppFolders.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

std::string contentOf(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

class FileOutputTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The path is the same for every test, so a file left by an earlier one is removed first.
        std::filesystem::remove(path);
        info.setFsize(10000);
        info.newOutPut(path.string());
    }

    std::filesystem::path path = oskit::AppFolders::home() / "received.bin";
    XJFileInfo info;
};

TEST_F(FileOutputTest, BlocksCountTowardsCompletionAsTheyAreWritten) {
    EXPECT_FALSE(std::filesystem::exists(path));  // nothing is made before the first block
    // Writing the second block first leaves a gap that reads as zeros; 4096 of 10000 bytes is
    // 40.96%.
    ASSERT_TRUE(info.writeOutPut_offset(std::string(4096, 'b'), 4096));
    EXPECT_EQ(contentOf(path), std::string(4096, '\0') + std::string(4096, 'b'));
    EXPECT_DOUBLE_EQ(info.getPercent(), 40.96);
    ASSERT_TRUE(info.writeOutPut_offset(std::string(4096, 'a'), 0));
    EXPECT_DOUBLE_EQ(info.getPercent(), 81.92);
    EXPECT_FALSE(info.isComplete());
    // Without an offset, the 1808 bytes must land at 8192, after the furthest block and not after
    // the one written last, or the file would not be complete.
    ASSERT_TRUE(info.writeOutPut(std::string(1808, 'c')));
    EXPECT_DOUBLE_EQ(info.getPercent(), 100.0);
    EXPECT_TRUE(info.isComplete());
}

TEST_F(FileOutputTest, BytesWrittenAgainCountOnce) {
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(info.writeOutPut_offset(std::string(4096, 'a'), 0));
    ASSERT_TRUE(info.writeOutPut_offset(std::string(4096, 'a'), 2048));  // overlaps the first
    // The second range covers 2048 to 6144, so only 2048 bytes are new.
    EXPECT_EQ(info.writtenSize(), 6144u);
    EXPECT_FALSE(info.isComplete());
}

TEST_F(FileOutputTest, BlockOutsideTheFileIsRefusedAndNotCounted) {
    EXPECT_FALSE(info.writeOutPut_offset(std::string(4096, 'x'), 8192));     // runs past the end
    EXPECT_FALSE(info.writeOutPut_offset(std::string(1, 'x'), 10000));       // starts at the end
    // Offset plus length would overflow to 0 and pass a simple end check.
    EXPECT_FALSE(info.writeOutPut_offset("x", UINT64_MAX));                  // would wrap
    EXPECT_EQ(info.writtenSize(), 0u);
    EXPECT_FALSE(std::filesystem::exists(path));
}

TEST_F(FileOutputTest, BlockThatDoesNotReachTheDiskIsNotCounted) {
    info.newOutPut("/dev/full");  // every write fails as on a full disk
    EXPECT_FALSE(info.writeOutPut_offset(std::string(4096, 'x'), 0));
    info.newOutPut((oskit::AppFolders::home() / "no-such-folder" / "f").string());
    EXPECT_FALSE(info.writeOutPut_offset(std::string(4096, 'x'), 0));
    EXPECT_EQ(info.writtenSize(), 0u);
    EXPECT_FALSE(info.isComplete());
}

// With size 0 the percentage cannot come from a division, so it must be 100 outright.
TEST(FileInfo, EmptyFileIsCompleteAtOnce) {
    XJFileInfo info;
    EXPECT_EQ(info.fstatus(), XJFileInfo::FILE_EXIST());
    EXPECT_TRUE(info.isComplete());
    EXPECT_DOUBLE_EQ(info.getPercent(), 100.0);
}

}  // namespace
