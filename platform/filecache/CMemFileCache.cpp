/*
 * Hands out numbered blocks and keeps their memory within a budget by moving complete ones to
 * disk. Blocks report size changes to UpdateMemSize, which hops to the worker thread if needed
 * and, when the total is too high, has SwapOutBlocks save blocks in order of creation.
 * AllocDiskUnit supplies units from the cache files and adds a file when the present ones are
 * full. Initialize must come first, since it sets the budget, the unit size and the folder;
 * Teardown lets go of blocks, then files, then the folder handle.
 */
#include "platform/filecache/CMemFileCache.h"

#include <unistd.h>

#include <cstdio>

#include "platform/filecache/CFMBlock.h"
#include "platform/filecache/FileCacheResults.h"
#include "platform/network/RtFunctor.h"
#include "platform/network/RtLog.h"
#include "platform/network/RtThread.h"
#include "platform/network/RtThreadManager.h"

namespace {

// The thread that last initialised a cache: folders, timers and teardown belong to it.
RT_THREAD_ID pUserThd_{};
bool s_hasUserThd = false;

constexpr uint32_t kFileSizeLimit = 1073741824u;

}  // namespace

CMemFileCache::CMemFileCache() : m_idCount(kFileSizeLimit / FILE_UNIT_SIZE) {
  RT_LOG_DEBUG("[FileCache]" << "CMemFileCache" << " this=" << static_cast<void*>(this));
  ResetIds();
}

CMemFileCache::~CMemFileCache() {
  RT_LOG_DEBUG("[FileCache]" << "~CMemFileCache" << " this=" << static_cast<void*>(this));
  if (!m_files.empty() || m_cacheDirFd >= 0) Teardown();
  m_statTimer.Cancel();
}

void CMemFileCache::ResetIds() {
  m_freeIds.clear();
  // Ids start at 1, so 0 is never given out.
  for (uint32_t id = 1; id <= m_idCount; ++id) m_freeIds.push_back(id);
  m_creationList.clear();
}

void CMemFileCache::AssertOnWorker() const {
  if (pWorkerThd_ && !CRtThreadManager::IsEqualCurrentThread(pWorkerThd_->GetThreadId()))
    RtLogAssertFailed(__FILE__, __LINE__, "CRtThreadManager::IsEqualCurrentThread(pWorkerThd_->GetThreadId())");
}

void CMemFileCache::AssertOnUserThread() const {
  if (s_hasUserThd && !CRtThreadManager::IsEqualCurrentThread(pUserThd_))
    RtLogAssertFailed(__FILE__, __LINE__, "CRtThreadManager::IsEqualCurrentThread(pUserThd_)");
}

RtResult CMemFileCache::Initialize(const std::string& aFolder, uint32_t aMemMB, uint32_t aDiskUnitKB, bool aIsServer) {
  if (CRtThread* current = CRtThreadManager::Instance()->GetCurrentThread()) {
    pUserThd_ = current->GetThreadId();
    s_hasUserThd = true;
  }
  RT_LOG_INFO("[FileCache]" << "CMemFileCache::Initialize, dataDir=" << aFolder.c_str() << ", isServer=" << aIsServer
                            << ", mem_cache_size=" << aMemMB << "MB" << ", diskUnit=" << aDiskUnitKB << "KB");
  RT_ASSERTE_RETURN(aMemMB, RT_ERROR_INVALID_ARG);
  RT_ASSERTE_RETURN(aDiskUnitKB, RT_ERROR_INVALID_ARG);
  // Called again without UnInitialize: the earlier files and blocks go first.
  if (!m_files.empty()) Teardown();
  mem_cache_size_ = static_cast<int64_t>(aMemMB) * 1048576;
  // Must follow the teardown: units already carved keep offsets based on the old size.
  FILE_UNIT_SIZE = aDiskUnitKB * 1024;
  m_isServer = aIsServer;
  // Each step needs the one before: the path, then the folder handle, then the removal of old
  // files through it. The new file is only named here and is opened when its first unit is asked
  // for.
  SetDataDir(aFolder);
  EnsureDir();
  ClearDiskCache();
  CreateDiskFile();
  const RtResult timer = m_statTimer.Schedule(this, CRtTimeValue(15), 0);
  if (timer != RT_OK) RT_LOG_WARN("[FileCache]" << "CMemFileCache::Initialize, no statistics timer. ret=" << timer);
  return RT_OK;
}

void CMemFileCache::UnInitialize() {
  AssertOnUserThread();
  RT_LOG_INFO("[FileCache]" << "CMemFileCache::UnInitialize");
  Teardown();
  RT_LOG_INFO("[FileCache]" << "CMemFileCache::UnInitialize, End. ");
}

void CMemFileCache::Teardown() {
  // A block somebody still holds takes its value with it; it never reaches the cache again.
  for (auto& block : m_blocks) {
    // m_blocks holds one reference itself, so a count above 1 means someone else still uses the
    // block. The files must still exist here, as a value on disk is read back from them.
    if (block) block->DetachFromCache(block->GetReference() > 1);
  }
  m_blocks.clear();
  // Unlinking goes through m_cacheDirFd, so the handle is closed only after this loop.
  for (auto& file : m_files) file->RemoveMee();
  m_files.clear();
  m_memSize = 0;
  ResetIds();
  if (m_cacheDirFd >= 0) ::close(m_cacheDirFd);
  m_cacheDirFd = -1;
  // The timer is bound to the initialising thread, which may be gone before this object is.
  m_statTimer.UnbindThread();
}

