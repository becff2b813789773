/*
 * Checks the stream's byte format and its bounds over both kinds of backing, a growing
 * CStnSimpleBuffer and plain memory of a given length. Texts and blocks go out behind a length
 * field and are read back, with the expected bytes taken from Python's struct module or written
 * out by hand. The failure tests expect an int to be thrown for what does not fit, and where they
 * look at the position afterwards it has not moved.
 */
#include "platform/stnlib/StnByteStream.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "platform/stnlib/StnSimpleBuffer.h"
#include "testing/PythonBytes.h"

namespace {
// Goes by the length, because the written bytes contain zeros that would end a C string early.
std::string Written(CStnSimpleBuffer& buffer) {
  return std::string(reinterpret_cast<const char*>(buffer.GetData()), buffer.GetLength());
}

// Each item of the encoding table beside its form written with Python's struct module.
TEST(StnByteStreamTest, WritesTheEncodingTableLittleEndian) {
  CStnSimpleBuffer buffer;
  CStnByteStream stream(buffer);
  const StnData8 data8{2, "xy"};
  const StnData16 data16{3, "abc"};
  const StnData32 data32{1, "z"};
  // A string's length byte counts its terminating zero, so "ab" goes out as 3, 'a', 'b', 0. A null
  // string is a single zero byte, and a null 16-bit block is just its two-byte length of 0.
  stream.WriteByte(0xAB).WriteShort(0x1234).WriteLong(0x89ABCDEF).WriteString("ab").WriteString(nullptr);
  stream.WriteData8(&data8).WriteData16(&data16).WriteData32(&data32).WriteData16(nullptr);
  EXPECT_EQ(PythonBytes("struct.pack('<BHIB3sBB2sH3sI1sH', 0xAB, 0x1234, 0x89ABCDEF, 3, b'ab\\0', 0,"
                        " 2, b'xy', 3, b'abc', 1, b'z', 0)"),
            Written(buffer));
  EXPECT_EQ(Written(buffer).size(), stream.GetPosition());
}

TEST(StnByteStreamTest, ReadsBackWhatItWrote) {
  CStnSimpleBuffer buffer;
  CStnByteStream writer(buffer);
  const StnData16 data16{5, "hello"};
  writer.WriteShort(0xBEEF).WriteLong(7).WriteString("text").WriteData16(&data16).WriteString(nullptr);

  CStnByteStream reader(static_cast<const void*>(buffer.GetData()), buffer.GetLength());
  uint16_t shortValue = 0;
  uint32_t longValue = 0;
  reader.ReadShort(shortValue).ReadLong(longValue);
  EXPECT_EQ(0xBEEF, shortValue);
  EXPECT_EQ(7u, longValue);
  // With true the text is a copy of its own, which the caller releases with free().
  char* copied = reader.ReadString(true);
  EXPECT_STREQ("text", copied);
  std::free(copied);
  const unsigned char* inPlace = nullptr;
  ASSERT_EQ(5, reader.ReadData16(&inPlace, false));
  // Offset 14 is 2 for the short, 4 for the long, 6 for "text" with its length byte and zero, and
  // 2 for the block's length field.
  EXPECT_EQ(buffer.GetData() + 14, inPlace);  // a pointer into the received bytes, not a copy
  // The lone zero byte written for a null string comes back as null, not as an empty text.
  EXPECT_EQ(nullptr, reader.ReadString(false));
  EXPECT_EQ(0u, reader.Remaining());
}

// A read that would pass the end throws the integer 1 and leaves the stream where it was, also for
// a length field that claims more than remains (nothing is allocated for it).
TEST(StnByteStreamTest, ReadPastTheEndThrowsAndChangesNothing) {
  struct Case {
    const char* name;
    std::string bytes;
    int (*read)(CStnByteStream&);
  };
  // In the last three cases the length field itself is complete, so the stream must also step back
  // over the field to end at position 0. The literals with "abc" are split after the escape
  // because a, b and c are hex digits and would become part of it.
  const Case cases[] = {
      {"long from two bytes", std::string("\x01\x02", 2),
       [](CStnByteStream& s) { uint32_t v; s.ReadLong(v); return 0; }},
      {"data8 longer than the rest", std::string("\x05" "abc", 4),
       [](CStnByteStream& s) { const unsigned char* p; return int(s.ReadData8(&p, true)); }},
      {"data32 of 4 GiB", std::string("\xFF\xFF\xFF\xFF" "ab", 6),
       [](CStnByteStream& s) { const unsigned char* p; return int(s.ReadData32(&p, true)); }},
      {"string without its zero", std::string("\x03" "abc", 4),
       [](CStnByteStream& s) { return s.ReadString(false) ? 1 : 0; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CStnByteStream stream(static_cast<const void*>(c.bytes.data()), uint32_t(c.bytes.size()));
    try {
      c.read(stream);
      ADD_FAILURE() << "no throw";
    } catch (int error) {
      EXPECT_EQ(1, error);
    }
    EXPECT_EQ(0u, stream.GetPosition());
    EXPECT_EQ(c.bytes.size(), stream.Remaining());
  }
}

// A stream over a received buffer of length 0 reads nothing: 0 is a bound, not "no limit".
TEST(StnByteStreamTest, StreamOverZeroBytesIsBounded) {
  // Readable memory does lie behind the pointer, so only the length of 0 can make the read throw.
  const char secret[] = "beyond";
  CStnByteStream stream(static_cast<const void*>(secret), 0);
  uint8_t byte = 0;
  EXPECT_THROW(stream.ReadByte(byte), int);
  EXPECT_EQ(0, byte);
  char room[1];
  CStnByteStream writer(static_cast<void*>(room), 0);
  EXPECT_THROW(writer.WriteByte(1), int);
}

TEST(StnByteStreamTest, WritesAreBoundedByFixedMemory) {
  unsigned char memory[4] = {};
  CStnByteStream stream(static_cast<void*>(memory), 4);
  stream.WriteShort(0x0102);
  EXPECT_THROW(stream.WriteString("ab"), int);  // needs 4 bytes, 2 remain
  EXPECT_EQ(2u, stream.GetPosition());
  EXPECT_THROW(stream.WriteString(std::string(255, 'x').c_str()), int);  // length byte cannot count it
  // 254 characters and the zero make 255, the most one length byte can count; together with that
  // byte the buffer holds 256.
  const std::string longest(254, 'x');
  CStnSimpleBuffer buffer;
  CStnByteStream(buffer).WriteString(longest.c_str());
  EXPECT_EQ(256u, buffer.GetLength());
  EXPECT_EQ(0xFF, buffer.GetData()[0]);
}

TEST(StnByteStreamTest, BufferStreamReadsFromTheReadPositionAndStopsAtTheEnd) {
  CStnSimpleBuffer buffer;
  // The short takes two of the three bytes and moves the buffer's own read position along, which
  // leaves one byte, too few for the long.
  buffer.Append("\x02\x00\x09", 3);
  CStnByteStream stream(buffer);
  uint16_t value = 0;
  stream.ReadShort(value);
  EXPECT_EQ(2, value);
  EXPECT_EQ(2u, buffer.GetReadPosition());
  uint32_t tooMuch = 0;
  EXPECT_THROW(stream.ReadLong(tooMuch), int);
  EXPECT_EQ(1u, stream.Remaining());
}

TEST(StnByteStreamTest, PutLongAtFillsInALengthLittleEndian) {
  unsigned char memory[6] = {};
  // The result is the number of bytes written, 4, and not the offset after them, which would be 6.
  EXPECT_EQ(4, PutLongAt(memory, 2, 0x01020304));
  EXPECT_EQ(std::string("\0\0\x04\x03\x02\x01", 6), std::string(reinterpret_cast<char*>(memory), 6));
}
}  // namespace
