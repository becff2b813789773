/*
 * Implements message buffers whose bytes may be spread over a chain of blocks, so that data can be
 * split, copied and sent without first being joined. Each block's readable bytes lie between its
 * read and write pointers, and its free space runs from there to the end pointer. Chain methods
 * start at the block they are called on and follow the next pointers. Duplicates share the data
 * block where there is one, and the DUPLICATED flag decides which blocks the chain methods may
 * delete.
 */
#include "platform/network/RtMessageBlock.h"

#include <atomic>
#include <cstdio>
#include <cstring>
#include <new>

#include "platform/network/RtLog.h"

namespace {
std::atomic<uint64_t> s_constructed{0};
std::atomic<uint64_t> s_destroyed{0};
}  // namespace

// If the data block can't be created, the pointers stay null and the block has neither length nor
// space. Callers see this when Write reports partial data. An aAdvance larger than the space is
// logged and leaves the block empty.
CRtMessageBlock::CRtMessageBlock(uint32_t aSize, const char* aData, uint32_t aFlag, uint32_t aAdvance)
    : m_Flag(StoredFlags(aFlag)) {
  ++s_constructed;
  if (aData && RT_BIT_DISABLED(aFlag, ALLOC_DATA_BLOCK)) {
    m_pBeginPtr = m_pReadPtr = m_pWritePtr = const_cast<char*>(aData);
    m_pEndPtr = m_pBeginPtr + aSize;
    m_Flag |= DONT_DELETE;
  } else {
    if (aData) RT_ASSERTE(RT_BIT_DISABLED(aFlag, CRtMessageBlock::DONT_DELETE));
    m_Flag &= ~DONT_DELETE;
    if (aSize > 0) {
      CRtDataBlock* block = nullptr;
      if (CRtDataBlock::Create(block, aSize) == RT_OK) {
        m_pDataBlock = block;
        block->ReleaseReference();  // the auto pointer holds it now
        m_pBeginPtr = m_pReadPtr = m_pWritePtr = block->GetBasePtr();
        m_pEndPtr = m_pBeginPtr + aSize;
      }
    }
  }
  if (aAdvance) AdvanceTopLevelWritePtr(aAdvance);
}

// Shares the given data block over its full length. The window starts empty even if the data block
// already holds bytes; DuplicateTopLevel sets the pointers afterwards.
CRtMessageBlock::CRtMessageBlock(CRtDataBlock* aDb, uint32_t aFlag) : m_pDataBlock(aDb), m_Flag(StoredFlags(aFlag)) {
  ++s_constructed;
  RT_ASSERTE(RT_BIT_DISABLED(aFlag, CRtMessageBlock::DONT_DELETE));
  m_Flag &= ~DONT_DELETE;
  if (aDb) {
    m_pBeginPtr = m_pReadPtr = m_pWritePtr = aDb->GetBasePtr();
    m_pEndPtr = m_pBeginPtr + aDb->GetLength();
  }
}

CRtMessageBlock::~CRtMessageBlock() { ++s_destroyed; }

const char* CRtMessageBlock::GetTopLevelReadPtr() const {
  RT_ASSERTE(RT_BIT_DISABLED(m_Flag, CRtMessageBlock::READ_LOCKED));
  return m_pReadPtr;
}

char* CRtMessageBlock::GetTopLevelWritePtr() const {
  RT_ASSERTE(RT_BIT_DISABLED(m_Flag, CRtMessageBlock::WRITE_LOCKED));
  return m_pWritePtr;
}

// The step is compared with the length before the pointer moves, so a refused step changes
// nothing.
RtResult CRtMessageBlock::AdvanceTopLevelReadPtr(uint32_t aStep) {
  if (aStep > GetTopLevelLength()) {
    RtLogAssertFailed(__FILE__, __LINE__, "m_pWritePtr >= m_pReadPtr + aStep");
    return RT_ERROR_NOT_AVAILABLE;
  }
  m_pReadPtr += aStep;
  return RT_OK;
}

RtResult CRtMessageBlock::AdvanceTopLevelWritePtr(uint32_t aStep) {
  if (aStep > GetTopLevelSpace()) {
    RtLogAssertFailed(__FILE__, __LINE__, "m_pWritePtr + aStep <= m_pEndPtr");
    return RT_ERROR_NOT_AVAILABLE;
  }
  m_pWritePtr += aStep;
  return RT_OK;
}