IFMBlock* CMemFileCache::CreateBlock(uint32_t aSize) {
  AssertOnWorker();
  RT_ASSERTE_RETURN(aSize, nullptr);
  RT_ASSERTE_RETURN(aSize <= cmax_block_data_len, nullptr);
  if (m_freeIds.empty()) {
    RT_LOG_ERROR("[FileCache]" << "CMemFileCache::CreateBlock, AllocID failed. ret=" << RT_ERROR_FAILURE
                               << " this=" << static_cast<void*>(this));
    return nullptr;
  }
  const uint32_t blockID = m_freeIds.front();
  m_freeIds.pop_front();
  if (blockID >= m_blocks.size()) {
    // Id 1 on an empty table makes 17 slots, enough up to id 16; id 17 then grows it to 33.
    m_blocks.resize(blockID + 16);
    RT_ASSERTE(m_blocks.size() == blockID+16);
  }
  m_blocks[blockID] = new CFMBlock(this, blockID, aSize);
  m_creationList.push_back(blockID);
  return m_blocks[blockID].Get();
}

IFMBlock* CMemFileCache::GetBlock(uint32_t aId) {
  AssertOnWorker();
  return aId < m_blocks.size() ? m_blocks[aId].Get() : nullptr;
}

void CMemFileCache::ReleaseBlock(uint32_t aId) {
  AssertOnWorker();
  // A second release, or an id never handed out, would put an id into the pool twice.
  if (aId >= m_blocks.size() || !m_blocks[aId]) {
    RT_LOG_WARN("[FileCache]" << "CMemFileCache::ReleaseBlock, no such block. blockID=" << aId
                              << " this=" << static_cast<void*>(this));
    return;
  }
  m_blocks[aId] = nullptr;
  // Reusing the latest freed id first keeps m_blocks from growing.
  m_freeIds.push_front(aId);
  m_creationList.remove(aId);
}

int CMemFileCache::UpdateMemSize(int aDelta) {
  if (pWorkerThd_ && !CRtThreadManager::IsEqualCurrentThread(pWorkerThd_->GetThreadId())) {
    using Carrier = Function::MemFunctor1<CMemFileCache*, int (CMemFileCache::*)(int), int>;
    // The call repeats itself on the worker and waits, so that the count is changed there.
    const RtResult ret = RunInWorker(new Carrier(this, &CMemFileCache::UpdateMemSize, aDelta), true);
    RT_ASSERTE(!ret);
    return 0;
  }
  m_memSize += aDelta;
  // Each saved block calls back here with a negative amount; without m_swapping, a total still
  // over budget would start a second pass inside the first.
  if (m_memSize > mem_cache_size_ && !m_swapping) {
    m_swapping = true;
    SwapOutBlocks(m_memSize - mem_cache_size_);
    m_swapping = false;
  }
  return 0;
}

void CMemFileCache::SwapOutBlocks(int64_t aExcess) {
  RT_ASSERTE_RETURN_VOID(aExcess > 0);
  for (uint32_t id : m_creationList) {
    CFMBlock* block = id < m_blocks.size() ? m_blocks[id].Get() : nullptr;
    if (block && block->IsInMemory() && block->IsWriteOK()) {
      block->SaveToDisk();
      // A block whose disk write failed is still in memory and must not count as freed. With
      // 300000 bytes to shed and blocks of 200000, two saves bring this to -100000 and end the
      // loop.
      if (!block->IsInMemory()) aExcess -= block->GetTotalLen();
    }
    if (aExcess <= 0) break;
  }
}

RtResult CMemFileCache::RunInWorker(IRtEvent* aEvent, bool aWait) {
  RT_ASSERTE_RETURN(aEvent, RT_ERROR_INVALID_ARG);
  if (!pWorkerThd_ || !pWorkerThd_->GetEventQueue()) {
    RtLogAssertFailed(__FILE__, __LINE__, "pWorkerThd_ && pWorkerThd_->GetEventQueue()");
    aEvent->OnEventDone();
    return FILECACHE_ERROR_INVALID_STATE;
  }
  IRtEventQueue* queue = pWorkerThd_->GetEventQueue();
  return aWait ? queue->SendEvent(aEvent) : queue->PostEvent(aEvent);
}

RtResult CMemFileCache::AllocDiskUnit(CDiskFileUnit*& aUnit) {
  AssertOnWorker();
  for (auto& file : m_files) {
    // A file at the limit still serves units that were returned to it. With 16384-byte units a
    // batch takes 262144 bytes, so the limit is reached after 4096 batches.
    if (file->HasFreeUnit() || file->GetAllocatedSize() < kFileSizeLimit) return file->GetFreeUnit(aUnit);
  }
  CreateDiskFile();
  RT_ASSERTE(! m_files.back()->IsFileFull());
  return m_files.back()->GetFreeUnit(aUnit);
}

void CMemFileCache::FreeDiskUnit(CDiskFileUnit* aUnit) {
  if (!aUnit || aUnit->file_number_ >= m_files.size()) return;
  // file_number_ works as an index because files are only appended, or all dropped together.
  m_files[aUnit->file_number_]->PutFreeUnit(aUnit);
}

void CMemFileCache::OnTimer(CRtTimerWrapper*) {
  RT_ASSERTE_RETURN_VOID(mem_cache_size_);
  char text[128];
  // For 52428800 of 104857600 bytes the text is "51200/102400 KB, 50.00% ".
  std::snprintf(text, sizeof(text), "%d/%d KB, %.2f%% ", static_cast<int>(m_memSize / 1024),
                static_cast<int>(mem_cache_size_ / 1024),
                static_cast<double>(static_cast<float>(m_memSize) * 100 / static_cast<float>(mem_cache_size_)));
  RT_LOG_DEBUG("[FileCache]" << "CMemFileCache::OnTimer, " << text);
}
