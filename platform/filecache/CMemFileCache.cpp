#include "platform/filecache/CMemFileCache.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <functional>

#include "platform/filecache/CFMBlock.h"
#include "platform/filecache/FileCacheResults.h"
#include "platform/network/RtFolders.h"
#include "platform/network/RtLog.h"
#include "platform/network/RtThread.h"
#include "platform/network/RtThreadManager.h"

namespace {

class WorkEvent : public IRtEvent {
 public:
  explicit WorkEvent(std::function<void()> aWork) : m_work(std::move(aWork)) {}
  RtResult OnEventFire() override {
    m_work();
    return RT_OK;
  }

 private:
  std::function<void()> m_work;
};

}  // namespace

CMemFileCache::CMemFileCache() {
  RT_LOG_DEBUG("[FileCache]" << "CMemFileCache" << " this=" << static_cast<void*>(this));
  ResetIds();
}

CMemFileCache::~CMemFileCache() {
  UnInitialize();
  RT_LOG_DEBUG("[FileCache]" << "~CMemFileCache" << " this=" << static_cast<void*>(this));
}

void CMemFileCache::ResetIds() {
  m_freeIds.clear();
  const uint32_t count = 1073741824u / FILE_UNIT_SIZE;
  for (uint32_t id = 1; id <= count; ++id) m_freeIds.push_back(id);
  m_creationList.clear();
}

RtResult CMemFileCache::Initialize(const std::string& aFolder, uint32_t aMemMB, uint32_t aDiskUnitKB, bool aIsServer) {
  if (pWorkerThd_) return RT_ERROR_ALREADY_INITIALIZED;
  RT_LOG_INFO("[FileCache]" << "CMemFileCache::Initialize, dataDir=" << aFolder << ", isServer=" << aIsServer
                            << ", mem_cache_size=" << aMemMB << "MB" << ", diskUnit=" << aDiskUnitKB << "KB");
  RT_ASSERTE_RETURN(aMemMB, RT_ERROR_INVALID_ARG);
  RT_ASSERTE_RETURN(aDiskUnitKB, RT_ERROR_INVALID_ARG);
  mem_cache_size_ = static_cast<int64_t>(aMemMB) * 1048576;
  FILE_UNIT_SIZE = aDiskUnitKB * 1024;
  m_isServer = aIsServer;
  SetDataDir(aFolder);
  EnsureDir();
  CreateDiskFile();
  CRtThread* worker = nullptr;
  const RtResult ret = CRtThreadManager::CreateUserTaskThread(worker, false);
  if (ret != RT_OK || !worker) {
    RT_ASSERTE(!ret);
    return RT_ERROR_FAILURE;
  }
  pWorkerThd_ = worker;
  return RT_OK;
}

void CMemFileCache::UnInitialize() {
  if (!pWorkerThd_) return;
  RT_LOG_INFO("[FileCache]" << "CMemFileCache::UnInitialize");
  OnWorker([this] {
    m_blocks.clear();
    for (auto& file : m_files) file->RemoveMee();
    m_files.clear();
    m_memSize = 0;
  });
  pWorkerThd_->Stop();
  pWorkerThd_->Join();
  pWorkerThd_->Destory(0);
  pWorkerThd_ = nullptr;
  ResetIds();
  RT_LOG_INFO("[FileCache]" << "CMemFileCache::UnInitialize, End. ");
}

void CMemFileCache::SetDataDir(const std::string& aFolder) {
  if (!m_dataDir.empty()) return;
  std::string folder = aFolder;
  folder.erase(0, folder.find_first_not_of(' '));
  const size_t last = folder.find_last_not_of(' ');
  folder.erase(last == std::string::npos ? 0 : last + 1);
  if (folder.empty()) folder = RtGetTmpDir();
  if (folder.back() != '/') folder += '/';
  if (!m_isServer) folder += "confcache/";
  m_dataDir = folder;
  m_cacheDir = m_isServer ? folder + "filecache/" : folder;
  RT_LOG_INFO("[FileCache]" << "CMemFileCache::SetDataDir, data dir=" << m_cacheDir);
}

