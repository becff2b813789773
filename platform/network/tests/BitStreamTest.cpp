/*
 * Checks the bit stream's exact wire form as well as its round trips, since a reader and a writer
 * that share a mistake would still agree with each other. Bits and ByteBits turn written and
 * expected data into text of ones and zeros that can be compared directly. The remaining tests
 * cover reads that run out, unaligned data, and where the bytes live: inside the object, on the
 * heap or in the caller's memory.
 */
#include "platform/network/BitStream.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <limits>
#include <random>
#include <string>

namespace {
// The written bits as text, "1111 0101" style without blanks.
std::string Bits(const BitStream& stream) {
  std::string text;
  for (int i = 0; i < stream.GetNumberOfBitsUsed(); ++i) {
    // Bit 0 of the stream is the top bit of byte 0: i = 0 shifts by 7, i = 7 by 0, and i = 8
    // starts again at the top of byte 1.
    text += (stream.GetData()[i / 8] >> (7 - i % 8)) & 1 ? '1' : '0';
  }
  return text;
}

std::string ByteBits(unsigned value, int count) {
  std::string text;
  for (int i = count - 1; i >= 0; --i) text += (value >> i) & 1 ? '1' : '0';
  return text;
}
}  // namespace

TEST(BitStream, CompressedIntegersHaveTheWireLayout) {
  // From the top byte down, a 1 stands for a byte that is left out (0x00 when unsigned, 0xff when
  // signed) and a 0 says the rest follows whole, low byte first. So 0x1234 is 1, 1, 0, then 0x34
  // and 0x12: 19 bits. When only the lowest byte is left, one more flag tells whether its upper
  // half is left out too: 5 is 111, 1, 0101, while a 16-bit 0x80 is 1, 0 and all eight bits.
  struct Case {
    const char* name;
    std::function<void(BitStream&)> write;
    std::string bits;
  } cases[] = {
      {"unsigned 5", [](BitStream& s) { s.WriteCompressed(uint32_t(5)); }, "11110101"},
      {"unsigned 0x1234", [](BitStream& s) { s.WriteCompressed(uint32_t(0x1234)); },
       "110" + ByteBits(0x34, 8) + ByteBits(0x12, 8)},
      {"signed -1", [](BitStream& s) { s.WriteCompressed(int32_t(-1)); }, "11111111"},
      {"signed -2", [](BitStream& s) { s.WriteCompressed(int32_t(-2)); }, "11111110"},
      {"signed 5", [](BitStream& s) { s.WriteCompressed(int32_t(5)); },
       "0" + ByteBits(5, 8) + ByteBits(0, 8) + ByteBits(0, 8) + ByteBits(0, 8)},
      {"unsigned 0x80", [](BitStream& s) { s.WriteCompressed(uint16_t(0x80)); }, "10" + ByteBits(0x80, 8)},
  };
  for (const Case& c : cases) {
    BitStream stream;
    c.write(stream);
    EXPECT_EQ(c.bits, Bits(stream)) << c.name;
  }
}

