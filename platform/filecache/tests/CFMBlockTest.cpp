#include "platform/filecache/CFMBlock.h"

#include <sys/stat.h>

#include "platform/filecache/tests/CacheFixture.h"

namespace {

using CFMBlockTest = CacheFixture;

TEST_F(CFMBlockTest, PiecesCompleteTheValue) {
  IFMBlock* block = m_cache.CreateBlock(10);
  ASSERT_TRUE(block);
  EXPECT_EQ(1u, block->GetBlockId());
  int ret = 0;
  EXPECT_EQ("", Read(block, 0, 1, &ret));
  EXPECT_EQ(10015, ret);
  ASSERT_EQ(RT_OK, Write(block, "0123"));
  EXPECT_FALSE(block->IsWriteOK());
  ASSERT_EQ(RT_OK, Write(block, "456789"));
  EXPECT_TRUE(block->IsWriteOK());
  EXPECT_EQ(10, m_cache.GetMemSize());
  EXPECT_EQ(RT_ERROR_INVALID_ARG, Write(block, "x"));
  EXPECT_EQ("", Read(block, 8, 3, &ret));
  EXPECT_EQ(RT_ERROR_INVALID_ARG, ret);
  EXPECT_EQ("89", Read(block, 8, 2, &ret));
  EXPECT_EQ("0123456789", Read(block, 0, 10));
  m_cache.ReleaseBlock(1);
  EXPECT_EQ(0, m_cache.GetMemSize());
  // The released id is handed out again.
  IFMBlock* again = m_cache.CreateBlock(5);
  ASSERT_TRUE(again);
  EXPECT_EQ(1u, again->GetBlockId());
}

TEST_F(CFMBlockTest, SizesOutsideTheLimitsAreRefused) {
  EXPECT_EQ(nullptr, m_cache.CreateBlock(0));
  // The largest shared document is 16 MiB, and a block takes it whole.
  EXPECT_EQ(nullptr, m_cache.CreateBlock(16777217));
  EXPECT_NE(nullptr, m_cache.CreateBlock(16777216));
}

class CFMBlockBudgetTest : public CacheFixture {
 protected:
  CFMBlockBudgetTest() { m_memMB = 1; }
};

TEST_F(CFMBlockBudgetTest, OverBudgetPushesTheOldestCompleteBlockToDiskAndReadsItBack) {
  const std::string first = Pattern(600000, 1);
  const std::string second = Pattern(600000, 2);
  IFMBlock* a = m_cache.CreateBlock(600000);
  IFMBlock* b = m_cache.CreateBlock(600000);
  ASSERT_EQ(RT_OK, Write(a, first));
  ASSERT_EQ(RT_OK, Write(b, second));
  auto* blockA = static_cast<CFMBlock*>(a);
  EXPECT_FALSE(blockA->IsInMemory());
  EXPECT_TRUE(blockA->IsWritten());
  EXPECT_EQ(600000, m_cache.GetMemSize());
  // Bringing a back goes over budget again: blocks go out oldest first, so a goes back to disk
  // (without a second write) while the range read stays valid.
  EXPECT_EQ(first.substr(123456, 1000), Read(a, 123456, 1000));
  EXPECT_FALSE(blockA->IsInMemory());
  EXPECT_TRUE(static_cast<CFMBlock*>(b)->IsInMemory());
  EXPECT_EQ(600000, m_cache.GetMemSize());
  EXPECT_EQ(second, Read(b, 0, 600000));
  EXPECT_EQ(first, Read(a, 0, 600000));
}

TEST_F(CFMBlockBudgetTest, ValueStaysInMemoryWhenTheDiskWriteFails) {
  // The first cache file's name is taken by a folder, so no unit can be had.
  ASSERT_EQ(0, ::mkdir(FirstCacheFile().c_str(), 0700));
  const std::string first = Pattern(600000, 3);
  IFMBlock* a = m_cache.CreateBlock(600000);
  IFMBlock* b = m_cache.CreateBlock(600000);
  ASSERT_EQ(RT_OK, Write(a, first));
  ASSERT_EQ(RT_OK, Write(b, Pattern(600000, 4)));
  auto* blockA = static_cast<CFMBlock*>(a);
  EXPECT_TRUE(blockA->IsInMemory());
  EXPECT_FALSE(blockA->IsWritten());
  EXPECT_EQ(first, Read(a, 0, 600000));
  ::rmdir(FirstCacheFile().c_str());
}

}  // namespace
