/*
 * Packs and unpacks values in a buffer that is inline, on the heap or borrowed from the caller.
 * Writers call ReserveBits for ownership and room, then append at m_nUsedBits; readers advance
 * m_nReadPos up to m_nUsedBits. AppendByteBits and ReadByteBits do the shifting without checking
 * bounds, so their callers must. The writers return nothing, so a caller who must know that memory
 * ran out calls ReserveBits first.
 */
#include "platform/network/BitStream.h"

#include <cstdlib>
#include <cstring>

#include "platform/network/RtLog.h"

BitStream::BitStream(int initialBytes) {
  if (initialBytes > kInlineBytes) {
    m_pData = static_cast<unsigned char*>(std::malloc(initialBytes));
    RT_ASSERTE(m_pData);
    // After a failed allocation the stream has no buffer, and ReserveBits later falls back to the
    // inline one.
    m_nAllocBits = m_pData ? initialBytes * 8 : 0;
  } else {
    m_pData = m_inlineBuf;
    m_nAllocBits = kInlineBytes * 8;
  }
}

BitStream::BitStream(const unsigned char* data, unsigned length, bool copy)
    : m_nUsedBits(static_cast<int32_t>(length * 8)), m_nAllocBits(static_cast<int32_t>(length * 8)) {
  if (!copy) {
    // The const is dropped only to share one pointer type, as ReserveBits copies the data before a
    // writer stores anything. The caller's memory must last until then.
    m_pData = const_cast<unsigned char*>(data);
    m_bOwnData = false;
    return;
  }
  if (length == 0) return;
  if (length < kInlineBytes) {
    m_pData = m_inlineBuf;
    m_nAllocBits = kInlineBytes * 8;
  } else {
    m_pData = static_cast<unsigned char*>(std::malloc(length));
    RT_ASSERTE(m_pData);
    if (!m_pData) {
      m_nUsedBits = m_nAllocBits = 0;
      return;
    }
  }
  std::memcpy(m_pData, data, length);
}

BitStream::~BitStream() {
  if (UsesHeap()) std::free(m_pData);
}

// Writing to a stream over the caller's memory first takes a copy of its own.
bool BitStream::MakeOwned() {
  if (m_bOwnData) return true;
  int bytes = GetNumberOfBytesUsed();
  unsigned char* own = m_inlineBuf;
  if (bytes > kInlineBytes) {
    own = static_cast<unsigned char*>(std::malloc(bytes));
    // On failure the stream goes on reading the caller's memory as before.
    RT_ASSERTE_RETURN(own, false);
  }
  if (bytes > 0) std::memcpy(own, m_pData, bytes);
  m_pData = own;
  m_bOwnData = true;
  m_nAllocBits = own == m_inlineBuf ? kInlineBytes * 8 : bytes * 8;
  return true;
}

bool BitStream::ReserveBits(int bits) {
  if (!MakeOwned()) return false;
  if (!m_pData) {  // a copy of no bytes at all
    m_pData = m_inlineBuf;
    m_nAllocBits = kInlineBytes * 8;
  }
  int32_t total = m_nUsedBits + bits;
  // Compares the last byte allocated with the last byte needed, then doubles the need. With 2040
  // bits used inline, 16 more make 2056, so 4112 bits or 514 bytes are taken from the heap.
  if (total > 0 && ((m_nAllocBits - 1) >> 3) < ((total - 1) >> 3)) {
    total *= 2;
    size_t bytes = (static_cast<size_t>(total) + 7) / 8;
    if (UsesHeap()) {
      // A failed realloc leaves the old block valid, so m_pData is replaced only after the check.
      auto* grown = static_cast<unsigned char*>(std::realloc(m_pData, bytes));
      RT_ASSERTE_RETURN(grown, false);
      m_pData = grown;
    } else if (bytes > kInlineBytes) {
      auto* grown = static_cast<unsigned char*>(std::malloc(bytes));
      RT_ASSERTE_RETURN(grown, false);
      std::memcpy(grown, m_pData, GetNumberOfBytesUsed());
      m_pData = grown;
    }
  }
  if (total > m_nAllocBits) m_nAllocBits = total;
  return true;
}

