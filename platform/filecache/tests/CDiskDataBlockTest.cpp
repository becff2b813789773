/*
 * Checks how a value on disk is spread over fixed-size units, and how the files holding those
 * units are created, protected and removed. Tests that allocate units or write blocks do so inside
 * OnWorker, because they reach the cache directly instead of through the proxy. File modes and
 * links are examined from the test's own thread. The folder test builds its own proxy, since its
 * folder has to exist before Initialize.
 */
#include "platform/filecache/CDiskDataBlock.h"

#include <sys/stat.h>

#include "platform/filecache/tests/CacheFixture.h"
#include "platform/network/RtThread.h"
#include "platform/network/RtUtilities.h"

namespace {

using CDiskDataBlockTest = CacheFixture;

TEST_F(CDiskDataBlockTest, WritesSpanUnitsAndReadBack) {
  OnWorker([&] {
    CRtAutoPtr<CDiskDataBlock> block(new CDiskDataBlock(&Cache()));
    const std::string bytes = Pattern(20000, 7);
    ASSERT_EQ(RT_OK, block->WriteData(bytes.data(), 0, 20000));
    // A unit takes 16384 bytes, so 20000 bytes fill one and put 3616 in a second.
    EXPECT_EQ(2u, block->GetUnitCount());
    std::string back(20000, '\0');
    uint32_t length = 20000;
    ASSERT_EQ(RT_OK, block->ReadData(back.data(), 0, length));
    EXPECT_EQ(20000u, length);
    EXPECT_EQ(bytes, back);
    // A range inside the second unit, read twice: positions are set by each read.
    for (int round = 0; round < 2; ++round) {
      std::string part(100, '\0');
      length = 100;
      // Offset 16400 lies 16 bytes into the second unit.
      ASSERT_EQ(RT_OK, block->ReadData(part.data(), 16400, length));
      EXPECT_EQ(bytes.substr(16400, 100), part);
    }
    // Reading past the data is refused.
    length = 2;
    // 19999 + 2 is 20001, one byte more than was written.
    EXPECT_EQ(RT_ERROR_INVALID_ARG, block->ReadData(back.data(), 19999, length));
  });
}

TEST_F(CDiskDataBlockTest, UnitCountFollowsTheLastWrite) {
  OnWorker([&] {
    struct Case {
      uint32_t offset;
      uint32_t length;
      RtResult result;
      size_t units;
    };
    // The cases share one block and depend on their order: the refused ones need it empty, and the
    // last one shrinks it from three units. After a good write the count is the end position /
    // 16384 + 1, so 40000 gives 2 + 1 = 3.
    const Case cases[] = {
        {16384, 10, RT_ERROR_INVALID_ARG, 0},  // unit index 1 of an empty block
        {100, 10, RT_ERROR_INVALID_ARG, 0},    // inside a unit that does not exist
        {0, 16384, RT_OK, 2},                  // ends on a boundary: one empty unit behind
        {0, 40000, RT_OK, 3},
        {0, 100, RT_OK, 1},                    // rewriting gives surplus units back
    };
    CRtAutoPtr<CDiskDataBlock> block(new CDiskDataBlock(&Cache()));
    for (const Case& c : cases) {
      const std::string bytes = Pattern(c.length, c.offset);
      EXPECT_EQ(c.result, block->WriteData(bytes.data(), c.offset, c.length)) << c.offset << "/" << c.length;
      EXPECT_EQ(c.units, block->GetUnitCount()) << c.offset << "/" << c.length;
    }
  });
}

TEST_F(CDiskDataBlockTest, NewFileHandsOutItsLastUnitFirst) {
  OnWorker([&] {
    CDiskFileUnit* first = nullptr;
    CDiskFileUnit* second = nullptr;
    ASSERT_EQ(RT_OK, Cache().AllocDiskUnit(first));
    ASSERT_EQ(RT_OK, Cache().AllocDiskUnit(second));
    // Offsets 15 and 14 show that a new file's units, numbered 0 to 15, are handed out from the
    // end.
    EXPECT_EQ(15u * FILE_UNIT_SIZE, first->base_offset_);
    EXPECT_EQ(14u * FILE_UNIT_SIZE, second->base_offset_);
    Cache().FreeDiskUnit(second);
    CDiskFileUnit* again = nullptr;
    ASSERT_EQ(RT_OK, Cache().AllocDiskUnit(again));
    // A unit given back is used again before the file's next untouched one, here number 13.
    EXPECT_EQ(second, again);
    Cache().FreeDiskUnit(first);
    Cache().FreeDiskUnit(again);
  });
}

TEST_F(CDiskDataBlockTest, CacheFilesArePrivateAndRemoved) {
  std::string file;
  OnWorker([&] {
    CRtAutoPtr<CDiskDataBlock> block(new CDiskDataBlock(&Cache()));
    ASSERT_EQ(RT_OK, block->WriteData("abc", 0, 3));
  });
  struct stat st {};
  ASSERT_EQ(0, ::stat(Cache().GetCacheDir().c_str(), &st));
  EXPECT_EQ(0700u, st.st_mode & 0777);
  // The block has gone out of scope by now, but its file stays until the cache is torn down.
  ASSERT_EQ(0, ::stat(FirstCacheFile().c_str(), &st));
  EXPECT_EQ(0600u, st.st_mode & 0777);
  const std::string name = FirstCacheFile();
  m_proxy.UnInitialize();
  EXPECT_NE(0, ::access(name.c_str(), F_OK));
}

TEST_F(CDiskDataBlockTest, CacheFileNameThatIsALinkIsNotFollowed) {
  // Somebody plants a link where the first cache file will be made.
  const std::string victim = m_folder + "/victim";
  {
    FILE* f = ::fopen(victim.c_str(), "w");
    ASSERT_TRUE(f);
    ::fputs("keep me", f);
    ::fclose(f);
  }
  // The link can still be planted after the fixture's set-up because the file is made only when
  // the first unit is needed.
  ASSERT_EQ(0, ::symlink(victim.c_str(), FirstCacheFile().c_str()));
  OnWorker([&] {
    CDiskFileUnit* unit = nullptr;
    EXPECT_EQ(RT_ERROR_FAILURE, Cache().AllocDiskUnit(unit));
  });
  FILE* f = ::fopen(victim.c_str(), "r");
  ASSERT_TRUE(f);
  char text[16] = {};
  ASSERT_TRUE(::fgets(text, sizeof(text), f));
  ::fclose(f);
  EXPECT_STREQ("keep me", text);
}

TEST(CMemFileCacheFolderTest, ExistingCacheFolderIsMadePrivate) {
  CRtThreadManager::Instance();
  const std::string folder = std::string(std::getenv("HOME")) + "/shared";
  ASSERT_EQ(0, ::mkdir(folder.c_str(), 0755));
  // The umask may cut the mode given to mkdir, so chmod follows to make the folder really open to
  // everyone before Initialize sees it.
  ASSERT_EQ(0, ::mkdir((folder + "/confcache").c_str(), 0777));
  ::chmod((folder + "/confcache").c_str(), 0777);
  CMemFileCacheThreadProxy cache;
  ASSERT_EQ(RT_OK, cache.Initialize(folder, 8, 16, false));
  struct stat st {};
  ASSERT_EQ(0, ::stat((folder + "/confcache").c_str(), &st));
  EXPECT_EQ(0700u, st.st_mode & 0777);
  EXPECT_EQ(folder + "/confcache/", cache.GetCache().GetCacheDir());
  cache.UnInitialize();
}

}  // namespace
