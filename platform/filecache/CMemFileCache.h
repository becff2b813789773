#pragma once
// The block cache: numbered blocks whose bytes stay in memory while the budget allows; complete
// blocks are pushed out, oldest first, into private cache files in fixed-size units.
// Blocks, units and the memory count are touched only on the cache's worker thread.

#include <cstdint>
#include <deque>
#include <functional>
#include <list>
#include <string>
#include <vector>

#include "platform/filecache/CDiskFile.h"
#include "platform/filecache/IFMBlock.h"
#include "platform/network/RtAutoPtr.h"
#include "platform/network/RtEventQueue.h"

class CRtThread;
class CFMBlock;

class CMemFileCache {
 public:
  CMemFileCache();
  ~CMemFileCache();
  CMemFileCache(const CMemFileCache&) = delete;
  CMemFileCache& operator=(const CMemFileCache&) = delete;

  // Sets the budget and unit size, prepares the private cache folder and starts the worker.
  // 10003 when already initialised, 10008 for a zero size.
  RtResult Initialize(const std::string& aFolder, uint32_t aMemMB, uint32_t aDiskUnitKB, bool aIsServer);
  // Releases every block, removes every cache file and stops the worker.
  void UnInitialize();

  // A new block of 1 .. 16777216 bytes held by the cache's table, or null; any thread.
  IFMBlock* CreateBlock(uint32_t aSize);
  IFMBlock* GetBlock(uint32_t aId);
  void ReleaseBlock(uint32_t aId);

  // Adds a signed byte count to the memory the blocks hold; over budget, complete blocks go to disk.
  int UpdateMemSize(int aDelta);
  RtResult RunInWorker(IRtEvent* aEvent, bool aWait);
  CRtThread* GetWorkerThd() const { return pWorkerThd_; }

  RtResult AllocDiskUnit(CDiskFileUnit*& aUnit);
  void FreeDiskUnit(CDiskFileUnit* aUnit);

  bool EnsureDir();
  bool FileExists(const std::string& aPath) const;
  const std::string& GetCacheDir() const { return m_cacheDir; }
  int64_t GetMemSize() const { return m_memSize; }
  int64_t GetMemBudget() const { return mem_cache_size_; }
  size_t GetDiskFileCount() const { return m_files.size(); }

 private:
  void SetDataDir(const std::string& aFolder);
  void CreateDiskFile();
  void SwapOutBlocks(int64_t aExcess);
  // Runs the work on the worker and waits; at once when called there.
  void OnWorker(std::function<void()> aWork);
  IFMBlock* CreateBlock_w(uint32_t aSize);
  void ReleaseBlock_w(uint32_t aId);
  int UpdateMemSize_w(int aDelta);
  void ResetIds();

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
};
