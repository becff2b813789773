/*
 * Pins down the byte buffer that messages are serialised through, and the header a message puts in
 * it. Values go in little-endian at the current position, and one position serves both reading and
 * writing. An archive starts either empty or over bytes given by the caller, and moves to a larger
 * buffer of its own when a write does not fit. Length and capacity are separate, so the tests
 * check that seeking may raise the first while reads stay within the second.
 */
#include "ZAVudeRIV/src/conf/engine/pdu/CTBMemArchive.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "ZAVudeRIV/src/conf/engine/pdu/CTBPduBase.h"

namespace {

std::string Contents(CTBMemArchive& aArchive) {
  return std::string(reinterpret_cast<const char*>(aArchive.GetBuffer()), aArchive.GetLength());
}

TEST(CTBMemArchiveTest, WritesLittleEndianAndGrowsInWholeUnits) {
  CTBMemArchive archive;
  EXPECT_EQ(archive.GetLength(), 0u);
  archive << uint16_t{0x0102} << int8_t{-1} << uint32_t{0x0A0B0C0D} << uint64_t{0x1122334455667788};
  EXPECT_EQ(Contents(archive), std::string("\x02\x01\xFF\x0D\x0C\x0B\x0A\x88\x77\x66\x55\x44\x33\x22\x11", 15));
  // The 15 bytes fit the first unit of 256; below, 300 bytes take 4096 and 5000 bytes take 8192.
  EXPECT_EQ(archive.GetOwnCapacity(), 256u);

  const std::string bytes(5000, 'x');
  CTBMemArchive small;
  small.Write(bytes.data(), 300);
  EXPECT_EQ(small.GetOwnCapacity(), 4096u);
  CTBMemArchive large;
  large.Write(bytes.data(), 5000);
  EXPECT_EQ(large.GetOwnCapacity(), 8192u);
  EXPECT_EQ(Contents(large), bytes);
  EXPECT_EQ(large.Write(nullptr, 3), 0u);
  EXPECT_EQ(large.GetLength(), 5000u);
}

TEST(CTBMemArchiveTest, ReadArchiveWritesInPlaceUntilOutgrown) {
  unsigned char caller[10] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
  CTBMemArchive inPlace(caller, sizeof caller, false);
  inPlace << uint32_t{0xAABBCCDD};
  EXPECT_EQ(std::memcmp(caller, "\xDD\xCC\xBB\xAA\x04\x05", 6), 0);
  // Writing over existing bytes does not append, so the length stays at 10.
  EXPECT_EQ(inPlace.GetLength(), 10u);
  EXPECT_EQ(inPlace.GetBuffer(), caller);

  unsigned char other[10] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
  CTBMemArchive moved(other, sizeof other, false);
  moved.Write("ABCDEFGHIJKL", 12);
  EXPECT_EQ(moved.GetLength(), 12u);
  EXPECT_NE(moved.GetBuffer(), other);
  EXPECT_EQ(Contents(moved), "ABCDEFGHIJKL");
  EXPECT_EQ(other[0], 0);  // the caller's bytes were copied, not written

  // An owned buffer is freed when the archive moves off it (the leak checker sees otherwise).
  auto* owned = new unsigned char[4]{1, 2, 3, 4};
  CTBMemArchive owning(owned, 4, true);
  // Mode 2 counts from the end, so the position is 4 and the next two bytes no longer fit the
  // four-byte buffer.
  owning.Seek(2, 0);
  owning << uint16_t{0x0605};
  EXPECT_EQ(Contents(owning), std::string("\x01\x02\x03\x04\x05\x06", 6));
}

TEST(CTBMemArchiveTest, SeekClampsAndRaisesTheLength) {
  unsigned char bytes[10] = {};
  CTBMemArchive reader(bytes, sizeof bytes, false);
  // From the end 10 - 4 gives 6, from the current position 6 + 1 gives 7, and from the start -1 is
  // clamped to 0.
  EXPECT_EQ(reader.Seek(2, -4), 6);
  EXPECT_EQ(reader.Seek(1, 1), 7);
  EXPECT_EQ(reader.Seek(0, -1), 0);
  EXPECT_EQ(reader.Seek(7, 5), 0);  // unknown mode leaves the position

  CTBMemArchive writer;
  EXPECT_EQ(writer.Seek(0, 20), 20);
  EXPECT_EQ(writer.GetLength(), 20u);
  writer << uint8_t{1};
  EXPECT_EQ(writer.GetLength(), 21u);
}

TEST(CTBMemArchiveTest, ShortReadsFillOnlyWhatIsThere) {
  unsigned char bytes[6] = {0x11, 0x22, 0x33, 0x44, 0x55, 0x66};
  CTBMemArchive reader(bytes, sizeof bytes, false);
  reader.Seek(0, 4);
  uint32_t value = 0xFFFFFFFF;
  reader >> value;
  // Two bytes are left, 0x55 and 0x66; they fill the low half, and the upper half keeps its old
  // FFFF.
  EXPECT_EQ(value, 0xFFFF6655u);
  EXPECT_EQ(reader.GetPosition(), 6);
  uint8_t last = 9;
  reader >> last;
  EXPECT_EQ(last, 9);
  EXPECT_EQ(reader.GetRemaining(), 0u);

  // Seeking past the caller's bytes raises the length, but a read never leaves their buffer.
  reader.Seek(0, 4);
  reader.Seek(0, 40);
  reader.Seek(0, 5);
  char sink[40];
  EXPECT_EQ(reader.Read(sink, sizeof sink), 1u);

  // So with the own buffer: the length may pass its capacity, reads stop at the capacity.
  CTBMemArchive writer;
  writer.Seek(0, 1000);
  writer.Seek(0, 250);
  // The capacity is 256, so from position 250 six bytes can be read although the length is 1000.
  EXPECT_EQ(writer.Read(sink, sizeof sink), 6u);
}

TEST(CTBMemArchiveTest, PduHeaderIsVersionThenTypeAndReadUnchecked) {
  CTBPduBase written(5, 0x5AD9);
  CTBMemArchive archive;
  EXPECT_EQ(written.SerializeToArchive(archive), 1);
  EXPECT_EQ(Contents(archive), "\x05\xD9\x5A");

  unsigned char other[3] = {2, 0x0F, 0x00};
  CTBMemArchive reader(other, sizeof other, false);
  CTBPduBase read(5, 1);
  // The read succeeds although version 2 and type 15 differ from the 5 and 1 the object was built
  // with; the bytes replace both.
  EXPECT_EQ(read.SerializeFromArchive(reader), 1);
  EXPECT_EQ(read.GetVersion(), 2);
  EXPECT_EQ(read.GetPduType(), 15);
}

}  // namespace
