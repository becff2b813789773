#pragma once
// A block's data on disk: a list of units, unit i holding bytes i * FILE_UNIT_SIZE onwards.

#include <cstdint>
#include <vector>

#include "platform/filecache/CDiskFileUnit.h"
#include "platform/network/RtReferenceControl.h"

class CMemFileCache;

class CDiskDataBlock : public CRtReferenceControlT<CRtMutexThread> {
 public:
  explicit CDiskDataBlock(CMemFileCache* aMgr) : m_mgr(aMgr) {}
  ~CDiskDataBlock() override;

  RtResult WriteData(const char* lpBuffer, uint32_t lOffset, uint32_t length);
  RtResult ReadData(char* lpBuffer, uint32_t lOffset, uint32_t& length);
  size_t GetUnitCount() const { return dataList_.size(); }

 private:
  std::vector<CDiskFileUnit*> dataList_;
  CMemFileCache* m_mgr;
};