// With 10 bytes free and aCount = 16, this copies 10, sets aWritten to 10 and returns
// RT_ERROR_PARTIAL_DATA. A null aData still moves the write pointer, which reserves the bytes
// without filling them.
RtResult CRtMessageBlock::Write(const void* aData, uint32_t aCount, uint32_t* aWritten) {
  uint32_t fits = aCount <= GetTopLevelSpace() ? aCount : GetTopLevelSpace();
  if (aData && fits > 0) std::memcpy(m_pWritePtr, aData, fits);
  m_pWritePtr += fits;
  if (aWritten) *aWritten = fits;
  return fits == aCount ? RT_OK : RT_ERROR_PARTIAL_DATA;
}

uint32_t CRtMessageBlock::GetChainedLength() const {
  uint32_t length = 0;
  for (const CRtMessageBlock* block = this; block; block = block->m_pNext) length += block->GetTopLevelLength();
  return length;
}

// Takes what each block has until aCount is reached: with blocks of 4 and 6 bytes, a read of 7
// takes 4 and then 3. With aAdvance false the bytes stay readable. Emptied blocks remain linked,
// and on a short read the bytes found are still consumed.
RtResult CRtMessageBlock::Read(void* aDst, uint32_t aCount, uint32_t* aRead, bool aAdvance) {
  char* out = static_cast<char*>(aDst);
  uint32_t taken = 0;
  for (CRtMessageBlock* block = this; block && taken < aCount; block = block->m_pNext) {
    uint32_t length = block->GetTopLevelLength();
    uint32_t take = aCount - taken < length ? aCount - taken : length;
    if (take == 0) continue;
    if (out) std::memcpy(out + taken, block->m_pReadPtr, take);
    if (aAdvance) block->m_pReadPtr += take;
    taken += take;
  }
  if (aRead) *aRead = taken;
  return taken == aCount ? RT_OK : RT_ERROR_PARTIAL_DATA;
}

RtResult CRtMessageBlock::AdvanceChainedReadPtr(uint32_t aCount, uint32_t* aAdvanced) {
  // A zero count succeeds at once and leaves aAdvanced untouched.
  if (aCount == 0) return RT_OK;
  return Read(nullptr, aCount, aAdvanced, true);
}

// Refills chains of emptied blocks in place, so every block must start at its begin pointer.
RtResult CRtMessageBlock::AdvanceChainedWritePtr(uint32_t aCount, uint32_t* aAdvanced) {
  if (aCount == 0) return RT_OK;
  uint32_t remaining = aCount;
  for (CRtMessageBlock* block = this; block; block = block->m_pNext) {
    if (block->m_pBeginPtr != block->m_pReadPtr) {
      RtLogAssertFailed(__FILE__, __LINE__, "pCurrent->m_pBeginPtr == pCurrent->m_pReadPtr");
      RT_LOG_ERROR("CRtMessageBlock::AdvanceChainedWritePtr, can't advance. m_pBeginPtr="
                   << static_cast<const void*>(block->m_pBeginPtr)
                   << " m_pReadPtr=" << static_cast<const void*>(block->m_pReadPtr));
      // Blocks already passed keep their new write pointers, so the caller needs this count to
      // know how much was taken.
      if (aAdvanced) *aAdvanced = aCount - remaining;
      return RT_ERROR_PARTIAL_DATA;
    }
    uint32_t space = block->GetTopLevelSpace();
    // With free spaces of 4 and 10 and aCount = 6, the first block is filled to its end and the
    // second advances by 2.
    if (space >= remaining) {
      block->m_pWritePtr += remaining;
      if (aAdvanced) *aAdvanced = aCount;
      return RT_OK;
    }
    block->m_pWritePtr = block->m_pEndPtr;
    remaining -= space;
  }
  if (remaining == aCount) RtLogAssertFailed(__FILE__, __LINE__, "aCount > dwNeedWrite");
  if (aAdvanced) *aAdvanced = aCount - remaining;
  return RT_ERROR_PARTIAL_DATA;
}

bool CRtMessageBlock::ChainContains(const CRtMessageBlock* aMb) const {
  for (const CRtMessageBlock* block = this; block; block = block->m_pNext) {
    if (block == aMb) return true;
  }
  return false;
}

// Both chains are walked before linking, so the cost grows with their lengths. A null chain is
// ignored.
void CRtMessageBlock::Append(CRtMessageBlock* aMb) {
  if (!aMb) return;
  // Linking a block that is already in the chain, or a chain that leads back into this one,
  // would make a cycle that no walk of the chain ever leaves.
  if (ChainContains(aMb) || aMb->ChainContains(this)) {
    RtLogAssertFailed(__FILE__, __LINE__, "aMb != pMbMove");
    return;
  }
  CRtMessageBlock* last = this;
  while (last->m_pNext) last = last->m_pNext;
  last->m_pNext = aMb;
}

