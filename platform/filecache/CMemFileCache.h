#pragma once
// The block cache: numbered blocks whose bytes stay in memory while the budget allows; complete
// blocks are pushed out, oldest first, into private cache files in fixed-size units.
// Blocks, units and the memory count are touched only on the worker thread its proxy gives it;
// folders, Initialize and UnInitialize belong to the thread that initialised it.

#include <cstdint>
#include <deque>
#include <list>
#include <string>
#include <vector>

#include "platform/filecache/CDiskFile.h"
#include "platform/filecache/IFMBlock.h"
#include "platform/filecache/IMemFileCache.h"
#include "platform/network/RtAutoPtr.h"
#include "platform/network/RtEventQueue.h"
#include "platform/network/RtTimerWrapper.h"

class CRtThread;
class CFMBlock;

class CMemFileCache : public IMemFileCache, public CRtTimerWrapperSink {
 public:
  CMemFileCache();
  ~CMemFileCache() override;
  CMemFileCache(const CMemFileCache&) = delete;
  CMemFileCache& operator=(const CMemFileCache&) = delete;

  // Sets the budget and unit size, prepares the private cache folder (clearing what earlier runs
  // left there) and starts the statistics timer on the calling thread.
  RtResult Initialize(const std::string& aFolder, uint32_t aMemMB, uint32_t aDiskUnitKB, bool aIsServer) override;
  // Releases every block, removes every cache file and makes every id free again. Blocks still
  // held elsewhere keep their value in memory and no longer count against the cache.
  void UnInitialize() override;

  // Worker thread only.
  IFMBlock* CreateBlock(uint32_t aSize) override;
  IFMBlock* GetBlock(uint32_t aId) override;
  // An id that names no live block is refused and changes nothing.
  void ReleaseBlock(uint32_t aId) override;

  // Adds a signed byte count to the memory the blocks hold; over budget, complete blocks go to
  // disk. Any thread: carried to the worker, run at once when there is none.
  int UpdateMemSize(int aDelta);
  RtResult RunInWorker(IRtEvent* aEvent, bool aWait);
  CRtThread* GetWorkerThd() const { return pWorkerThd_; }
  void SetWorkerThd(CRtThread* aWorker) { pWorkerThd_ = aWorker; }

  RtResult AllocDiskUnit(CDiskFileUnit*& aUnit);
  void FreeDiskUnit(CDiskFileUnit* aUnit);

  bool EnsureDir();
  bool FileExists(const std::string& aPath) const;
  // The verified cache folder, opened without following a link; -1 when it cannot be used.
  int GetCacheDirFd() const { return m_cacheDirFd; }
  const std::string& GetDataDir() const { return m_dataDir; }
  const std::string& GetCacheDir() const { return m_cacheDir; }
  int64_t GetMemSize() const { return m_memSize; }
  int64_t GetMemBudget() const { return mem_cache_size_; }
  size_t GetDiskFileCount() const { return m_files.size(); }
  const CDiskFile* GetDiskFile(size_t aNumber) const { return aNumber < m_files.size() ? m_files[aNumber].Get() : nullptr; }
  size_t GetFreeIdCount() const { return m_freeIds.size(); }

  // A data folder of this process's own under the temporary folder, for callers that want one.
  static std::string ProcessDataDir();

  void OnTimer(CRtTimerWrapper* aId) override;

 private:
  void SetDataDir(const std::string& aFolder);
  void ClearDiskCache();
  static bool DirExists(const std::string& aPath);
  static void CreateDir(const std::string& aPath);
  void CreateDiskFile();
  void SwapOutBlocks(int64_t aExcess);
  void ResetIds();
  void Teardown();
  void AssertOnWorker() const;
  void AssertOnUserThread() const;

  CRtThread* pWorkerThd_ = nullptr;
  int64_t mem_cache_size_ = 0;
  std::string m_dataDir;
  std::string m_cacheDir;
  bool m_isServer = false;
  int64_t m_memSize = 0;
  std::vector<CRtAutoPtr<CFMBlock>> m_blocks;
  std::deque<uint32_t> m_freeIds;
  std::vector<CRtAutoPtr<CDiskFile>> m_files;
  std::list<uint32_t> m_creationList;
  bool m_swapping = false;
  CRtTimerWrapper m_statTimer;
  // Fixed when the cache is built, from the unit size then in force.
  uint32_t m_idCount;
  int m_cacheDirFd = -1;
  // Part of every cache file name of this run, so that the names cannot be foretold.
  std::string m_runToken;
};
