/*
 * Manages one cache file on disk and the units carved out of it. A request for a unit first makes
 * sure the file is open, then takes one from the free list, which is refilled in batches; a
 * returned unit goes back on that list with its place in the file unchanged. The file is opened by
 * the first such request, not by the constructor. No lock is taken here, so callers must keep to
 * one thread.
 */
#include "platform/filecache/CDiskFile.h"

#include <unistd.h>

#include <cerrno>

#include "platform/filecache/CMemFileCache.h"
#include "platform/filecache/FileCacheResults.h"
#include "platform/network/RtLog.h"

namespace {
// Files are made and removed through the cache's folder handle, by their name in it.
std::string BaseName(const std::string& aPath) {
  // For "/data/12-ab.cache0" the result is "12-ab.cache0"; a path without a slash comes back
  // whole.
  const size_t slash = aPath.rfind('/');
  return slash == std::string::npos ? aPath : aPath.substr(slash + 1);
}
}  // namespace

CDiskFile::CDiskFile(const std::string& strFileName, CMemFileCache* aMgr, uint32_t aFileNumber)
    : m_strFileName(strFileName), m_mgr(aMgr), m_fileNumber(aFileNumber) {
  RT_LOG_DEBUG("[FileCache]" << "CDiskFile::CDiskFile, filename=" << m_strFileName
                             << " this=" << static_cast<void*>(this));
  RT_ASSERTE(!strFileName.empty());
}

CDiskFile::~CDiskFile() {
  RT_LOG_DEBUG("[FileCache]" << "CDiskFile::~CDiskFile, filename=" << m_strFileName
                             << " this=" << static_cast<void*>(this));
  m_pFile.Close();
  // m_allUnits owns the units; m_freeUnits only points at some of them, so deleting through both
  // would free a unit twice.
  for (CDiskFileUnit* unit : m_allUnits) delete unit;
}

RtResult CDiskFile::Open(const std::string& aName) {
  RT_LOG_DEBUG("[FileCache]" << "CDiskFile::Open, filename=" << aName << " this=" << static_cast<void*>(this));
  if (aName.empty()) {
    RT_LOG_ERROR("CDiskFile::Open. FileName is Empty." << " this=" << static_cast<void*>(this));
    return RT_ERROR_INVALID_ARG;
  }
  m_pFile.Close();
  const int dirFd = m_mgr ? m_mgr->GetCacheDirFd() : -1;
  if (m_pFile.Open(dirFd, BaseName(aName).c_str()) != RT_OK) {
    RT_LOG_ERROR("CDiskFile::Open failed. error=" << errno << ", Filename=" << aName
                                                  << " this=" << static_cast<void*>(this));
    RT_ASSERTE(false);
    return RT_ERROR_OUT_OF_MEMORY;
  }
  m_strFileName = aName;
  RT_ASSERTE_RETURN(m_pFile.IsOpen(), FILECACHE_ERROR_INVALID_STATE);
  return RT_OK;
}

bool CDiskFile::IsOpen() {
  if (m_pFile.IsOpen()) return true;
  if (!m_strFileName.empty()) {
    // A first failure may mean that the folder is gone, so EnsureDir makes it and renews the
    // handle before the one retry.
    if (Open(m_strFileName) != RT_OK && m_mgr) {
      m_mgr->EnsureDir();
      Open(m_strFileName);
    }
  }
  if (!m_pFile.IsOpen()) {
    RT_LOG_ERROR("[FileCache]" << "CDiskFile::IsOpen. File cann't open, filename=" << m_strFileName
                               << " this=" << static_cast<void*>(this));
    return false;
  }
  return true;
}

RtResult CDiskFile::GetFreeUnit(CDiskFileUnit*& aUnit) {
  aUnit = nullptr;
  if (!IsOpen()) return RT_ERROR_FAILURE;
  if (m_freeUnits.empty()) {
    for (int i = 0; i < 16; ++i) {
      auto* unit = new CDiskFileUnit;
      unit->file_ = &m_pFile;
      // Offsets follow on from what was carved before: with 16384-byte units the first batch
      // covers 0 to 262143 and the second starts at 262144. The last one made, here at 245760, is
      // handed out first.
      unit->base_offset_ = m_allocatedSize;
      unit->file_number_ = m_fileNumber;
      m_allocatedSize += FILE_UNIT_SIZE;
      m_allUnits.push_back(unit);
      m_freeUnits.push_back(unit);
    }
  }
  aUnit = m_freeUnits.back();
  m_freeUnits.pop_back();
  aUnit->isFree_ = false;
  return RT_OK;
}

void CDiskFile::PutFreeUnit(CDiskFileUnit* aUnit) {
  aUnit->Reset();
  m_freeUnits.push_back(aUnit);
}

RtResult CDiskFile::RemoveMee() {
  m_pFile.Close();
  // A name that is not on disk counts as removed, as with a file that was never opened.
  if (!m_mgr || !m_mgr->FileExists(m_strFileName)) return RT_OK;
  const int dirFd = m_mgr->GetCacheDirFd();
  const int ret = dirFd >= 0 ? ::unlinkat(dirFd, BaseName(m_strFileName).c_str(), 0) : -1;
  if (ret != 0) {
    RT_LOG_ERROR("[FileCache]" << "CDiskFile::RemoveMee. " << "unlink Failed. Error Ret: " << ret
                               << " Filename=" << m_strFileName << " this=" << static_cast<void*>(this));
    return RT_ERROR_OUT_OF_MEMORY;
  }
  RT_LOG_ERROR("[FileCache]" << "CDiskFile::RemoveMee. " << "unlink file: " << m_strFileName
                             << " this=" << static_cast<void*>(this));
  return RT_OK;
}
