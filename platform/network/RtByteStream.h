/*
 * Every integer and text operator ends in Write or Read, which alone touch the buffer and stop
 * after a failure. The two directions keep separate results, so a failed read does not block
 * writes. The data carries no type marks: a reader must extract the same widths in the same order
 * as they were written.
 */
#pragma once

#include <cstdint>

#include "platform/network/RtDefines.h"
#include "platform/network/RtLog.h"
#include "platform/network/RtString.h"

// Reads and writes integers as they lie in memory (least significant byte first), byte runs and
// texts (16-bit length, then the bytes) over a message block chain. Results are sticky: after
// the first failed write or read every later one does nothing, so callers check once at the end.
template <class BufferType>
class CRtByteStreamT {
 public:
  // An exclusive bound, checked in both directions: the longest text is 32766 bytes, though the
  // 16-bit length field could express more.
  enum { STRING_LEN_MAX = 32767 };

  // Only the address is kept, so the buffer must outlive the stream.
  explicit CRtByteStreamT(BufferType& aBuffer) : m_pBuffer(&aBuffer) {}

  CRtByteStreamT& Write(const void* aData, uint32_t aCount) {
    // The first error is kept; each later call skips the buffer and logs that error again.
    if (m_ResultWrite == RT_OK) m_ResultWrite = m_pBuffer->Write(aData, aCount);
    if (m_ResultWrite != RT_OK) {
      RT_LOG_ERROR("CRtByteStreamT::Write, can't write. m_ResultWrite=" << m_ResultWrite
                                                                       << " this=" << static_cast<const void*>(this));
    }
    return *this;
  }

  CRtByteStreamT& Read(void* aData, uint32_t aCount) {
    // After an earlier failure aData is left untouched, so a caller's variable keeps its old value
    // until the result is checked.
    if (m_ResultRead == RT_OK) m_ResultRead = m_pBuffer->Read(aData, aCount, nullptr, true);
    if (m_ResultRead != RT_OK) {
      RT_LOG_ERROR("CRtByteStreamT::Read, can't read. m_ResultRead=" << m_ResultRead
                                                                    << " this=" << static_cast<const void*>(this));
    }
    return *this;
  }

  // The argument's static type picks the overload and so the number of bytes: a uint16_t of 0x0102
  // goes out as 02 01, the same value in a uint32_t as 02 01 00 00.
  CRtByteStreamT& operator<<(int8_t aValue) { return Write(&aValue, sizeof(aValue)); }
  CRtByteStreamT& operator<<(uint8_t aValue) { return Write(&aValue, sizeof(aValue)); }
  CRtByteStreamT& operator<<(int16_t aValue) { return Write(&aValue, sizeof(aValue)); }
  CRtByteStreamT& operator<<(uint16_t aValue) { return Write(&aValue, sizeof(aValue)); }
  CRtByteStreamT& operator<<(int32_t aValue) { return Write(&aValue, sizeof(aValue)); }
  CRtByteStreamT& operator<<(uint32_t aValue) { return Write(&aValue, sizeof(aValue)); }
  CRtByteStreamT& operator<<(int64_t aValue) { return Write(&aValue, sizeof(aValue)); }
  CRtByteStreamT& operator<<(uint64_t aValue) { return Write(&aValue, sizeof(aValue)); }
  CRtByteStreamT& operator<<(const CRtString& aText) { return WriteString(aText.data(), aText.size()); }

  CRtByteStreamT& operator>>(int8_t& aValue) { return Read(&aValue, sizeof(aValue)); }
  CRtByteStreamT& operator>>(uint8_t& aValue) { return Read(&aValue, sizeof(aValue)); }
  CRtByteStreamT& operator>>(int16_t& aValue) { return Read(&aValue, sizeof(aValue)); }
  CRtByteStreamT& operator>>(uint16_t& aValue) { return Read(&aValue, sizeof(aValue)); }
  CRtByteStreamT& operator>>(int32_t& aValue) { return Read(&aValue, sizeof(aValue)); }
  CRtByteStreamT& operator>>(uint32_t& aValue) { return Read(&aValue, sizeof(aValue)); }
  CRtByteStreamT& operator>>(int64_t& aValue) { return Read(&aValue, sizeof(aValue)); }
  CRtByteStreamT& operator>>(uint64_t& aValue) { return Read(&aValue, sizeof(aValue)); }

  CRtByteStreamT& WriteString(const char* aText, uint64_t aLength) {
    // Checked on the full 64-bit length, before the cast below: 65537 would otherwise be written
    // as 1.
    if (aLength >= STRING_LEN_MAX) {
      RtLogAssertFailed(__FILE__, __LINE__, "len < STRING_LEN_MAX");
      RT_LOG_ERROR("CRtByteStreamT::WriteString, too long, len=" << static_cast<unsigned long long>(aLength)
                                                                 << " this=" << static_cast<const void*>(this));
      // Neither length nor bytes were written, so the buffer holds no half text; the sticky error
      // stops the writes that follow.
      m_ResultWrite = RT_ERROR_OUT_OF_MEMORY;
      return *this;
    }
    *this << static_cast<uint16_t>(aLength);
    // An empty text is its two length bytes alone. If writing the length failed, this call adds
    // nothing.
    if (aLength > 0) Write(aText, static_cast<uint32_t>(aLength));
    return *this;
  }

  CRtByteStreamT& operator>>(CRtString& aText) {
    uint16_t length = 0;
    *this >> length;
    if (m_ResultRead != RT_OK) return *this;
    if (length >= STRING_LEN_MAX) {
      RtLogAssertFailed(__FILE__, __LINE__, "len < STRING_LEN_MAX");
      RT_LOG_ERROR("CRtByteStreamT::operator>>CRtString, too long, len=" << length
                                                                        << " this=" << static_cast<const void*>(this));
      // The length field is already consumed here, so reading could not resume at a field
      // boundary; the error keeps later reads from trying.
      m_ResultRead = RT_ERROR_OUT_OF_MEMORY;
      return *this;
    }
    // Read into a temporary and swapped in only on success, so aText keeps its old content when
    // the bytes run short.
    CRtString text(length, '\0');
    if (length > 0) Read(text.data(), length);
    if (m_ResultRead == RT_OK) aText.swap(text);
    return *this;
  }

  bool IsGood() const { return m_ResultRead == RT_OK && m_ResultWrite == RT_OK; }
  RtResult GetResultRead() const { return m_ResultRead; }
  RtResult GetResultWrite() const { return m_ResultWrite; }

 private:
  BufferType* m_pBuffer;
  RtResult m_ResultRead = RT_OK;
  RtResult m_ResultWrite = RT_OK;
};
