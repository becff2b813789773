/*
 * Moves bytes between the caller's values and either fixed memory or a CStnSimpleBuffer. Integers
 * pass through ToWire and then Write or Read; the string and data readers check the whole item
 * with PeekLength and then consume it with TakeItem. m_lCurPos is the real position over fixed
 * memory but only a byte counter over a buffer, whose own read position decides what is left.
 */
#include "platform/stnlib/StnByteStream.h"

#include <cstdlib>
#include <cstring>

#include "platform/network/RtLog.h"
#include "platform/stnlib/StnSimpleBuffer.h"

bool CStnByteStream::s_stn_bs_checked = false;
bool CStnByteStream::s_stn_bs_result = false;

namespace {
// Swapping twice gives the value back, so the same function serves writers and readers. On a
// big-endian host 0x1234 becomes 0x3412, which lies in memory as 34 12.
template <typename T>
T ToWire(T value) {
  if (CStnByteStream::is_little_indian()) return value;
  T swapped = 0;
  for (size_t i = 0; i < sizeof(T); ++i) swapped = T((swapped << 8) | ((value >> (8 * i)) & 0xFF));
  return swapped;
}
}  // namespace

// The byte order is probed once and kept: a 16-bit 1 has its first byte set only on a
// little-endian host.
bool CStnByteStream::is_little_indian() {
  if (!s_stn_bs_checked) {
    const uint16_t probe = 1;
    unsigned char first;
    std::memcpy(&first, &probe, 1);
    s_stn_bs_result = first == 1;
    s_stn_bs_checked = true;
  }
  return s_stn_bs_result;
}

CStnByteStream::CStnByteStream(void* memory, uint32_t length)
    : m_memory(static_cast<unsigned char*>(memory)), m_dwLen(length) {}

CStnByteStream::CStnByteStream(const void* memory, uint32_t length)
    : m_memory(static_cast<unsigned char*>(const_cast<void*>(memory))), m_dwLen(length), m_readOnly(true) {}

CStnByteStream::CStnByteStream(CStnSimpleBuffer& buffer, uint32_t position)
    : m_lCurPos(position), m_buffer(&buffer) {}

uint32_t CStnByteStream::Remaining() const {
  if (m_buffer) return m_buffer->GetLength() - m_buffer->GetReadPosition();
  // Skip can carry the position past the end, so the subtraction is guarded against wrapping to a
  // huge count.
  return m_lCurPos >= m_dwLen ? 0 : m_dwLen - m_lCurPos;
}

// A buffer grows on demand, so only fixed memory is checked. The 64-bit sum keeps a position near
// the top of the 32-bit range from wrapping past the test.
void CStnByteStream::CheckRoom(uint64_t n) const {
  if (m_buffer) return;
  if (m_readOnly || uint64_t(m_lCurPos) + n > m_dwLen) throw kOutOfRange;
}

void CStnByteStream::Write(const void* src, uint32_t n) {
  if (n == 0) return;
  if (m_buffer) {
    if (!m_buffer->Append(src, n)) throw kOutOfRange;
  } else {
    CheckRoom(n);
    std::memcpy(m_memory + m_lCurPos, src, n);
  }
  m_lCurPos += n;
}

const unsigned char* CStnByteStream::ReadPointer(uint64_t n) const {
  if (n > Remaining()) throw kOutOfRange;
  if (m_buffer) return m_buffer->GetData() + m_buffer->GetReadPosition();
  return m_memory + m_lCurPos;
}

void CStnByteStream::Read(void* dst, uint32_t n) {
  if (n == 0) return;
  // The check has to come first, because a buffer's Read takes fewer bytes without complaint when
  // n of them are not left.
  const unsigned char* at = ReadPointer(n);
  if (m_buffer)
    m_buffer->Read(n, dst);
  else
    std::memcpy(dst, at, n);
  m_lCurPos += n;
}

CStnByteStream& CStnByteStream::WriteByte(uint8_t value) {
  Write(&value, 1);
  return *this;
}

CStnByteStream& CStnByteStream::WriteShort(uint16_t value) {
  const uint16_t wire = ToWire(value);
  Write(&wire, 2);
  return *this;
}

CStnByteStream& CStnByteStream::WriteLong(uint32_t value) {
  const uint32_t wire = ToWire(value);
  Write(&wire, 4);
  return *this;
}

CStnByteStream& CStnByteStream::WriteString(const char* text) {
  if (!text) return WriteByte(0);
  const size_t counted = std::strlen(text) + 1;
  if (counted > 0xFF) throw kOutOfRange;
  // Length byte and text are checked together, so a memory that is too small is refused before the
  // length byte is written. The text "ab" needs 4 bytes: 03 61 62 00.
  CheckRoom(1 + counted);
  WriteByte(uint8_t(counted));
  Write(text, uint32_t(counted));
  return *this;
}