TEST(BitStream, CompressedIntegersReadBackAndTruncatedFormsFail) {
  std::mt19937_64 random(3);
  BitStream stream;
  std::vector<int64_t> signedValues = {0, -1, -2, 5, -300, std::numeric_limits<int64_t>::min(), 1LL << 40};
  std::vector<uint32_t> unsignedValues = {0, 5, 0x1234, 0xffffffffu, 0x80};
  // The varying shift spreads the values over all magnitudes, so that every count of left-out
  // bytes turns up; unshifted random numbers would nearly always need their full width.
  for (int i = 0; i < 200; ++i) signedValues.push_back(static_cast<int64_t>(random()) >> (random() % 64));
  for (int i = 0; i < 200; ++i) unsignedValues.push_back(static_cast<uint32_t>(random() >> (random() % 64)));
  stream.WriteOneBit();  // keeps everything off byte boundaries
  for (int64_t value : signedValues) stream.WriteCompressed(value);
  for (uint32_t value : unsignedValues) stream.WriteCompressed(value);

  bool bit = false;
  ASSERT_TRUE(stream.ReadBit(bit));
  EXPECT_TRUE(bit);
  for (int64_t expected : signedValues) {
    int64_t value = 0;
    ASSERT_TRUE(stream.ReadCompressed(value));
    EXPECT_EQ(expected, value);
  }
  for (uint32_t expected : unsignedValues) {
    uint32_t value = 0;
    ASSERT_TRUE(stream.ReadCompressed(value));
    EXPECT_EQ(expected, value);
  }
  // Everything written has been read by now, so one more read must fail rather than return made-up
  // bits.
  uint32_t value = 0;
  EXPECT_FALSE(stream.ReadCompressed(value));

  BitStream truncated;
  truncated.WriteCompressed(uint32_t(0x1234));
  // After the three flag bits only 13 of the 16 value bits remain, so the read runs out inside the
  // second value byte.
  BitStream shortCopy(truncated.GetData(), 2, true);  // 16 of the 19 bits
  EXPECT_FALSE(shortCopy.ReadCompressed(value));
}

TEST(BitStream, BitsAndBytesKeepTheirOrderAcrossByteBoundaries) {
  BitStream stream;
  const unsigned char three = 0x05;  // 101, right-aligned
  stream.WriteBits(&three, 3);
  stream.WriteZeroBit();
  stream.Write("\xAB\xCD", 2);  // not aligned: bit by bit
  const uint16_t word = 0x0302;
  // On a little-endian machine the word lies in memory as 0x02, 0x03. A last partial byte is taken
  // from its low bits, hence 0011, and ReadBits hands it back right-aligned in the same way.
  stream.WriteBits(reinterpret_cast<const unsigned char*>(&word), 12);  // 0x02 then the low 4 bits of 0x03
  EXPECT_EQ("1010" + ByteBits(0xAB, 8) + ByteBits(0xCD, 8) + ByteBits(0x02, 8) + "0011", Bits(stream));

  unsigned char out[2] = {0xff, 0xff};
  ASSERT_TRUE(stream.ReadBits(out, 3));
  EXPECT_EQ(0x05, out[0]);
  bool bit = true;
  ASSERT_TRUE(stream.ReadBit(bit));
  EXPECT_FALSE(bit);
  ASSERT_TRUE(stream.ReadBits(out, 16));
  EXPECT_EQ(0xAB, out[0]);
  EXPECT_EQ(0xCD, out[1]);
  ASSERT_TRUE(stream.ReadBits(out, 12));
  EXPECT_EQ(0x02, out[0]);
  EXPECT_EQ(0x03, out[1]);
  EXPECT_FALSE(stream.ReadBits(out, 1));
  // A request for zero bits counts as a failure, not as an empty success.
  EXPECT_FALSE(stream.ReadBits(out, 0));
}

TEST(BitStream, AlignedBytesSkipToTheNextBoundary) {
  BitStream stream;
  const unsigned char three = 0x07;
  stream.WriteBits(&three, 3);
  const unsigned char byte = 0x5A;
  // Three bits are in use, so the write skips five and the byte lands at index 1, ending at bit
  // 16.
  stream.WriteAlignedBytes(&byte, 1);
  EXPECT_EQ(16, stream.GetNumberOfBitsUsed());
  EXPECT_EQ(0x5A, stream.GetData()[1]);

  unsigned char out[4] = {};
  bool bit = false;
  ASSERT_TRUE(stream.ReadBit(bit));
  // The read position moves from 1 to 8 before the length check: 16 bits are wanted and 8 are
  // left. Because the position stays at 8, the one-byte read below succeeds.
  EXPECT_FALSE(stream.ReadAlignedBytes(out, 2));  // only one byte behind the boundary
  EXPECT_EQ(8, stream.GetReadOffset());           // the alignment step is kept
  ASSERT_TRUE(stream.ReadAlignedBytes(out, 1));
  EXPECT_EQ(0x5A, out[0]);
  EXPECT_FALSE(stream.ReadAlignedBytes(out, 0));
}

