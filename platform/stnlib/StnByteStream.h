#pragma once

#include <cstdint>

class CStnSimpleBuffer;

// A length and the bytes it counts, as the data8, data16 and data32 writers take them.
struct StnData8 {
  uint8_t len;
  const void* data;
};
struct StnData16 {
  uint16_t len;
  const void* data;
};
struct StnData32 {
  uint32_t len;
  const void* data;
};

// Reads and writes little-endian integers, texts and length-prefixed data over fixed memory or a
// growable buffer. Any read or write that would pass the end of what is there throws the integer
// kOutOfRange and changes nothing; decoders catch it. A stream over fixed memory is always bounded
// by the length it was given, so one over 0 bytes reads nothing.
class CStnByteStream {
 public:
  static constexpr int kOutOfRange = 1;

  // Writable fixed memory of the given length.
  CStnByteStream(void* memory, uint32_t length);
  // Read-only fixed memory (a received message): writes throw.
  CStnByteStream(const void* memory, uint32_t length);
  // A buffer: writes append to its end, reads take bytes from its read position. position only
  // counts bytes (pass how many the caller has already put in).
  explicit CStnByteStream(CStnSimpleBuffer& buffer, uint32_t position = 0);

  void Write(const void* src, uint32_t n);
  void Read(void* dst, uint32_t n);

  CStnByteStream& WriteByte(uint8_t value);
  CStnByteStream& WriteShort(uint16_t value);
  CStnByteStream& WriteLong(uint32_t value);
  // Length byte counting the terminating zero, then the text and the zero; null is the byte 0.
  // A text of 255 characters or more does not fit and throws.
  CStnByteStream& WriteString(const char* text);
  // A null record is written as a zero length.
  CStnByteStream& WriteData8(const StnData8* data);
  CStnByteStream& WriteData16(const StnData16* data);
  CStnByteStream& WriteData32(const StnData32* data);

  CStnByteStream& ReadByte(uint8_t& value);
  CStnByteStream& ReadShort(uint16_t& value);
  CStnByteStream& ReadLong(uint32_t& value);
  // Null for length 0. With copy a new block of the text's length (free it with std::free), else a
  // pointer into the stream's memory. A text whose last counted byte is not 0 is refused (throws),
  // so the result is always zero-terminated.
  char* ReadString(bool copy);
  // Return the length and set out to a new copy (std::free) or a pointer into the stream's memory;
  // null for length 0. The length is checked against what remains before anything is allocated.
  uint8_t ReadData8(const unsigned char** out, bool copy);
  uint16_t ReadData16(const unsigned char** out, bool copy);
  uint32_t ReadData32(const unsigned char** out, bool copy);

  uint32_t GetPosition() const;
  void Skip(uint32_t n);
  // Bytes that can still be read.
  uint32_t Remaining() const;

  static bool is_little_indian();

 private:
  void CheckRoom(uint64_t n) const;
  // The bytes at the current read position; n of them must remain.
  const unsigned char* ReadPointer(uint64_t n) const;
  // The length of the item at the read position (width bytes, little-endian), after checking that
  // the whole item remains (and, for an in-place read, that its bytes will stay where they are).
  uint32_t PeekLength(uint32_t width, bool copy) const;
  // Takes an item whose length was peeked: its length field, then its bytes.
  const unsigned char* TakeItem(uint32_t width, uint32_t length, bool copy);

  unsigned char* m_memory = nullptr;
  uint32_t m_lCurPos = 0;
  uint32_t m_dwLen = 0;
  CStnSimpleBuffer* m_buffer = nullptr;
  bool m_readOnly = false;

  static bool s_stn_bs_checked;
  static bool s_stn_bs_result;
};

// Stores value little-endian at memory + offset (to fill in a length after what it counts) and
// returns 4.
int PutLongAt(void* memory, uint32_t offset, uint32_t value);
