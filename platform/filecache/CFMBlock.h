#pragma once
// A cache block: pieces collected in memory, one contiguous copy once complete, pushed to disk
// by the cache when it needs memory and brought back by a later read.

#include <cstdint>

#include "platform/filecache/CDiskDataBlock.h"
#include "platform/filecache/IFMBlock.h"
#include "platform/network/RtAutoPtr.h"
#include "platform/network/RtReferenceControl.h"

class CMemFileCache;
class CRtMessageBlock;

inline constexpr uint32_t cmax_block_data_len = 0x1000000;

class CFMBlock : public IFMBlock, public CRtReferenceControlT<CRtMutexThread> {
 public:
  CFMBlock(CMemFileCache* aMgr, uint32_t aBlockId, uint32_t aTotalLen);
  ~CFMBlock() override;

  uint32_t AddReference() override { return CRtReferenceControlT<CRtMutexThread>::AddReference(); }
  uint32_t ReleaseReference() override { return CRtReferenceControlT<CRtMutexThread>::ReleaseReference(); }

  int WriteData(uint32_t aLen, CRtMessageBlock* aData) override;
  int ReadData(uint32_t aPos, uint32_t aLen, CRtMessageBlock*& aOut) override;
  uint32_t GetBlockId() override { return m_blockId; }
  uint32_t GetTotalLen() override { return m_totalLen; }
  uint32_t GetBlockPos() override { return m_wirtePosition; }
  bool IsWriteOK() override { return m_totalLen != 0 && m_wirtePosition == m_totalLen; }
  bool IsInMemory() const { return m_data != nullptr; }
  bool IsWritten() const { return m_written; }

  int ReadFromFile(uint32_t aLength);
  int WriteToFile(CRtMessageBlock* aData);
  // Frees the memory of a complete value; the value stays in memory when it cannot reach the disk.
  void SaveToDisk();
  bool CheckStatus() const;
  // The cache is going away: with aKeepValue the value is brought into memory first; the disk
  // units go back and the block never calls on the cache again.
  void DetachFromCache(bool aKeepValue);

 private:
  void AssertWorkerThread() const;

  CMemFileCache* m_mgr;
  uint32_t m_blockId;
  uint32_t m_totalLen;
  uint32_t m_wirtePosition = 0;
  CRtMessageBlock* m_data = nullptr;
  uint64_t m_lastReadTime = 0;
  uint32_t m_readCount = 0;
  bool m_written = false;
  CRtAutoPtr<CDiskDataBlock> m_diskBlock;
};