// A block on caller memory gets its own copy of the bytes, because that memory may go away before
// the duplicate does. Otherwise both blocks share one data block, and bytes written through one
// show through the other. The copy is not linked to any chain and has no saved read pointer.
// Returns null when memory runs out.
CRtMessageBlock* CRtMessageBlock::DuplicateTopLevel() const {
  CRtMessageBlock* copy = nullptr;
  uint32_t size = static_cast<uint32_t>(m_pEndPtr - m_pBeginPtr);
  if (RT_BIT_ENABLED(m_Flag, DONT_DELETE) && size > 0) {
    copy = new (std::nothrow) CRtMessageBlock(size, m_pBeginPtr, ALLOC_DATA_BLOCK);
    if (!copy) return nullptr;
    if (!copy->m_pDataBlock.Get()) {
      delete copy;
      return nullptr;
    }
    // The constructor doesn't copy the data when ALLOC_DATA_BLOCK is set. The whole area is
    // copied, not just the readable part, so the offsets below also hold in the copy.
    std::memcpy(copy->m_pBeginPtr, m_pBeginPtr, size);
  } else {
    copy = new (std::nothrow) CRtMessageBlock(m_pDataBlock.Get(), 0);
    if (!copy) return nullptr;
  }
  // Pointers are carried over as offsets, because the copy may start at another address: read at 4
  // and write at 10 stay 4 and 10.
  copy->m_pReadPtr = copy->m_pBeginPtr ? copy->m_pBeginPtr + (m_pReadPtr - m_pBeginPtr) : nullptr;
  copy->m_pWritePtr = copy->m_pBeginPtr ? copy->m_pBeginPtr + (m_pWritePtr - m_pBeginPtr) : nullptr;
  copy->m_Flag = StoredFlags(m_Flag) & ~DONT_DELETE;
  copy->m_Flag |= DUPLICATED;
  RT_ASSERTE(copy->m_pReadPtr <= copy->m_pWritePtr);
  RT_ASSERTE(copy->m_pWritePtr <= copy->m_pEndPtr);
  return copy;
}

// Gives a full chain or null: if one block fails, the copies made so far are destroyed. Empty
// blocks are duplicated too.
CRtMessageBlock* CRtMessageBlock::DuplicateChained() const {
  CRtMessageBlock* head = nullptr;
  CRtMessageBlock* tail = nullptr;
  for (const CRtMessageBlock* block = this; block; block = block->m_pNext) {
    CRtMessageBlock* copy = block->DuplicateTopLevel();
    if (!copy) {
      RT_LOG_WARN("CRtMessageBlock::DuplicateChained, return NULL from DuplicateTopLevel!"
                  << " this=" << static_cast<const void*>(this));
      if (head) head->DestroyChained();
      return nullptr;
    }
    if (tail) {
      tail->m_pNext = copy;
    } else {
      head = copy;
    }
    tail = copy;
  }
  return head;
}

void CRtMessageBlock::DestroyChained() {
  CRtMessageBlock* block = this;
  while (block) {
    // The next pointer must be read before the block is deleted. A block without DUPLICATED is
    // logged and left to its creator.
    CRtMessageBlock* next = block->m_pNext;
    if (RT_BIT_ENABLED(block->m_Flag, DUPLICATED)) {
      delete block;
    } else {
      RtLogAssertFailed(__FILE__, __LINE__, "RT_BIT_ENABLED(pMbMove->m_Flag, DUPLICATED)");
    }
    block = next;
  }
}

// The first part stays with this block, and the returned tail belongs to the caller. Null can mean
// that the chain is too short, that a duplicate failed, or just that nothing lies behind aStart.
CRtMessageBlock* CRtMessageBlock::Disjoint(uint32_t aStart) {
  uint32_t length = GetChainedLength();
  if (length < aStart) {
    RT_LOG_WARN("CRtMessageBlock::Disjoint, start=" << aStart << " len=" << length
                                                    << " this=" << static_cast<const void*>(this));
    return nullptr;
  }
  uint32_t remaining = aStart;
  CRtMessageBlock* split = this;
  for (; split; split = split->m_pNext) {
    uint32_t blockLength = split->GetTopLevelLength();
    // Empty blocks at the split point are skipped, so that aStart = 0 splits at the first block
    // with data.
    if (remaining == 0 && blockLength == 0) continue;
    if (blockLength >= remaining) break;
    remaining -= blockLength;
  }
  if (!split) return nullptr;

  CRtMessageBlock* tail = nullptr;
  // With blocks of 4 and 6 bytes, aStart = 4 falls on a border and the chain is just unlinked
  // there. aStart = 7 leaves remaining = 3 in the second block, which is duplicated: the original
  // keeps its first 3 bytes and the duplicate starts behind them.
  if (remaining == split->GetTopLevelLength()) {
    tail = split->m_pNext;
    split->m_pNext = nullptr;
  } else {
    tail = split->DuplicateTopLevel();
    if (!tail) {
      RT_LOG_WARN("CRtMessageBlock::Disjoint, return NULL from DuplicateTopLevel!"
                  << " this=" << static_cast<const void*>(this));
      return nullptr;
    }
    tail->m_pNext = split->m_pNext;
    tail->m_pReadPtr += remaining;
    split->m_pWritePtr = split->m_pReadPtr + remaining;
    split->m_pNext = nullptr;
  }
  if (!tail) return nullptr;

  // The caller frees the tail with DestroyChained, so every block of it must be a duplicate.
  for (CRtMessageBlock** link = &tail; *link; link = &(*link)->m_pNext) {
    CRtMessageBlock* block = *link;
    if (RT_BIT_ENABLED(block->m_Flag, DUPLICATED)) continue;
    RT_LOG_WARN("CRtMessageBlock::Disjoint, there are not DUPLICATED blocks behind the disjointed block.");
    CRtMessageBlock* copy = block->DuplicateTopLevel();
    if (!copy) return nullptr;
    copy->m_pNext = block->m_pNext;
    // The original is taken out of the chain but not deleted, since it belongs to its creator.
    block->m_pNext = nullptr;
    *link = copy;
  }
  return tail;
}