CStnByteStream& CStnByteStream::WriteData8(const StnData8* data) {
  const uint8_t len = data && data->data ? data->len : 0;
  CheckRoom(1 + uint64_t(len));
  WriteByte(len);
  Write(len ? data->data : nullptr, len);
  return *this;
}

CStnByteStream& CStnByteStream::WriteData16(const StnData16* data) {
  const uint16_t len = data && data->data ? data->len : 0;
  CheckRoom(2 + uint64_t(len));
  WriteShort(len);
  Write(len ? data->data : nullptr, len);
  return *this;
}

CStnByteStream& CStnByteStream::WriteData32(const StnData32* data) {
  const uint32_t len = data && data->data ? data->len : 0;
  CheckRoom(4 + uint64_t(len));
  WriteLong(len);
  Write(len ? data->data : nullptr, len);
  return *this;
}

CStnByteStream& CStnByteStream::ReadByte(uint8_t& value) {
  Read(&value, 1);
  return *this;
}

CStnByteStream& CStnByteStream::ReadShort(uint16_t& value) {
  uint16_t wire;
  Read(&wire, 2);
  value = ToWire(wire);
  return *this;
}

CStnByteStream& CStnByteStream::ReadLong(uint32_t& value) {
  uint32_t wire;
  Read(&wire, 4);
  value = ToWire(wire);
  return *this;
}

// Consumes nothing. Bytes are joined lowest first whatever the host order: 34 12 with width 2
// gives 0x1234. The sum of width and length is 64-bit, so a length of 0xFFFFFFFF cannot wrap to a
// small number.
uint32_t CStnByteStream::PeekLength(uint32_t width, bool copy) const {
  const unsigned char* at = ReadPointer(width);
  uint32_t length = 0;
  for (uint32_t i = 0; i < width; ++i) length |= uint32_t(at[i]) << (8 * i);
  ReadPointer(uint64_t(width) + length);  // the whole item must be there before anything is taken
  if (length && !copy && m_buffer && m_buffer->RemovesOnRead()) throw kOutOfRange;  // in place bytes would move
  return length;
}

const unsigned char* CStnByteStream::TakeItem(uint32_t width, uint32_t length, bool copy) {
  unsigned char* block = nullptr;
  if (length && copy) {
    // Allocated before the stream moves, so that a failed allocation leaves the item unread.
    block = static_cast<unsigned char*>(std::malloc(length));
    if (!block) throw kOutOfRange;
  }
  // Skip moves only the counter, and the buffer's Read with a null target moves only the buffer;
  // both are needed to keep them in step.
  Skip(width);
  if (m_buffer) m_buffer->Read(width, nullptr);
  if (length == 0) return nullptr;
  if (copy) {
    Read(block, length);
    return block;
  }
  // Fetched before the position moves past the data. Over a buffer the pointer goes stale once an
  // append reallocates the memory.
  const unsigned char* at = ReadPointer(length);
  Skip(length);
  if (m_buffer) m_buffer->Read(length, nullptr);
  return at;
}

char* CStnByteStream::ReadString(bool copy) {
  const uint32_t counted = PeekLength(1, copy);
  // The length byte sits at index 0, so index counted is the last byte of the text.
  if (counted && ReadPointer(1 + counted)[counted] != 0) throw kOutOfRange;  // not zero-terminated
  return reinterpret_cast<char*>(const_cast<unsigned char*>(TakeItem(1, counted, copy)));
}

uint8_t CStnByteStream::ReadData8(const unsigned char** out, bool copy) {
  const uint32_t length = PeekLength(1, copy);
  *out = TakeItem(1, length, copy);
  return uint8_t(length);
}

uint16_t CStnByteStream::ReadData16(const unsigned char** out, bool copy) {
  const uint32_t length = PeekLength(2, copy);
  *out = TakeItem(2, length, copy);
  return uint16_t(length);
}

uint32_t CStnByteStream::ReadData32(const unsigned char** out, bool copy) {
  const uint32_t length = PeekLength(4, copy);
  *out = TakeItem(4, length, copy);
  return length;
}

uint32_t CStnByteStream::GetPosition() const {
  if (!m_buffer && m_lCurPos > m_dwLen) RtLogAssertFailed(__FILE__, __LINE__, "m_lCurPos<=m_dwLen");
  return m_lCurPos;
}

void CStnByteStream::Skip(uint32_t n) {
  if (!m_buffer && m_lCurPos > m_dwLen) RtLogAssertFailed(__FILE__, __LINE__, "m_lCurPos<=m_dwLen");
  m_lCurPos += n;
}

// No bound is known here: the caller must own the 4 bytes at memory + offset. memcpy allows an
// offset that is not aligned.
int PutLongAt(void* memory, uint32_t offset, uint32_t value) {
  uint32_t wire = CStnByteStream::is_little_indian() ? value : __builtin_bswap32(value);
  std::memcpy(static_cast<unsigned char*>(memory) + offset, &wire, 4);
  return 4;
}
