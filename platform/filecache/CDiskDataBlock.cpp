/*
 * Spreads a block's bytes over fixed-size disk units taken from m_mgr, which must outlive the
 * block because the destructor hands them back. WriteData and ReadData both split an offset into a
 * unit index and a position inside that unit, then carry on unit by unit. A write also trims the
 * list, so units beyond the range it covers are freed.
 */
#include "platform/filecache/CDiskDataBlock.h"

#include <algorithm>

#include "platform/filecache/CMemFileCache.h"
#include "platform/network/RtLog.h"

CDiskDataBlock::~CDiskDataBlock() {
  for (CDiskFileUnit* unit : dataList_) m_mgr->FreeDiskUnit(unit);
}

RtResult CDiskDataBlock::WriteData(const char* lpBuffer, uint32_t lOffset, uint32_t length) {
  RT_ASSERTE_RETURN(lpBuffer, RT_ERROR_INVALID_ARG);
  RT_ASSERTE_RETURN(length, RT_ERROR_INVALID_ARG);
  const uint32_t unit = FILE_UNIT_SIZE;
  const size_t blockID = lOffset / unit;
  const uint32_t reference = lOffset % unit;
  RT_ASSERTE_RETURN(blockID <= dataList_.size(), RT_ERROR_INVALID_ARG);
  // A write may append but not leave a hole: a unit that is not there yet can only be started at
  // position 0.
  if (blockID == dataList_.size()) RT_ASSERTE_RETURN(reference==0, RT_ERROR_INVALID_ARG);

  // If units held 100 bytes, 50 bytes at offset 250 would give 2 + 100 / 100 + 1 = 4 units: a
  // write ending on a boundary keeps one more unit, where the next append starts.
  const size_t wanted = blockID + (static_cast<uint64_t>(reference) + length) / unit + 1;
  while (dataList_.size() < wanted) {
    CDiskFileUnit* fresh = nullptr;
    const RtResult ret = m_mgr->AllocDiskUnit(fresh);
    if (ret != RT_OK) return ret;
    dataList_.push_back(fresh);
  }
  while (dataList_.size() > wanted) {
    m_mgr->FreeDiskUnit(dataList_.back());
    dataList_.pop_back();
  }

  CDiskFileUnit* first = dataList_[blockID];
  first->write_position_ = reference;
  uint32_t count = std::min(length, unit - reference);
  RtResult ret = first->Write(lpBuffer, count);
  RT_ASSERTE(!ret);
  uint32_t done = count;
  for (size_t i = blockID + 1; done < length; ++i) {
    count = std::min(length - done, unit);
    ret = dataList_[i]->Write(lpBuffer + done, count);
    if (ret != RT_OK) {
      RT_ASSERTE(!ret);
      return ret;
    }
    done += count;
  }
  return RT_OK;
}

RtResult CDiskDataBlock::ReadData(char* lpBuffer, uint32_t lOffset, uint32_t& length) {
  RT_ASSERTE_RETURN(lpBuffer, RT_ERROR_INVALID_ARG);
  RT_ASSERTE_RETURN(!dataList_.empty(), RT_ERROR_INVALID_ARG);
  const uint32_t unit = FILE_UNIT_SIZE;
  // Every unit but the last counts as full, and the 64-bit sums keep an offset plus length near 4
  // GiB from wrapping past the check.
  const uint64_t dataSize = static_cast<uint64_t>(dataList_.size() - 1) * unit + dataList_.back()->data_length_;
  RT_ASSERTE_RETURN(dataSize>= static_cast<uint64_t>(lOffset)+length, RT_ERROR_INVALID_ARG);
  const size_t blockID = lOffset / unit;
  const uint32_t reference = lOffset % unit;
  // A zero-length read at the very end names no unit at all.
  if (length == 0) return RT_OK;
  RT_ASSERTE_RETURN(blockID < dataList_.size(), RT_ERROR_INVALID_ARG);

  const uint32_t wanted = length;
  CDiskFileUnit* first = dataList_[blockID];
  first->read_position_ = reference;
  uint32_t count = std::min(wanted, unit - reference);
  RtResult ret = first->Read(lpBuffer, count);
  if (ret != RT_OK) {
    RT_ASSERTE(!ret);
    return ret;
  }
  uint32_t done = count;
  for (size_t i = blockID + 1; done < wanted && i < dataList_.size(); ++i) {
    count = std::min(wanted - done, unit);
    dataList_[i]->read_position_ = 0;
    ret = dataList_[i]->Read(lpBuffer + done, count);
    if (ret != RT_OK) {
      RT_ASSERTE(!ret);
      return ret;
    }
    done += count;
  }
  length = done;
  return RT_OK;
}