void CRtMessageBlock::SaveChainedReadPtr() {
  for (CRtMessageBlock* block = this; block; block = block->m_pNext) block->m_pSaveReadPtr = block->m_pReadPtr;
}

// Rewinding to the saved pointers needs an earlier SaveChainedReadPtr; a block without one is
// logged and keeps its position. Passing false makes the chain ready for AdvanceChainedWritePtr,
// which requires read pointers at the begin.
void CRtMessageBlock::RewindChained(bool aRead) {
  for (CRtMessageBlock* block = this; block; block = block->m_pNext) {
    if (aRead) {
      RT_ASSERTE(block->m_pSaveReadPtr);
      if (block->m_pSaveReadPtr) block->m_pReadPtr = block->m_pSaveReadPtr;
    } else {
      block->m_pReadPtr = block->m_pWritePtr = block->m_pBeginPtr;
    }
    RT_ASSERTE(block->m_pReadPtr <= block->m_pWritePtr);
  }
}

// Drops empty blocks from the front and returns the first one with data, or null. Callers must go
// on with the returned pointer, because this block may have been deleted. Empty blocks further
// back stay, and those without DUPLICATED are passed over but not freed.
CRtMessageBlock* CRtMessageBlock::ReclaimGarbage() {
  CRtMessageBlock* block = this;
  while (block && block->GetTopLevelLength() == 0) {
    CRtMessageBlock* next = block->m_pNext;
    if (RT_BIT_ENABLED(block->m_Flag, DUPLICATED)) delete block;
    block = next;
  }
  return block;
}

CRtString CRtMessageBlock::FlattenChained() const {
  CRtString text;
  text.reserve(GetChainedLength());
  for (const CRtMessageBlock* block = this; block; block = block->m_pNext) {
    text.append(block->m_pReadPtr, block->GetTopLevelLength());
  }
  return text;
}

// Compares the readable bytes, not how they are divided: "ab" + "c" equals "a" + "bc". Checking
// the lengths first avoids building two strings when they differ.
bool CRtMessageBlock::IsEqual(const CRtMessageBlock* aOther) const {
  if (!aOther) return false;
  return GetChainedLength() == aOther->GetChainedLength() && FlattenChained() == aOther->FlattenChained();
}

// The entries point into the blocks, so the chain must stay alive and unchanged while they are
// used. Read pointers don't move; the caller advances them by what was really consumed. With aMax
// = 2 and blocks of 5, 0, 3 and 7 bytes, two entries total 8 and aRest is the block of 7.
int CRtMessageBlock::FillIov(iovec* aIov, int aMax, uint32_t& aTotal, CRtMessageBlock*& aRest) const {
  int count = 0;
  aTotal = 0;
  const CRtMessageBlock* block = this;
  for (; block && count < aMax; block = block->m_pNext) {
    uint32_t length = block->GetTopLevelLength();
    if (length == 0) continue;
    aIov[count].iov_base = block->m_pReadPtr;
    aIov[count].iov_len = length;
    aTotal += length;
    ++count;
  }
  aRest = const_cast<CRtMessageBlock*>(block);
  return count;
}

// The difference between the two counts is the number of blocks alive, so a steadily growing gap
// points to chains that are not being destroyed.
CRtString CRtMessageBlock::GetBlockStatistics() {
  char text[96];
  std::snprintf(text, sizeof(text), " [msgblock c-%d d-%d]", static_cast<int>(s_constructed.load()),
                static_cast<int>(s_destroyed.load()));
  return text;
}
