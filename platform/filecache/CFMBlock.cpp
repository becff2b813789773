/*
 * Gathers a block's bytes as chained pieces, merges them once the announced length is reached, and
 * from then on serves ranges of the value. Only a complete block counts in the cache's memory
 * total, and only a complete one can be moved to disk. A read of a value that is on disk has the
 * worker thread load it first and counts it again afterwards. UpdateMemSize may push out the very
 * block that calls it, so m_data has to be settled before each such call.
 */
#include "platform/filecache/CFMBlock.h"

#include <memory>

#include "platform/filecache/CMemFileCache.h"
#include "platform/filecache/FileCacheResults.h"
#include "platform/network/RtFunctor.h"
#include "platform/network/RtLog.h"
#include "platform/network/RtMessageBlock.h"
#include "platform/network/RtThread.h"
#include "platform/network/RtThreadManager.h"
#include "platform/network/RtUtilities.h"

CFMBlock::CFMBlock(CMemFileCache* aMgr, uint32_t aBlockId, uint32_t aTotalLen)
    : m_mgr(aMgr), m_blockId(aBlockId), m_totalLen(aTotalLen), m_diskBlock(new CDiskDataBlock(aMgr)) {}

CFMBlock::~CFMBlock() {
  if (m_data) {
    m_data->DestroyChained();
    m_data = nullptr;
    // WriteData counted the bytes only on completion, so a partial block has nothing to give back;
    // a detached one has no cache to tell.
    if (IsWriteOK() && m_mgr) m_mgr->UpdateMemSize(-static_cast<int>(m_totalLen));
  }
}

void CFMBlock::DetachFromCache(bool aKeepValue) {
  // This must come first, since the load goes through m_diskBlock, which the next step drops.
  if (aKeepValue && !m_data && m_written) ReadFromFile(m_totalLen);
  m_diskBlock = nullptr;
  m_written = false;
  m_mgr = nullptr;
}

bool CFMBlock::CheckStatus() const {
  RT_ASSERTE_RETURN(m_totalLen <= cmax_block_data_len, false);
  RT_ASSERTE_RETURN(m_wirtePosition <= m_totalLen, false);
  return true;
}

void CFMBlock::AssertWorkerThread() const {
  CRtThread* worker = m_mgr ? m_mgr->GetWorkerThd() : nullptr;
  if (worker && !CRtThreadManager::IsEqualCurrentThread(worker->GetThreadId()))
    RtLogAssertFailed(__FILE__, __LINE__, "CRtThreadManager::IsEqualCurrentThread(m_mgr->GetWorkerThd()->GetThreadId())");
}

int CFMBlock::WriteData(uint32_t, CRtMessageBlock* aData) {
  const uint32_t blockLen = aData ? aData->GetChainedLength() : 0;
  RT_ASSERTE_RETURN(blockLen>0, RT_ERROR_INVALID_ARG);
  // Widened to 64 bits so that the sum cannot wrap: with 800 of 1000 bytes in, 200 more fit and
  // 201 are refused.
  RT_ASSERTE_RETURN((static_cast<uint64_t>(blockLen)+m_wirtePosition)<=m_totalLen, RT_ERROR_INVALID_ARG);
  RT_ASSERTE_RETURN(CheckStatus(), RT_ERROR_OUT_OF_MEMORY);
  CRtMessageBlock* piece = aData->DuplicateChained();
  if (m_data)
    m_data->Append(piece);
  else
    m_data = piece;
  m_wirtePosition += blockLen;
  // ReadData hands out ranges of a single contiguous buffer, so the pieces are copied into one
  // here.
  if (m_wirtePosition == m_totalLen) {
    auto* whole = new CRtMessageBlock(m_totalLen);
    const RtResult ret = m_data->Read(whole->GetTopLevelWritePtr(), m_totalLen, nullptr, false);
    RT_ASSERTE(!ret);
    whole->AdvanceTopLevelWritePtr(m_totalLen);
    m_data->DestroyChained();
    m_data = whole->DuplicateChained();
    delete whole;
    if (m_mgr) m_mgr->UpdateMemSize(static_cast<int>(m_totalLen));
  }
  return RT_OK;
}