TEST(BitStream, GrowsFromInlineToHeapByDoubling) {
  BitStream stream;
  EXPECT_FALSE(stream.UsesHeap());
  std::string bytes(300, '\0');
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 7);
  stream.Write(bytes.data(), 256);
  EXPECT_FALSE(stream.UsesHeap());
  // 256 bytes fill the inline buffer of 2048 bits exactly. The next bit needs 2049, and the new
  // capacity is twice that need, 4098, not twice the old capacity.
  stream.WriteOneBit();
  EXPECT_TRUE(stream.UsesHeap());
  EXPECT_EQ(2 * (256 * 8 + 1), stream.GetAllocatedBits());
  stream.Write(bytes.data(), 300);  // unaligned after the single bit
  unsigned char out[300];
  ASSERT_TRUE(stream.ReadBits(out, 256 * 8));
  EXPECT_EQ(0, std::memcmp(out, bytes.data(), 256));
  bool bit = false;
  ASSERT_TRUE(stream.ReadBit(bit));
  EXPECT_TRUE(bit);
  ASSERT_TRUE(stream.ReadBits(out, 300 * 8));
  EXPECT_EQ(0, std::memcmp(out, bytes.data(), 300));
}

TEST(BitStream, CopiesOfCallerBytesUseHeapFrom256Bytes) {
  unsigned char bytes[256] = {1, 2, 3};
  BitStream inlineCopy(bytes, 255, true);
  EXPECT_FALSE(inlineCopy.UsesHeap());
  EXPECT_EQ(2048, inlineCopy.GetAllocatedBits());
  // This limit is one byte lower than for a growing stream, which still holds 256 bytes inline.
  BitStream heapCopy(bytes, 256, true);
  EXPECT_TRUE(heapCopy.UsesHeap());
  EXPECT_EQ(2048, heapCopy.GetNumberOfBitsUsed());
  BitStream none(bytes, 0, true);
  EXPECT_EQ(nullptr, none.GetData());
  // The stream starts with no buffer at all, so the first write has to provide one.
  none.WriteOneBit();
  EXPECT_EQ("1", Bits(none));
}

TEST(BitStream, StreamOverCallerMemoryReadsInPlaceAndCopiesBeforeWriting) {
  unsigned char bytes[2] = {0xF0, 0x0F};
  BitStream wrapped(bytes, 2, false);
  EXPECT_EQ(bytes, wrapped.GetData());
  // The wrapped memory belongs to the caller and has no room for a 17th bit, so the stream moves
  // to a buffer of its own and leaves the caller's bytes as they were.
  wrapped.WriteOneBit();
  EXPECT_NE(bytes, wrapped.GetData());
  EXPECT_EQ(0x0F, bytes[1]);
  EXPECT_EQ(ByteBits(0xF0, 8) + ByteBits(0x0F, 8) + "1", Bits(wrapped));
}

TEST(BitStream, AppendsBitsFromAnotherStreamAndStopsWhenItRunsOut) {
  BitStream source;
  source.Write("\x12\x34\x56", 3);
  BitStream aligned;
  // Appending moves the source's read position: 16 of its 24 bits go here, which leaves 8 for the
  // second append.
  aligned.Write(source, 16);
  EXPECT_EQ(ByteBits(0x12, 8) + ByteBits(0x34, 8), Bits(aligned));

  BitStream shifted;
  shifted.WriteZeroBit();
  shifted.Write(source, 100);  // only 8 bits are left
  EXPECT_EQ("0" + ByteBits(0x56, 8), Bits(shifted));
  EXPECT_EQ(0, source.GetNumberOfUnreadBits());
}