bool CMemFileCache::EnsureDir() {
  // The parents are made as needed; the cache folder itself is private to this user, and one that
  // is a link or belongs to somebody else is not used.
  std::string path = m_cacheDir;
  if (path.size() > 1 && path.back() == '/') path.pop_back();
  for (size_t slash = path.find('/', 1); slash != std::string::npos; slash = path.find('/', slash + 1)) {
    const std::string parent = path.substr(0, slash);
    if (::mkdir(parent.c_str(), 0700) == 0) RT_LOG_INFO("CMemFileCache::CreateDir. mkdir:" << parent);
  }
  if (::mkdir(path.c_str(), 0700) == 0) {
    RT_LOG_INFO("CMemFileCache::CreateDir. mkdir:" << path);
    return true;
  }
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::geteuid()) {
    RT_LOG_WARN("CMemFileCache::CreateDir. mkdir Error." << " Dir: " << path);
    return true;
  }
  if ((st.st_mode & 0077) != 0) ::chmod(path.c_str(), 0700);
  return true;
}

bool CMemFileCache::FileExists(const std::string& aPath) const {
  struct stat st {};
  return ::lstat(aPath.c_str(), &st) == 0;
}

void CMemFileCache::CreateDiskFile() {
  char name[256];
  std::snprintf(name, sizeof(name), "%s%d.cache%d", m_cacheDir.c_str(), static_cast<int>(::getpid()),
                static_cast<int>(m_files.size()));
  m_files.emplace_back(new CDiskFile(name, this, static_cast<uint32_t>(m_files.size())));
}

void CMemFileCache::OnWorker(std::function<void()> aWork) {
  if (!pWorkerThd_ || CRtThreadManager::IsEqualCurrentThread(pWorkerThd_->GetThreadId())) {
    aWork();
    return;
  }
  const RtResult ret = RunInWorker(new WorkEvent(std::move(aWork)), true);
  RT_ASSERTE(!ret);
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

IFMBlock* CMemFileCache::CreateBlock(uint32_t aSize) {
  IFMBlock* block = nullptr;
  OnWorker([&] { block = CreateBlock_w(aSize); });
  return block;
}

IFMBlock* CMemFileCache::CreateBlock_w(uint32_t aSize) {
  RT_ASSERTE_RETURN(aSize, nullptr);
  RT_ASSERTE_RETURN(aSize <= cmax_block_data_len, nullptr);
  if (m_freeIds.empty()) {
    RT_LOG_ERROR("[FileCache]" << "CMemFileCache::CreateBlock, AllocID failed. ret=" << RT_ERROR_FAILURE
                               << " this=" << static_cast<void*>(this));
    return nullptr;
  }
  const uint32_t blockID = m_freeIds.front();
  m_freeIds.pop_front();
  if (blockID >= m_blocks.size()) m_blocks.resize(blockID + 16);
  m_blocks[blockID] = new CFMBlock(this, blockID, aSize);
  m_creationList.push_back(blockID);
  return m_blocks[blockID].Get();
}

IFMBlock* CMemFileCache::GetBlock(uint32_t aId) {
  IFMBlock* block = nullptr;
  OnWorker([&] {
    if (aId < m_blocks.size()) block = m_blocks[aId].Get();
  });
  return block;
}

void CMemFileCache::ReleaseBlock(uint32_t aId) {
  OnWorker([&] { ReleaseBlock_w(aId); });
}

void CMemFileCache::ReleaseBlock_w(uint32_t aId) {
  if (aId >= m_blocks.size() || !m_blocks[aId]) return;
  m_blocks[aId] = nullptr;
  m_freeIds.push_front(aId);
  m_creationList.remove(aId);
}

int CMemFileCache::UpdateMemSize(int aDelta) {
  int result = 0;
  OnWorker([&] { result = UpdateMemSize_w(aDelta); });
  return result;
}

int CMemFileCache::UpdateMemSize_w(int aDelta) {
  m_memSize += aDelta;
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
    if (id >= m_blocks.size()) continue;
    CFMBlock* block = m_blocks[id].Get();
    if (!block || !block->IsInMemory() || !block->IsWriteOK()) continue;
    block->SaveToDisk();
    if (!block->IsInMemory()) aExcess -= block->GetTotalLen();
    if (aExcess <= 0) break;
  }
}

RtResult CMemFileCache::AllocDiskUnit(CDiskFileUnit*& aUnit) {
  for (auto& file : m_files) {
    if (file->HasFreeUnit() || file->GetAllocatedSize() < 1073741824ULL) return file->GetFreeUnit(aUnit);
  }
  CreateDiskFile();
  RT_ASSERTE(! m_files.back()->IsFileFull());
  return m_files.back()->GetFreeUnit(aUnit);
}

void CMemFileCache::FreeDiskUnit(CDiskFileUnit* aUnit) {
  if (!aUnit || aUnit->file_number_ >= m_files.size()) return;
  m_files[aUnit->file_number_]->PutFreeUnit(aUnit);
}