int CFMBlock::ReadData(uint32_t aPos, uint32_t aLen, CRtMessageBlock*& aOut) {
  aOut = nullptr;
  RT_ASSERTE_RETURN(CheckStatus(), RT_ERROR_OUT_OF_MEMORY);
  RT_ASSERTE_RETURN(IsWriteOK(), FILECACHE_ERROR_INVALID_STATE);
  if (aPos > m_wirtePosition || static_cast<uint64_t>(aPos) + aLen > m_wirtePosition) {
    RT_LOG_WARN("CFMBlock::ReadData, invalid readPos=" << aPos << ",readLen=" << aLen << ",blockID=" << m_blockId
                                                      << ", totallen=" << m_totalLen
                                                      << " this=" << static_cast<void*>(this));
    return RT_ERROR_INVALID_ARG;
  }
  bool broughtBack = false;
  if (!m_data) {
    RT_ASSERTE_RETURN(m_mgr, FILECACHE_ERROR_INVALID_STATE);
    using ReadEvent = Function::MemFunctor1<CRtBindAutoPtrWrapper<CFMBlock>, int (CFMBlock::*)(unsigned int), unsigned int>;
    // The event holds a reference to this block, which keeps it alive during the load; passing
    // true sends the event and waits, so m_data can be checked right after.
    m_mgr->RunInWorker(new ReadEvent(CRtBindAutoPtrWrapper<CFMBlock>(this), &CFMBlock::ReadFromFile, m_totalLen), true);
    RT_ASSERTE_RETURN(m_data, RT_ERROR_FAILURE);
    broughtBack = true;
  }
  RT_ASSERTE_RETURN(m_data->GetChainedLength() == m_data->GetTopLevelLength(), RT_ERROR_OUT_OF_MEMORY);
  RT_ASSERTE_RETURN(m_data->GetChainedLength() == m_totalLen, RT_ERROR_OUT_OF_MEMORY);
  m_lastReadTime = RtGetTickCount();
  ++m_readCount;
  CRtMessageBlock* pData = m_data->DuplicateChained();
  RT_ASSERTE_RETURN(pData, FILECACHE_ERROR_NO_BLOCK);
  // For position 100 and length 50 in a 1000-byte value, 900 bytes remain after this step and the
  // split then cuts off 850.
  pData->AdvanceTopLevelReadPtr(aPos);
  // Show exactly aLen bytes: what lies behind them is split off and dropped.
  if (CRtMessageBlock* behind = pData->Disjoint(aLen)) behind->DestroyChained();
  aOut = pData;
  // Counted last, because going over budget can free m_data again; the caller's duplicate is
  // already made by then.
  if (broughtBack && m_mgr) m_mgr->UpdateMemSize(static_cast<int>(m_totalLen));
  return RT_OK;
}

// Leaves the memory count alone: ReadData adds the bytes after the load, and DetachFromCache wants
// them uncounted.
int CFMBlock::ReadFromFile(uint32_t aLength) {
  AssertWorkerThread();
  RT_ASSERTE_RETURN(!m_data, RT_ERROR_OUT_OF_MEMORY);
  auto* block = new CRtMessageBlock(aLength);
  uint32_t count = aLength;
  const RtResult ret = m_diskBlock ? m_diskBlock->ReadData(block->GetTopLevelWritePtr(), 0, count)
                                   : FILECACHE_ERROR_INVALID_STATE;
  if (ret != RT_OK) {
    RT_LOG_WARN("CFMBlock::ReadFromFile, ReadData failed. ret=" << ret << ",len=" << aLength
                                                                << " this=" << static_cast<void*>(this));
    delete block;
    return ret;
  }
  block->AdvanceTopLevelWritePtr(count);
  m_data = block->DuplicateChained();
  delete block;
  return RT_OK;
}

int CFMBlock::WriteToFile(CRtMessageBlock* aData) {
  AssertWorkerThread();
  RT_ASSERTE_RETURN(aData, RT_ERROR_INVALID_ARG);
  const uint32_t length = aData->GetChainedLength();
  std::unique_ptr<char[]> buffer(new char[length]);
  const RtResult copied = aData->Read(buffer.get(), length, nullptr, false);
  RT_ASSERTE_RETURN(!copied, RT_ERROR_OUT_OF_MEMORY);
  const RtResult ret = m_diskBlock->WriteData(buffer.get(), 0, length);
  if (ret != RT_OK) {
    RT_LOG_WARN("[FileCache]" << "CFMBlock::WriteToFile, WriteData failed. ret=" << ret << ",len=" << length
                              << " this=" << static_cast<void*>(this));
    return ret;
  }
  return RT_OK;
}

void CFMBlock::SaveToDisk() {
  AssertWorkerThread();
  RT_ASSERTE_RETURN_VOID(m_data);
  RT_ASSERTE_RETURN_VOID(IsWriteOK());
  RT_ASSERTE_RETURN_VOID(m_mgr && m_diskBlock);
  // A complete block takes no more writes, so a copy already on disk stays valid after the value
  // was read back, and the block can leave memory again without a second write.
  if (!m_written) {
    // Without a copy on disk the memory is the only copy of the value: keep it.
    if (WriteToFile(m_data) != RT_OK) return;
    m_written = true;
  }
  m_data->DestroyChained();
  m_data = nullptr;
  m_mgr->UpdateMemSize(-static_cast<int>(m_totalLen));
}
