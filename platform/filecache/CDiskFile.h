#pragma once
// One scratch file of the block cache, carved into units that are handed out and taken back.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/filecache/CDiskFileUnit.h"
#include "platform/filecache/CNormalFile.h"
#include "platform/network/RtReferenceControl.h"

class CMemFileCache;

class CDiskFile : public CRtReferenceControlT<CRtMutexThread> {
 public:
  CDiskFile(const std::string& strFileName, CMemFileCache* aMgr, uint32_t aFileNumber);
  ~CDiskFile() override;

  RtResult Open(const std::string& aName);
  bool IsOpen();
  // Hands out the most recently freed unit, making 16 new ones when none is free.
  RtResult GetFreeUnit(CDiskFileUnit*& aUnit);
  // Takes a unit back (reset) on top of the free list.
  void PutFreeUnit(CDiskFileUnit* aUnit);
  bool HasFreeUnit() const { return !m_freeUnits.empty(); }
  uint64_t GetAllocatedSize() const { return m_allocatedSize; }
  bool IsFileFull() const { return m_freeUnits.empty() && m_allocatedSize >= 1073741824ULL; }
  RtResult RemoveMee();
  const std::string& GetFileName() const { return m_strFileName; }
  uint32_t GetFileNumber() const { return m_fileNumber; }

 private:
  std::string m_strFileName;
  CNormalFile m_pFile;
  uint64_t m_allocatedSize = 0;
  std::vector<CDiskFileUnit*> m_freeUnits;
  // Every unit ever made: units are plain records that live as long as their file.
  std::vector<CDiskFileUnit*> m_allUnits;
  CMemFileCache* m_mgr;
  uint32_t m_fileNumber;
};