// Takes 1 to 8 bits, with room already reserved. Bytes it touches get zeros behind the new bits,
// so the buffer needs no clearing beforehand. After the bits 101 (0xA0), appending 0xFF gives 0xBF
// and 0xE0.
void BitStream::AppendByteBits(unsigned char byte, int bits) {
  byte &= static_cast<unsigned char>(0xff << (8 - bits));
  int mod = m_nUsedBits & 7;
  unsigned char* at = m_pData + (m_nUsedBits >> 3);
  if (mod == 0) {
    *at = byte;
  } else {
    *at = static_cast<unsigned char>((*at & (0xff << (8 - mod))) | (byte >> mod));
    if (bits > 8 - mod) at[1] = static_cast<unsigned char>(byte << (8 - mod));
  }
  m_nUsedBits += bits;
}

unsigned char BitStream::ReadByteBits(int bits) {
  int mod = m_nReadPos & 7;
  const unsigned char* at = m_pData + (m_nReadPos >> 3);
  unsigned char byte = static_cast<unsigned char>(*at << mod);
  // The next byte is touched only when the bits reach into it, so a read that ends with the stream
  // does not look past its last byte. Eight bits at position 3 of 0xBF 0xE0 join 0xF8 and 0x07 to
  // 0xFF.
  if (bits > 8 - mod) byte |= static_cast<unsigned char>(at[1] >> (8 - mod));
  m_nReadPos += bits;
  return static_cast<unsigned char>(byte & (0xff << (8 - bits)));
}

void BitStream::Write(const char* data, unsigned bytes) {
  if (bytes == 0) return;
  // A block copy works only from a byte boundary; elsewhere each byte is split over two.
  if ((m_nUsedBits & 7) != 0) {
    WriteBits(reinterpret_cast<const unsigned char*>(data), static_cast<int>(bytes * 8), true);
    return;
  }
  if (!ReserveBits(static_cast<int>(bytes * 8))) return;
  std::memcpy(m_pData + (m_nUsedBits >> 3), data, bytes);
  m_nUsedBits += static_cast<int32_t>(bytes * 8);
}

void BitStream::WriteBits(const unsigned char* data, int bits, bool rightAligned) {
  if (bits <= 0 || !ReserveBits(bits)) return;
  for (; bits > 0; ++data) {
    int take = bits >= 8 ? 8 : bits;
    unsigned char byte = *data;
    // Twelve right-aligned bits from 0xAB 0x0C are appended as AB and then C; without the shift
    // the last four would come from the high half, here 0.
    if (take < 8 && rightAligned) byte = static_cast<unsigned char>(byte << (8 - take));
    AppendByteBits(byte, take);
    bits -= take;
  }
}

// Takes the bits from the read position of other and advances it, ending early when other runs
// out. With both positions on a byte boundary, 20 bits go as a copy of two bytes and a step of 4
// bits.
void BitStream::Write(BitStream& other, unsigned bits) {
  int wanted = static_cast<int>(bits);
  while (wanted > 0 && other.GetNumberOfUnreadBits() > 0) {
    int available = other.GetNumberOfUnreadBits() < wanted ? other.GetNumberOfUnreadBits() : wanted;
    if ((m_nUsedBits & 7) == 0 && (other.m_nReadPos & 7) == 0 && available >= 8) {
      int bytes = available / 8;
      if (!ReserveBits(bytes * 8)) return;
      std::memcpy(m_pData + (m_nUsedBits >> 3), other.m_pData + (other.m_nReadPos >> 3), bytes);
      m_nUsedBits += bytes * 8;
      other.m_nReadPos += bytes * 8;
      wanted -= bytes * 8;
      continue;
    }
    int take = available >= 8 ? 8 : available;
    // Reserving comes before reading, so a failure does not consume bits of other that were never
    // written.
    if (!ReserveBits(take)) return;
    AppendByteBits(other.ReadByteBits(take), take);
    wanted -= take;
  }
}

