#include "platform/filecache/CFMBlock.h"

#include <sys/resource.h>
#include <sys/stat.h>

#include <csignal>

#include "platform/filecache/tests/CacheFixture.h"

namespace {

using CFMBlockTest = CacheFixture;

TEST_F(CFMBlockTest, PiecesCompleteTheValue) {
  IFMBlock* block = m_proxy.CreateBlock(10);
  ASSERT_TRUE(block);
  EXPECT_EQ(1u, block->GetBlockId());
  int ret = 0;
  EXPECT_EQ("", Read(block, 0, 1, &ret));
  EXPECT_EQ(10015, ret);
  ASSERT_EQ(RT_OK, Write(block, "0123"));
  EXPECT_FALSE(block->IsWriteOK());
  ASSERT_EQ(RT_OK, Write(block, "456789"));
  EXPECT_TRUE(block->IsWriteOK());
  EXPECT_EQ(10, MemSize());
  EXPECT_EQ(RT_ERROR_INVALID_ARG, Write(block, "x"));
  EXPECT_EQ("", Read(block, 8, 3, &ret));
  EXPECT_EQ(RT_ERROR_INVALID_ARG, ret);
  EXPECT_EQ("89", Read(block, 8, 2, &ret));
  EXPECT_EQ("0123456789", Read(block, 0, 10));
  m_proxy.ReleaseBlock(1);
  EXPECT_EQ(0, MemSize());
  // The released id is handed out again.
  IFMBlock* again = m_proxy.CreateBlock(5);
  ASSERT_TRUE(again);
  EXPECT_EQ(1u, again->GetBlockId());
}

TEST_F(CFMBlockTest, SizesOutsideTheLimitsAreRefused) {
  EXPECT_EQ(nullptr, m_proxy.CreateBlock(0));
  // The largest shared document is 16 MiB, and a block takes it whole.
  EXPECT_EQ(nullptr, m_proxy.CreateBlock(16777217));
  EXPECT_NE(nullptr, m_proxy.CreateBlock(16777216));
}

class CFMBlockBudgetTest : public CacheFixture {
 protected:
  CFMBlockBudgetTest() { m_memMB = 1; }
};

TEST_F(CFMBlockBudgetTest, OverBudgetPushesTheOldestCompleteBlockToDiskAndReadsItBack) {
  const std::string first = Pattern(600000, 1);
  const std::string second = Pattern(600000, 2);
  IFMBlock* a = m_proxy.CreateBlock(600000);
  IFMBlock* b = m_proxy.CreateBlock(600000);
  ASSERT_EQ(RT_OK, Write(a, first));
  ASSERT_EQ(RT_OK, Write(b, second));
  auto* blockA = static_cast<CFMBlock*>(a);
  EXPECT_FALSE(blockA->IsInMemory());
  EXPECT_TRUE(blockA->IsWritten());
  EXPECT_EQ(600000, MemSize());
  // Bringing a back goes over budget again: blocks go out oldest first, so a goes back to disk
  // (without a second write) while the range read stays valid.
  EXPECT_EQ(first.substr(123456, 1000), Read(a, 123456, 1000));
  EXPECT_FALSE(blockA->IsInMemory());
  EXPECT_TRUE(static_cast<CFMBlock*>(b)->IsInMemory());
  EXPECT_EQ(600000, MemSize());
  EXPECT_EQ(second, Read(b, 0, 600000));
  EXPECT_EQ(first, Read(a, 0, 600000));
}

// Ways the disk refuses a value, each with the step that gives the room back.
struct DiskFailure {
  const char* name;
  void (*refuse)(const std::string& aFirstFile);
  void (*restore)(const std::string& aFirstFile);
};

void PrintTo(const DiskFailure& aFailure, std::ostream* aOut) { *aOut << aFailure.name; }

class CFMBlockDiskFailureTest : public CFMBlockBudgetTest, public ::testing::WithParamInterface<DiskFailure> {};

TEST_P(CFMBlockDiskFailureTest, ValueStaysInMemoryUntilTheDiskTakesIt) {
  GetParam().refuse(FirstCacheFile());
  const std::string first = Pattern(600000, 3);
  const std::string second = Pattern(600000, 4);
  IFMBlock* a = m_proxy.CreateBlock(600000);
  IFMBlock* b = m_proxy.CreateBlock(600000);
  ASSERT_EQ(RT_OK, Write(a, first));
  ASSERT_EQ(RT_OK, Write(b, second));
  auto* blockA = static_cast<CFMBlock*>(a);
  EXPECT_TRUE(blockA->IsInMemory());
  EXPECT_FALSE(blockA->IsWritten());
  EXPECT_EQ(1200000, MemSize());
  EXPECT_EQ(first, Read(a, 0, 600000));
  EXPECT_EQ(second, Read(b, 0, 600000));

  // With room again, the next block over budget sends the oldest to disk, and it reads back.
  GetParam().restore(FirstCacheFile());
  IFMBlock* c = m_proxy.CreateBlock(1000);
  ASSERT_EQ(RT_OK, Write(c, Pattern(1000, 5)));
  EXPECT_FALSE(blockA->IsInMemory());
  EXPECT_TRUE(blockA->IsWritten());
  EXPECT_EQ(601000, MemSize());
  EXPECT_EQ(first, Read(a, 0, 600000));
}

void TakeName(const std::string& aFile) { ASSERT_EQ(0, ::mkdir(aFile.c_str(), 0700)); }
void FreeName(const std::string& aFile) { ASSERT_EQ(0, ::rmdir(aFile.c_str())); }

// The disk fills up part way through the first value: writes beyond 300000 bytes fail.
void FillDisk(const std::string&) {
  ::signal(SIGXFSZ, SIG_IGN);
  rlimit limit{};
  ASSERT_EQ(0, ::getrlimit(RLIMIT_FSIZE, &limit));
  limit.rlim_cur = 300000;
  ASSERT_EQ(0, ::setrlimit(RLIMIT_FSIZE, &limit));
}
void EmptyDisk(const std::string&) {
  rlimit limit{};
  ASSERT_EQ(0, ::getrlimit(RLIMIT_FSIZE, &limit));
  limit.rlim_cur = limit.rlim_max;
  ASSERT_EQ(0, ::setrlimit(RLIMIT_FSIZE, &limit));
}

INSTANTIATE_TEST_SUITE_P(Failures, CFMBlockDiskFailureTest,
                         ::testing::Values(DiskFailure{"FileNameTaken", &TakeName, &FreeName},
                                           DiskFailure{"DiskFull", &FillDisk, &EmptyDisk}),
                         [](const ::testing::TestParamInfo<DiskFailure>& aInfo) { return aInfo.param.name; });

}  // namespace
