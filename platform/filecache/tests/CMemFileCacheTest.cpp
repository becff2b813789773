/*
 * Exercises the block cache mostly through its proxy: how ids are given out and taken back, which
 * blocks leave memory when the budget is exceeded, what outlives a teardown, when statistics are
 * logged, and how cache files are named and cleared. Fixture tests use m_proxy and may tear it
 * down and set it up again; the folder tests build their own proxy because they choose or prepare
 * the folder first. Within a test each step builds on the memory and id state left by the one
 * before, so creates, writes and reads cannot be reordered freely.
 */
#include "platform/filecache/CMemFileCache.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <vector>

#include "platform/filecache/tests/CacheFixture.h"
#include "platform/network/RtAutoPtr.h"
#include "platform/network/RtFolders.h"
#include "platform/network/RtLog.h"
#include "platform/network/RtSingleton.h"
#include "platform/network/RtThread.h"
#include "platform/network/RtTimerQueueBase.h"
#include "platform/network/tests/VirtualClock.h"

namespace {

// A folder that cannot be opened gives the same empty list as an empty folder.
std::vector<std::string> ListFolder(const std::string& aDir) {
  std::vector<std::string> names;
  if (DIR* folder = ::opendir(aDir.c_str())) {
    while (dirent* entry = ::readdir(folder)) {
      const std::string name = entry->d_name;
      if (name != "." && name != "..") names.push_back(name);
    }
    ::closedir(folder);
  }
  return names;
}

// Looks for ".cache" anywhere in the name, so it finds cache files of any process and any index.
bool HasCacheFile(const std::string& aDir) {
  for (const std::string& name : ListFolder(aDir))
    if (name.find(".cache") != std::string::npos) return true;
  return false;
}

void WriteFile(const std::string& aPath, const std::string& aText) { std::ofstream(aPath) << aText; }

std::string ReadFile(const std::string& aPath) {
  std::ifstream in(aPath);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Everything this process logged at the information levels.
std::string InfoLog() {
  const std::string dir = std::string(RtGetCacheDir()) + "/tblogs";
  std::string text;
  for (const std::string& name : ListFolder(dir))
    if (name.find("_info_") != std::string::npos) text += ReadFile(dir + "/" + name);
  return text;
}

// The search goes on one character after each hit, so overlapping hits count too: "aa" is found
// twice in "aaa".
size_t Count(const std::string& aText, const std::string& aPart) {
  size_t count = 0;
  for (size_t at = aText.find(aPart); at != std::string::npos; at = aText.find(aPart, at + 1)) ++count;
  return count;
}

using CMemFileCacheTest = CacheFixture;

TEST_F(CMemFileCacheTest, IdsAreCheckedAndReleasedOnce) {
  IFMBlock* first = m_proxy.CreateBlock(10);
  IFMBlock* second = m_proxy.CreateBlock(10);
  ASSERT_TRUE(first && second);
  EXPECT_EQ(1u, first->GetBlockId());
  EXPECT_EQ(2u, second->GetBlockId());
  EXPECT_EQ(first, m_proxy.GetBlock(1));
  // Ids that name no live block find nothing: never handed out, beyond the table, 0.
  for (uint32_t hostile : {0u, 3u, 16u, 17u, 65536u, 65537u, 0xFFFFFFFFu}) {
    EXPECT_EQ(nullptr, m_proxy.GetBlock(hostile)) << hostile;
    m_proxy.ReleaseBlock(hostile);
  }
  // 65536 ids less the two in use; releasing the ids above must not have added any to the pool.
  EXPECT_EQ(65534u, Cache().GetFreeIdCount());

  // A second release of the same id is refused: the id goes back to the pool once.
  m_proxy.ReleaseBlock(1);
  m_proxy.ReleaseBlock(1);
  EXPECT_EQ(nullptr, m_proxy.GetBlock(1));
  // Only id 2 is still out. A second return of id 1 would make this 65536 and let two blocks share
  // the id.
  EXPECT_EQ(65535u, Cache().GetFreeIdCount());
  IFMBlock* again = m_proxy.CreateBlock(10);
  IFMBlock* next = m_proxy.CreateBlock(10);
  ASSERT_TRUE(again && next);
  // A returned id is given out before one that was never used, so 1 comes ahead of 3.
  EXPECT_EQ(1u, again->GetBlockId());
  EXPECT_EQ(3u, next->GetBlockId());
  EXPECT_EQ(second, m_proxy.GetBlock(2));
}

TEST_F(CMemFileCacheTest, PoolRunsDryAfterAllIds) {
  OnWorker([&] {
    // The loop runs on the worker as a whole, which spares a thread switch for each of the 65536
    // blocks.
    for (uint32_t id = 1; id <= 65536; ++id) ASSERT_TRUE(Cache().CreateBlock(1));
    EXPECT_EQ(nullptr, Cache().CreateBlock(1));
    // With the pool empty, this is the only id the next block can get.
    Cache().ReleaseBlock(40000);
    IFMBlock* last = Cache().CreateBlock(1);
    ASSERT_TRUE(last);
    EXPECT_EQ(40000u, last->GetBlockId());
  });
  EXPECT_NE(std::string::npos, InfoLog().find("CMemFileCache::CreateBlock, AllocID failed. ret=10001"));
}

TEST_F(CMemFileCacheTest, SecondInitializeIsRefusedAndTeardownIsHarmlessTwice) {
  EXPECT_EQ(RT_ERROR_ALREADY_INITIALIZED, m_proxy.Initialize(m_folder, 8, 16, false));
  m_proxy.UnInitialize();
  m_proxy.UnInitialize();
  EXPECT_EQ(nullptr, m_proxy.GetWorkerThd());
  // Without a worker the proxy cannot hand the request over, so the result keeps its initial null.
  EXPECT_EQ(nullptr, m_proxy.CreateBlock(10));
  // Zero sizes are refused before a worker is made, so the proxy stays uninitialised and the valid
  // call below is not answered with "already initialised".
  EXPECT_EQ(RT_ERROR_INVALID_ARG, m_proxy.Initialize(m_folder, 0, 16, false));
  EXPECT_EQ(RT_ERROR_INVALID_ARG, m_proxy.Initialize(m_folder, 8, 0, false));
  ASSERT_EQ(RT_OK, m_proxy.Initialize(m_folder, 8, 16, false));
  EXPECT_TRUE(m_proxy.CreateBlock(10));
}

TEST_F(CMemFileCacheTest, BlocksComeFromTheWorkerOfTheSingleton) {
  CMemFileCacheThreadProxy* shared = CRtSingletonT<CMemFileCacheThreadProxy>::Instance();
  ASSERT_TRUE(shared);
  EXPECT_EQ(shared, CRtSingletonT<CMemFileCacheThreadProxy>::Instance());
  ASSERT_EQ(RT_OK, shared->Initialize(std::string(std::getenv("HOME")) + "/shared", 8, 64, false));
  // The count covers more than this test, so it is compared with its value at the start. The proxy
  // asserts on a null block, so an unchanged count also shows that creation and lookup succeeded.
  const uint64_t asserts = RtGetAssertFailedCount();
  IFMBlock* block = shared->CreateBlock(100);
  ASSERT_TRUE(block);
  ASSERT_EQ(RT_OK, Write(block, Pattern(100, 9)));
  EXPECT_EQ(block, shared->GetBlock(block->GetBlockId()));
  shared->ReleaseBlock(block->GetBlockId());
  EXPECT_EQ(asserts, RtGetAssertFailedCount());
  EXPECT_NE(nullptr, shared->GetWorkerThd());
  // The test's thread is not the worker, so the calls above really went through the carrier.
  EXPECT_FALSE(CRtThreadManager::IsEqualCurrentThread(shared->GetWorkerThd()->GetThreadId()));
  // The shared instance does not end with the test's scope, so its worker is stopped here by hand.
  shared->UnInitialize();
}

class CMemFileCacheBudgetTest : public CacheFixture {
 protected:
  // 1 MB is 1048576 bytes: two blocks of 400000 fit, a third does not.
  CMemFileCacheBudgetTest() { m_memMB = 1; }
};

TEST_F(CMemFileCacheBudgetTest, OldestCompleteBlocksGoFirstAndReadBackByteIdentical) {
  const std::string bytesA = Pattern(300000, 1);
  const std::string bytesB = Pattern(400000, 2);
  const std::string bytesC = Pattern(400000, 3);
  const std::string bytesD = Pattern(400000, 4);
  IFMBlock* a = m_proxy.CreateBlock(300000);
  IFMBlock* b = m_proxy.CreateBlock(400000);
  IFMBlock* c = m_proxy.CreateBlock(400000);
  IFMBlock* d = m_proxy.CreateBlock(400000);
  // The oldest block is still being written: it is passed over.
  ASSERT_EQ(RT_OK, Write(a, bytesA.substr(0, 150000)));
  ASSERT_EQ(RT_OK, Write(b, bytesB));
  ASSERT_EQ(RT_OK, Write(c, bytesC));
  // This is b and c alone; the 150000 bytes of the unfinished a are not counted yet.
  EXPECT_EQ(800000, MemSize());
  ASSERT_EQ(RT_OK, Write(d, bytesD));
  // Completing d makes 1200000 bytes, over the limit. a is older but unfinished, so b goes out and
  // 800000 remain.
  EXPECT_FALSE(InMemory(b));
  EXPECT_TRUE(InMemory(c) && InMemory(d));
  EXPECT_EQ(800000, MemSize());
  // Completed now, the oldest block is the first to go.
  ASSERT_EQ(RT_OK, Write(a, bytesA.substr(150000)));
  // Age goes by creation, not completion: a was finished last, yet it is the one to leave. With
  // its 300000 bytes the total had reached 1100000.
  EXPECT_FALSE(InMemory(a));
  EXPECT_TRUE(InMemory(c) && InMemory(d));
  EXPECT_EQ(800000, MemSize());
  EXPECT_EQ(bytesB, Read(b, 0, 400000));
  EXPECT_EQ(bytesA, Read(a, 0, 300000));
  EXPECT_EQ(bytesC, Read(c, 0, 400000));
  EXPECT_EQ(bytesD, Read(d, 0, 400000));
  // Each read of a block on disk can bring it back and push another out, so only the limit is
  // checked here, not which blocks are in memory.
  EXPECT_LE(MemSize(), 1048576);

  // Releasing gives back what a block held in memory, and nothing for a block on disk.
  const int64_t before = MemSize();
  // Asked before the release, because the block may not exist afterwards and the reads above may
  // have moved it.
  const bool dInMemory = InMemory(d);
  m_proxy.ReleaseBlock(d->GetBlockId());
  EXPECT_EQ(before - (dInMemory ? 400000 : 0), MemSize());
}

TEST_F(CMemFileCacheBudgetTest, ReinitialiseWithBlocksOutstanding) {
  const std::string kept = Pattern(600000, 7);
  // The holder's own reference keeps this block alive when the cache drops its blocks at teardown.
  CRtAutoPtr<IFMBlock> held(m_proxy.CreateBlock(600000));
  ASSERT_EQ(RT_OK, Write(held.Get(), kept));
  IFMBlock* other = m_proxy.CreateBlock(600000);
  ASSERT_EQ(RT_OK, Write(other, Pattern(600000, 8)));
  // A block that is never written, so that teardown also meets an incomplete one.
  m_proxy.CreateBlock(5);
  // The two values make 1200000 bytes, so the older one is on disk. The rest of the test needs
  // this: the value has to be fetched from a file that teardown is about to remove.
  ASSERT_FALSE(InMemory(held.Get()));
  const std::string cacheDir = Cache().GetCacheDir();

  m_proxy.UnInitialize();
  EXPECT_FALSE(HasCacheFile(cacheDir));
  // The whole pool is free again although the held block still lives.
  EXPECT_EQ(65536u, Cache().GetFreeIdCount());
  // The holder keeps its value, now in memory of its own.
  EXPECT_TRUE(InMemory(held.Get()));
  EXPECT_EQ(kept, Read(held.Get(), 0, 600000));

  ASSERT_EQ(RT_OK, m_proxy.Initialize(std::string(std::getenv("HOME")) + "/elsewhere", 1, 16, false));
  // The second Initialize names another folder, but this cache object stays with the one from its
  // first run.
  EXPECT_EQ(cacheDir, Cache().GetCacheDir());
  EXPECT_EQ(0, MemSize());
  std::vector<IFMBlock*> fresh;
  for (unsigned seed = 0; seed < 3; ++seed) {
    fresh.push_back(m_proxy.CreateBlock(500000));
    ASSERT_TRUE(fresh.back());
    ASSERT_EQ(RT_OK, Write(fresh.back(), Pattern(500000, seed)));
  }
  // Numbering starts afresh, so this block has the same id as the held one from the earlier run.
  EXPECT_EQ(1u, fresh[0]->GetBlockId());
  // Two values make 1000000 bytes and fit; the third brings 1500000 and sends the oldest out.
  EXPECT_FALSE(InMemory(fresh[0]));
  // The old block ending counts nothing against the new run and hands no unit to its files.
  const int64_t before = MemSize();
  // The old block ends while its former id belongs to fresh[0]. The reads below would show wrong
  // bytes if its end disturbed the new run's blocks or units.
  held = nullptr;
  EXPECT_EQ(before, MemSize());
  for (unsigned seed = 0; seed < 3; ++seed) EXPECT_EQ(Pattern(500000, seed), Read(fresh[seed], 0, 500000));
}

TEST_F(CMemFileCacheTest, StatisticsEveryFifteenSecondsUntilTeardown) {
  // The fixture's run is ended first so that the new run sets its timer by the virtual clock.
  m_proxy.UnInitialize();
  VirtualClock clock;
  ASSERT_EQ(RT_OK, m_proxy.Initialize(m_folder, 16, 16, false));
  // 8 x 1048576 bytes are 8192 KB, half of the 16384 KB budget, which gives the 50.00% in the
  // expected line.
  for (int i = 0; i < 8; ++i) ASSERT_EQ(RT_OK, Write(m_proxy.CreateBlock(1048576), Pattern(1048576, i)));
  auto* timers = static_cast<CRtTimerQueueBase*>(CRtThreadManager::Instance()->GetMainThread()->GetTimerQueue());
  const std::string line = "CMemFileCache::OnTimer, 8192/16384 KB, 50.00% ";
  // Time moves only by Advance, and CheckExpire fires what is due: nothing at 14 seconds, the line
  // at 15.
  clock.Advance(CRtTimeValue(14));
  timers->CheckExpire();
  EXPECT_EQ(std::string::npos, InfoLog().find(line));
  clock.Advance(CRtTimeValue(1));
  timers->CheckExpire();
  EXPECT_NE(std::string::npos, InfoLog().find(line));
  // Counts by the prefix without figures, so a second line with other numbers would be noticed
  // too.
  EXPECT_EQ(1u, Count(InfoLog(), "CMemFileCache::OnTimer, "));
  // After teardown the timer is gone with the thread it was bound to.
  m_proxy.UnInitialize();
  // Two further periods pass; a timer still alive would raise the count.
  clock.Advance(CRtTimeValue(30));
  timers->CheckExpire();
  EXPECT_EQ(1u, Count(InfoLog(), "CMemFileCache::OnTimer, "));
}

TEST(CMemFileCacheFolderTest, DataFolderIsTrimmedAndNamedByRole) {
  CRtThreadManager::Instance();
  const std::string home = std::getenv("HOME");
  // Outer blanks are cut, a closing slash is not doubled, and blanks alone select the temporary
  // folder. The role decides the last part: filecache for a server, confcache otherwise.
  struct Case {
    std::string given;
    bool server;
    std::string cacheDir;
  } cases[] = {
      {"  " + home + "/x  ", false, home + "/x/confcache/"},
      {home + "/y/", true, home + "/y/filecache/"},
      {"   ", false, std::string(RtGetTmpDir()) + "/confcache/"},
      {CMemFileCache::ProcessDataDir(), false, home + "/tmp/sdcache/" + std::to_string(::getpid()) + "/confcache/"},
  };
  for (const Case& c : cases) {
    CMemFileCacheThreadProxy cache;
    ASSERT_EQ(RT_OK, cache.Initialize(c.given, 8, 64, c.server));
    EXPECT_EQ(c.cacheDir, cache.GetCache().GetCacheDir()) << c.given;
    struct stat st {};
    ASSERT_EQ(0, ::stat(c.cacheDir.c_str(), &st)) << c.given;
    EXPECT_EQ(0700u, st.st_mode & 0777) << c.given;
    cache.UnInitialize();
  }
}

TEST(CMemFileCacheFolderTest, NamesDifferFromRunToRunAndLeftoversAreCleared) {
  CRtThreadManager::Instance();
  const std::string folder = std::string(std::getenv("HOME")) + "/runs";
  const std::string cacheDir = folder + "/confcache/";
  ASSERT_EQ(0, ::mkdir(folder.c_str(), 0700));
  ASSERT_EQ(0, ::mkdir(cacheDir.c_str(), 0700));
  const std::string victim = folder + "/victim";
  WriteFile(victim, "keep me");
  // Left by runs that ended: old and new names, and a link somebody planted under such a name.
  WriteFile(cacheDir + "123.cache0", "old");
  WriteFile(cacheDir + "456-00112233aabbccdd.cache1", "old");
  ASSERT_EQ(0, ::symlink(victim.c_str(), (cacheDir + "789.cache0").c_str()));
  // Not ours to remove: another name, and a file a running cache holds.
  WriteFile(cacheDir + "notes.txt", "mine");
  WriteFile(cacheDir + "321-ffeeddccbbaa9988.cache0", "live");
  // A flock lock belongs to this opening of the file, so another opening conflicts with it even
  // within one process. That lets the test play the part of a second, running cache.
  const int liveFd = ::open((cacheDir + "321-ffeeddccbbaa9988.cache0").c_str(), O_RDONLY);
  ASSERT_GE(liveFd, 0);
  ASSERT_EQ(0, ::flock(liveFd, LOCK_EX));

  CMemFileCacheThreadProxy cache;
  ASSERT_EQ(RT_OK, cache.Initialize(folder, 8, 16, false));
  std::vector<std::string> names = ListFolder(cacheDir);
  // readdir promises no order, so the names are sorted before they are compared.
  std::sort(names.begin(), names.end());
  EXPECT_EQ((std::vector<std::string>{"321-ffeeddccbbaa9988.cache0", "notes.txt"}), names);
  // Clearing removed the planted link itself and left the file it pointed to alone.
  EXPECT_EQ("keep me", ReadFile(victim));
  ::close(liveFd);

  const std::string firstRun = cache.GetCache().GetDiskFile(0)->GetFileName();
  cache.UnInitialize();
  ASSERT_EQ(RT_OK, cache.Initialize(folder, 8, 16, false));
  const std::string secondRun = cache.GetCache().GetDiskFile(0)->GetFileName();
  // Both runs have the same process id, so the difference must come from the part after the dash.
  EXPECT_NE(firstRun, secondRun);
  const std::string prefix = cacheDir + std::to_string(::getpid()) + "-";
  for (const std::string& name : {firstRun, secondRun}) {
    // Searching backwards from position 0 can match only at the start, so this tests for the
    // prefix.
    ASSERT_EQ(0u, name.rfind(prefix, 0)) << name;
    // What remains between the prefix and ".cache0" must be 16 characters, as in
    // "456-00112233aabbccdd.cache1".
    EXPECT_EQ(16u, name.size() - prefix.size() - std::string(".cache0").size()) << name;
  }
  cache.UnInitialize();
}

TEST_F(CMemFileCacheTest, CacheFolderThatIsALinkIsNotUsed) {
  const std::string home = std::getenv("HOME");
  const std::string elsewhere = home + "/elsewhere";
  ASSERT_EQ(0, ::mkdir(elsewhere.c_str(), 0755));
  ASSERT_EQ(0, ::mkdir((home + "/linked").c_str(), 0700));
  ASSERT_EQ(0, ::symlink(elsewhere.c_str(), (home + "/linked/confcache").c_str()));

  CMemFileCacheThreadProxy cache;
  // Initialize succeeds although the folder cannot be used; the effect shows only when a value
  // should go to disk.
  ASSERT_EQ(RT_OK, cache.Initialize(home + "/linked", 1, 16, false));
  IFMBlock* a = cache.CreateBlock(600000);
  IFMBlock* b = cache.CreateBlock(600000);
  ASSERT_EQ(RT_OK, Write(a, Pattern(600000, 1)));
  // 1200000 bytes exceed the 1 MB budget, so the cache now has a reason to move the first value
  // out.
  ASSERT_EQ(RT_OK, Write(b, Pattern(600000, 2)));
  // Nothing reaches the folder behind the link; the values stay in memory and read back.
  EXPECT_TRUE(ListFolder(elsewhere).empty());
  EXPECT_TRUE(static_cast<CFMBlock*>(a)->IsInMemory());
  struct stat st {};
  ASSERT_EQ(0, ::stat(elsewhere.c_str(), &st));
  // A cache folder is otherwise set to 0700; an unchanged 0755 shows that the mode change did not
  // pass through the link.
  EXPECT_EQ(0755u, st.st_mode & 0777);
  EXPECT_EQ(Pattern(600000, 1), Read(a, 0, 600000));
  cache.UnInitialize();
}

}  // namespace
