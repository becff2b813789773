/*
 * Pins down how the byte buffer stores big-endian numbers, reads them back and guards its end.
 * Plain writes append, while reads and overwrites take an offset by reference that advances by the
 * bytes handled and stays put when a number or an overwrite is refused. A refused number reads as
 * 0, so only the offset tells it from a stored zero.
 */
#include "IMSDK/utilites/XJDataBuffer.h"
#include "IMSDK/utilites/XJException.h"

#include "oskit/foundation/ConsoleCapture.h"

#include <gtest/gtest.h>

namespace {

using Bytes = XJDataBuffer::Bytes;

TEST(XJDataBuffer, BigEndianWritesReadBack) {
    XJDataBuffer buffer;
    buffer.writeInt32(0x01020304);
    buffer.writeByte(0xFE);
    buffer.writeInt16(-2);
    buffer.writeChar(-1);
    buffer.writeInt64(-2);
    // 4 + 1 + 2 + 1 + 8 bytes; the int16 -2 is stored as FF FE.
    EXPECT_EQ(buffer.toBytes(), Bytes("\x01\x02\x03\x04\xFE\xFF\xFE\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFE", 16));
    uint32_t offset = 0;
    EXPECT_EQ(buffer.readInt32AtOffset(offset), 0x01020304);
    EXPECT_EQ(buffer.readByteAtOffest(offset), 0xFE);
    EXPECT_EQ(buffer.readInt16AtOffset(offset), -2);
    EXPECT_EQ(offset, 7u);
}

TEST(XJDataBuffer, ReadsPastTheEndAreRefused) {
    XJDataBuffer empty;
    uint32_t offset = 0;
    EXPECT_EQ(empty.readByteAtOffest(offset), 0);
    EXPECT_EQ(offset, 0u);

    XJDataBuffer three(Bytes("abc"));
    EXPECT_EQ(three.readInt32AtOffset(offset), 0);
    offset = 2;
    EXPECT_EQ(three.readInt16AtOffset(offset), 0);
    EXPECT_EQ(offset, 2u);
    // An offset near the 32-bit limit must not wrap into the buffer.
    offset = 0xFFFFFFFF;
    // In 32 bits 0xFFFFFFFF + 4 wraps to 3, which would pass a check against the length 3.
    EXPECT_EQ(three.readInt32AtOffset(offset), 0);
    EXPECT_EQ(offset, 0xFFFFFFFFu);
}

TEST(XJDataBuffer, OverwritesStayInsideTheBuffer) {
    XJDataBuffer buffer(uint64_t{16});
    XJDataBuffer four(Bytes("wxyz"));
    uint32_t offset = 14;
    // 14 + 4 exceeds 16, so nothing is written, not even the two bytes that would fit.
    EXPECT_FALSE(buffer.writeBuffer_AtOffset(four, offset));
    EXPECT_EQ(offset, 14u);
    EXPECT_EQ(buffer.toBytes(), Bytes(16, '\0'));

    offset = 12;
    // Ending exactly at 16 is allowed, and the buffer does not grow.
    EXPECT_TRUE(buffer.writeBuffer_AtOffset(four, offset));
    EXPECT_EQ(offset, 16u);
    EXPECT_EQ(buffer.getBufferLength(), 16u);
    EXPECT_FALSE(buffer.writeByte_AtOffset(1, offset));
    offset = 0;
    EXPECT_TRUE(buffer.writeByte_AtOffset(7, offset));
    EXPECT_EQ(buffer.toBytes()[0], 7);
    EXPECT_EQ(buffer.toBytes().substr(12), "wxyz");
}

TEST(XJDataBuffer, WritingABufferIntoItselfDoublesIt) {
    XJDataBuffer buffer(Bytes("ab"));
    // Source and target are one object, so the length to append has to be the one from before the
    // write.
    buffer.writeBuffer(buffer);
    EXPECT_EQ(buffer.toBytes(), "abab");
}

TEST(XJDataBuffer, TerminatedReadsWalkLinesThenThrowAtTheEnd) {
    XJDataBuffer buffer;
    buffer.writeString("ab\ncd");
    uint32_t offset = 0;
    // The terminator is part of the result; a last piece without one runs to the end.
    EXPECT_EQ(buffer.readStringWithTerminator_AtOffset('\n', offset), "ab\n");
    EXPECT_EQ(offset, 3u);
    EXPECT_EQ(buffer.readStringWithTerminator_AtOffset('\n', offset), "cd");
    EXPECT_EQ(offset, 5u);
    oskit::ConsoleCapture console;
    try {
        // An offset equal to the length throws, whereas one beyond it, as with 6 below, gives an
        // absent result.
        buffer.readStringWithTerminator_AtOffset('\n', offset);
        FAIL() << "no exception at the end of the buffer";
    } catch (const XJException& exception) {
        EXPECT_EQ(exception.reason(), "read termainator len err!");
    }
    EXPECT_EQ(console.messages(), std::vector<std::string>{"[err ]: XJDataBuffer: read terminator len err!\n"});
    offset = 6;
    EXPECT_EQ(buffer.readStringWithTerminator_AtOffset('\n', offset), std::nullopt);
    EXPECT_EQ(offset, 6u);
}

TEST(XJDataBuffer, TerminatedReadOfInvalidUtf8IsAbsentButAdvances) {
    XJDataBuffer buffer(Bytes("\xFF\xFE\nx"));
    uint32_t offset = 0;
    EXPECT_EQ(buffer.readStringWithTerminator_AtOffset('\n', offset), std::nullopt);
    // The offset has passed the terminator, so a caller can go on with the next line.
    EXPECT_EQ(offset, 3u);
}

TEST(XJDataBuffer, RangeReads) {
    XJDataBuffer buffer(Bytes("abcd"));
    EXPECT_EQ(buffer.readStringBegin_End(1, 3), "bc");
    EXPECT_EQ(buffer.readStringBegin_End(0, 4), "abcd");
    // The end is exclusive, which makes 2 to 2 empty; empty, reversed and overlong ranges are all
    // absent.
    EXPECT_EQ(buffer.readStringBegin_End(2, 2), std::nullopt);
    EXPECT_EQ(buffer.readStringBegin_End(3, 1), std::nullopt);
    EXPECT_EQ(buffer.readStringBegin_End(0, 5), std::nullopt);
}

}  // namespace
