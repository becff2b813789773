#pragma once

#include <sys/uio.h>

#include <cstdint>

#include "platform/network/RtAutoPtr.h"
#include "platform/network/RtDataBlock.h"
#include "platform/network/RtDefines.h"
#include "platform/network/RtString.h"

#ifndef RT_BIT_ENABLED
#define RT_BIT_ENABLED(flags, bit) (((flags) & (bit)) != 0)
#define RT_BIT_DISABLED(flags, bit) (((flags) & (bit)) == 0)
#endif

// A window (read and write pointers) on a byte area, linked into chains through the next
// pointer. The area is caller memory (DONT_DELETE) or a shared CRtDataBlock. Blocks made by a
// constructor belong to their creator's scope; duplicates live on the heap, carry DUPLICATED
// and are freed with DestroyChained by whoever holds the chain.
class CRtMessageBlock {
 public:
  enum MFlag : uint32_t {
    DONT_DELETE = 0x1,
    // Construction only: a data block of the size even though data is given (not copied).
    ALLOC_DATA_BLOCK = 0x2,
    READ_LOCKED = 0x100,
    WRITE_LOCKED = 0x200,
    DUPLICATED = 0x20000,
  };

  // With data (and without ALLOC_DATA_BLOCK) the block wraps the caller's aSize bytes with read
  // and write at their start: pass aAdvance = aSize to make them readable. Otherwise a data
  // block of aSize bytes is created, empty.
  explicit CRtMessageBlock(uint32_t aSize, const char* aData = nullptr, uint32_t aFlag = 0, uint32_t aAdvance = 0);
  CRtMessageBlock(CRtDataBlock* aDb, uint32_t aFlag);
  ~CRtMessageBlock();
  CRtMessageBlock(const CRtMessageBlock&) = delete;
  CRtMessageBlock& operator=(const CRtMessageBlock&) = delete;

  // One block.
  uint32_t GetTopLevelLength() const { return static_cast<uint32_t>(m_pWritePtr - m_pReadPtr); }
  uint32_t GetTopLevelSpace() const { return static_cast<uint32_t>(m_pEndPtr - m_pWritePtr); }
  const char* GetTopLevelReadPtr() const;
  char* GetTopLevelWritePtr() const;
  RtResult AdvanceTopLevelReadPtr(uint32_t aStep);
  RtResult AdvanceTopLevelWritePtr(uint32_t aStep);
  // Copies into this block's free space only; 10013 when not all of it fits.
  RtResult Write(const void* aData, uint32_t aCount, uint32_t* aWritten = nullptr);
  CRtMessageBlock* GetNext() const { return m_pNext; }
  uint32_t GetFlag() const { return m_Flag; }

  // The whole chain, called on its first block.
  uint32_t GetChainedLength() const;
  // Copies up to aCount bytes along the chain (none when aDst is null); 10013 when fewer were there.
  RtResult Read(void* aDst, uint32_t aCount, uint32_t* aRead = nullptr, bool aAdvance = true);
  RtResult AdvanceChainedReadPtr(uint32_t aCount, uint32_t* aAdvanced = nullptr);
  RtResult AdvanceChainedWritePtr(uint32_t aCount, uint32_t* aAdvanced = nullptr);
  // Links the chain behind the last block; a block already in this chain is refused.
  void Append(CRtMessageBlock* aMb);
  CRtMessageBlock* DuplicateTopLevel() const;
  CRtMessageBlock* DuplicateChained() const;
  void DestroyChained();
  // Splits after the first aStart readable bytes and returns the part behind, or null.
  CRtMessageBlock* Disjoint(uint32_t aStart);
  void SaveChainedReadPtr();
  // true: read pointers back to the saved ones; false: every block empty at its begin.
  void RewindChained(bool aRead);
  CRtMessageBlock* ReclaimGarbage();
  CRtString FlattenChained() const;
  bool IsEqual(const CRtMessageBlock* aOther) const;
  // Fills iovecs with the non-empty blocks; aRest gets the first block not taken.
  int FillIov(iovec* aIov, int aMax, uint32_t& aTotal, CRtMessageBlock*& aRest) const;

  static CRtString GetBlockStatistics();

 private:
  static uint32_t StoredFlags(uint32_t aFlag) { return aFlag & ~(ALLOC_DATA_BLOCK | 0xFF00u); }
  bool ChainContains(const CRtMessageBlock* aMb) const;

  CRtMessageBlock* m_pNext = nullptr;
  CRtAutoPtr<CRtDataBlock> m_pDataBlock;
  char* m_pReadPtr = nullptr;
  char* m_pWritePtr = nullptr;
  char* m_pSaveReadPtr = nullptr;
  char* m_pBeginPtr = nullptr;
  char* m_pEndPtr = nullptr;
  uint32_t m_Flag = 0;
};
