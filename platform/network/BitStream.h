#pragma once

#include <cstdint>
#include <type_traits>

// A bit string with a write position and a read position. Bits fill each byte from its most
// significant bit; runs of whole bytes keep their order. Streams of up to 256 bytes live in the
// inline buffer. Its layout, the compressed integer form included, is a wire format.
class BitStream {
 public:
  explicit BitStream(int initialBytes = 0);
  // Without copy the stream reads the caller's memory directly; the first write copies it.
  BitStream(const unsigned char* data, unsigned length, bool copy);
  ~BitStream();
  BitStream(const BitStream&) = delete;
  BitStream& operator=(const BitStream&) = delete;

  void Write(const char* data, unsigned bytes);
  void WriteBits(const unsigned char* data, int bits, bool rightAligned = true);
  void Write(BitStream& other, unsigned bits);
  void WriteZeroBit();
  void WriteOneBit();
  void WriteAlignedBytes(const unsigned char* data, int bytes);
  // Leading bytes equal to the match byte (0x00 unsigned, 0xFF signed) cost one bit each.
  void WriteCompressed(const unsigned char* data, int bits, bool unsignedData);

  bool ReadBit(bool& bit);
  bool ReadBits(unsigned char* out, int bits, bool rightAligned = true);
  bool ReadAlignedBytes(unsigned char* out, int bytes);
  bool ReadCompressed(unsigned char* out, int bits, bool unsignedData);

  template <typename T>
  void WriteCompressed(T value) {
    static_assert(std::is_integral_v<T>);
    WriteCompressed(reinterpret_cast<const unsigned char*>(&value), sizeof(T) * 8, !std::is_signed_v<T>);
  }
  template <typename T>
  bool ReadCompressed(T& value) {
    static_assert(std::is_integral_v<T>);
    return ReadCompressed(reinterpret_cast<unsigned char*>(&value), sizeof(T) * 8, !std::is_signed_v<T>);
  }

  // Empties the stream and keeps its memory for the next writes.
  void Reset() {
    m_nUsedBits = 0;
    m_nReadPos = 0;
  }

  // Makes room for that many more bits; false when memory could not be had.
  bool ReserveBits(int bits);

  int GetNumberOfBitsUsed() const { return m_nUsedBits; }
  int GetNumberOfBytesUsed() const { return (m_nUsedBits + 7) >> 3; }
  int GetNumberOfUnreadBits() const { return m_nUsedBits - m_nReadPos; }
  int GetReadOffset() const { return m_nReadPos; }
  int GetAllocatedBits() const { return m_nAllocBits; }
  const unsigned char* GetData() const { return m_pData; }
  bool UsesHeap() const { return m_bOwnData && m_pData && m_pData != m_inlineBuf; }

 private:
  static constexpr int kInlineBytes = 256;

  bool MakeOwned();
  void AppendByteBits(unsigned char byte, int bits);  // the high bits of byte
  unsigned char ReadByteBits(int bits);               // into the high bits

  int32_t m_nUsedBits = 0;
  int32_t m_nAllocBits = 0;
  int32_t m_nReadPos = 0;
  unsigned char* m_pData = nullptr;
  bool m_bOwnData = true;
  unsigned char m_inlineBuf[kInlineBytes];
};
