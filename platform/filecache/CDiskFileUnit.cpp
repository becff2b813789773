/*
 * Moves bytes between a caller's buffer and one unit's stretch of a cache file. Units of a file
 * share its stream, so each transfer first seeks to the unit's base offset plus its own read or
 * write position. A successful transfer moves its position on, and Reset returns both to zero
 * before the unit is used again.
 */
#include "platform/filecache/CDiskFileUnit.h"

#include <cstdio>

#include "platform/filecache/CNormalFile.h"
#include "platform/network/RtLog.h"

// The cache divides by this when it is built, so it must not be zero; 16384 gives 1073741824 /
// 16384 = 65536 block ids.
uint32_t FILE_UNIT_SIZE = 16384;

RtResult CDiskFileUnit::Write(const char* aData, uint32_t aLength) {
  uint32_t length = aLength;
  RT_ASSERTE_RETURN(length<=FILE_UNIT_SIZE, RT_ERROR_INVALID_ARG);
  const uint64_t offset = base_offset_ + write_position_;
  if (!file_ || file_->FSeek(offset) != RT_OK) return RT_ERROR_OUT_OF_MEMORY;
  FILE* stream = file_->GetStream();
  const size_t nWrite = ::fwrite(aData, 1, length, stream);
  // A zero-length write also returns 0 and is no failure.
  if (nWrite == 0 && length > 0) {
    RT_LOG_ERROR("[FileCache]" << "CDiskFile::Write. " << "write Failed. Error Ret: " << ::ferror(stream)
                               << " dwLength=" << length << " dwOffset=" << static_cast<unsigned long long>(offset)
                               << " nWrite=" << static_cast<unsigned long long>(nWrite)
                               << " this=" << static_cast<void*>(this));
    ::clearerr(stream);
    return RT_ERROR_OUT_OF_MEMORY;
  }
  RT_ASSERTE(nWrite == length);
  // A write that did not reach the disk must not be taken for data the unit holds.
  if (::fflush(stream) != 0) {
    RT_LOG_ERROR("[FileCache]" << "CDiskFile::Write. " << "flush Failed. dwLength=" << length
                               << " this=" << static_cast<void*>(this));
    ::clearerr(stream);
    return RT_ERROR_OUT_OF_MEMORY;
  }
  // The position changes only after the flush, so a failed write leaves the unit's bookkeeping as
  // it was.
  write_position_ += length;
  // The unit's data end where this write ended, so a write that began inside the unit reads back.
  data_length_ = static_cast<uint32_t>(write_position_);
  return RT_OK;
}

RtResult CDiskFileUnit::Read(char* aBuffer, uint32_t& aLength) {
  const uint32_t length = aLength;
  RT_ASSERTE_RETURN(data_length_>=length &&(!isFree_), RT_ERROR_INVALID_ARG);
  // With 10000 bytes held and 8000 read, 2000 more pass and 2001 are refused; read_position_ is 64
  // bits wide, so the sum does not wrap at 32.
  RT_ASSERTE_RETURN(read_position_+length <= data_length_, RT_ERROR_INVALID_ARG);
  const uint64_t offset = base_offset_ + read_position_;
  if (!file_ || file_->FSeek(offset) != RT_OK) return RT_ERROR_OUT_OF_MEMORY;
  FILE* stream = file_->GetStream();
  const size_t nRead = ::fread(aBuffer, 1, length, stream);
  if (nRead == 0 && length > 0) {
    RT_LOG_ERROR("[FileCache]" << "CDiskFileUnit::Read, " << "fread Failed. Error Ret: " << ::ferror(stream)
                               << " dwLength=" << length << " dwOffset=" << static_cast<unsigned long long>(offset)
                               << " this=" << static_cast<void*>(this));
    ::clearerr(stream);
    return RT_ERROR_OUT_OF_MEMORY;
  }
  RT_ASSERTE(nRead == length);
  read_position_ += nRead;
  aLength = static_cast<uint32_t>(nRead);
  return RT_OK;
}

void CDiskFileUnit::Reset() {
  data_length_ = 0;
  read_position_ = 0;
  write_position_ = 0;
  isFree_ = true;
}
