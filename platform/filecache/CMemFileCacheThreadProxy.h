#pragma once
// The block cache everybody uses: owns the cache's worker thread and carries block creation,
// lookup and release there, waiting for the result. Reached through
// CRtSingletonT<CMemFileCacheThreadProxy>::Instance(); tests may build their own.

#include <atomic>

#include "platform/filecache/CMemFileCache.h"
#include "platform/filecache/IMemFileCache.h"
#include "platform/network/RtFunctor.h"

class CRtThread;

class CMemFileCacheThreadProxy : public IMemFileCache {
 public:
  CMemFileCacheThreadProxy() = default;
  ~CMemFileCacheThreadProxy() override;

  // 10003 while initialised; 10001 when the worker thread cannot be made.
  RtResult Initialize(const std::string& aFolder, uint32_t aMemMB, uint32_t aDiskUnitKB, bool aIsServer) override;
  // Stops the worker, then tears the cache down. Without a worker only the cache is torn down.
  void UnInitialize() override;
  IFMBlock* CreateBlock(uint32_t aSize) override;
  IFMBlock* GetBlock(uint32_t aId) override;
  void ReleaseBlock(uint32_t aId) override;

  CMemFileCache& GetCache() { return m_cache; }
  CRtThread* GetWorkerThd() const { return pWorkerThd_.load(); }

 private:
  int CreateBlock_w(unsigned int aSize, IFMBlock** aBlock);
  int GetBlock_w(unsigned int aId, IFMBlock** aBlock);
  int ReleaseBlock_w(unsigned int aId);
  bool OnWorker() const;
  // Runs the carrier on the worker and waits; false when it could not be handed over.
  bool CarryToWorker(Function::Functor* aCarrier);

  CMemFileCache m_cache;
  std::atomic<CRtThread*> pWorkerThd_{nullptr};
};