void BitStream::WriteZeroBit() {
  if (ReserveBits(1)) AppendByteBits(0x00, 1);
}

void BitStream::WriteOneBit() {
  if (ReserveBits(1)) AppendByteBits(0x80, 1);
}

void BitStream::WriteAlignedBytes(const unsigned char* data, int bytes) {
  // Rounding up stays within the last used byte, whose spare bits are already zero.
  m_nUsedBits = (m_nUsedBits + 7) & ~7;
  if (bytes > 0) Write(reinterpret_cast<const char*>(data), static_cast<unsigned>(bytes));
}

// Walks from the highest index down, which on a little-endian machine is the most significant
// byte. A uint32_t of 5 becomes four 1 bits and 0101, 8 bits in all; 300 becomes 1, 1, 0 and two
// plain bytes, 19 bits. A positive int32_t has no 0xFF on top and takes 33 bits.
void BitStream::WriteCompressed(const unsigned char* data, int bits, bool unsignedData) {
  const unsigned char match = unsignedData ? 0x00 : 0xff;
  for (int i = bits / 8 - 1; i > 0; --i) {
    if (data[i] == match) {
      WriteOneBit();
      continue;
    }
    WriteZeroBit();
    WriteBits(data, (i + 1) * 8, true);
    return;
  }
  bool smallLast = unsignedData ? (data[0] & 0xf0) == 0x00 : (data[0] & 0xf0) == 0xf0;
  if (smallLast) {
    WriteOneBit();
    WriteBits(data, 4, true);
  } else {
    WriteZeroBit();
    WriteBits(data, 8, true);
  }
}

bool BitStream::ReadBit(bool& bit) {
  if (m_nReadPos >= m_nUsedBits) return false;
  bit = ReadByteBits(1) != 0;
  return true;
}

bool BitStream::ReadBits(unsigned char* out, int bits, bool rightAligned) {
  // Too few bits refuse the whole read, with out and the read position untouched.
  if (bits <= 0 || GetNumberOfUnreadBits() < bits) return false;
  std::memset(out, 0, (bits + 7) / 8);
  for (; bits > 0; ++out) {
    int take = bits >= 8 ? 8 : bits;
    unsigned char byte = ReadByteBits(take);
    *out = take < 8 && rightAligned ? static_cast<unsigned char>(byte >> (8 - take)) : byte;
    bits -= take;
  }
  return true;
}

bool BitStream::ReadAlignedBytes(unsigned char* out, int bytes) {
  if (bytes <= 0) return false;
  // The position stays rounded up even when the check below fails: from bit 5 it is left at 8.
  m_nReadPos = (m_nReadPos + 7) & ~7;
  if (GetNumberOfUnreadBits() < bytes * 8) return false;
  std::memcpy(out, m_pData + (m_nReadPos >> 3), bytes);
  m_nReadPos += bytes * 8;
  return true;
}

// Mirrors WriteCompressed and needs the same width and signedness. A failure can leave out partly
// filled and the read position moved.
bool BitStream::ReadCompressed(unsigned char* out, int bits, bool unsignedData) {
  const unsigned char match = unsignedData ? 0x00 : 0xff;
  bool bit = false;
  for (int i = bits / 8 - 1; i > 0; --i) {
    if (!ReadBit(bit)) return false;
    if (bit) {
      out[i] = match;
      continue;
    }
    // This fills bytes 0 to i only, so the matched bytes above keep their value.
    return ReadBits(out, (i + 1) * 8, true);
  }
  if (!ReadBit(bit)) return false;
  if (!bit) return ReadBits(out, 8, true);
  if (!ReadBits(out, 4, true)) return false;
  if (!unsignedData) out[0] |= 0xf0;
  return true;
}
