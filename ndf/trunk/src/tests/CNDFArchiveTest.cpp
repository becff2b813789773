/*
 * Pins down how the memory and file archives store values, grow, seek and report short reads. The
 * memory tests check buffer size apart from data length, since the buffer grows ahead of the data.
 * The file test covers the creation modes and shows where its Seek and GetLength answer
 * differently from those of the memory archive.
 */
#include <gtest/gtest.h>

#include "ndf/trunk/src/NdfCore/CNDFFileArchive.h"
#include "ndf/trunk/src/NdfCore/CNDFMemArchive.h"
#include "ndf/trunk/src/tests/NDFTestSupport.h"

TEST(CNDFArchiveTest, TypedValuesAreStoredLittleEndianWithoutPadding)
{
    CNDFMemArchive archive;
    archive << uint32_t{0x11223344} << int16_t{-2} << uint8_t{7} << uint16_t{0xABCD} << int32_t{-1} << 1.0f;
    // The 17 bytes are 4 + 2 + 1 + 2 + 4 + 4; the last four are 1.0f, 0x3F800000, lowest byte
    // first.
    EXPECT_EQ(ArchiveBytes(archive), (Bytes{0x44, 0x33, 0x22, 0x11, 0xFE, 0xFF, 0x07, 0xCD, 0xAB, 0xFF, 0xFF, 0xFF,
                                           0xFF, 0x00, 0x00, 0x80, 0x3F}));
    archive.Seek(0, 0);
    uint32_t u32 = 0;
    int16_t i16 = 0;
    uint8_t u8 = 0;
    uint16_t u16 = 0;
    int32_t i32 = 0;
    float f = 0;
    archive >> u32 >> i16 >> u8 >> u16 >> i32 >> f;
    EXPECT_EQ(u32, 0x11223344u);
    EXPECT_EQ(i16, -2);
    EXPECT_EQ(u8, 7);
    EXPECT_EQ(u16, 0xABCD);
    EXPECT_EQ(i32, -1);
    EXPECT_EQ(f, 1.0f);
    EXPECT_FALSE(archive.HasReadError());
}

TEST(CNDFArchiveTest, MemoryArchiveGrowsInSteps)
{
    struct Case {
        uint32_t firstWrite;
        uint32_t secondWrite;
        uint32_t sizeAfterFirst;
        uint32_t sizeAfterSecond;
    };
    // A new buffer holds 256 bytes, and exactly 256 still fit. 300 bytes need 4096 and 5300 need
    // 8192. A total of 41000 gives 81920, not the next multiple of 4096 (45056), so large buffers
    // grow in larger steps.
    const Case cases[] = {{100, 100, 256, 256}, {300, 5000, 4096, 8192}, {256, 1, 256, 4096},
                          {40000, 1000, 40960, 81920}};
    for (const Case& c : cases) {
        CNDFMemArchive archive;
        EXPECT_EQ(archive.GetBufferSize(), 256u);
        EXPECT_EQ(archive.Write(Bytes(c.firstWrite, 1).data(), c.firstWrite), c.firstWrite);
        EXPECT_EQ(archive.GetBufferSize(), c.sizeAfterFirst);
        archive.Write(Bytes(c.secondWrite, 2).data(), c.secondWrite);
        EXPECT_EQ(archive.GetBufferSize(), c.sizeAfterSecond);
        EXPECT_EQ(archive.GetLength(), c.firstWrite + c.secondWrite);
    }
}

TEST(CNDFArchiveTest, AttachedBufferIsLeftForOwnStorageWhenAWriteOutgrowsIt)
{
    auto* owned = new uint8_t[10]{1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    // The last argument hands the block to the archive, so the test must not delete it.
    CNDFMemArchive archive(owned, 10, true);
    EXPECT_EQ(archive.GetBuffer(), owned);
    // Writing 4 bytes from position 8 passes the 10-byte end; the first 8 bytes must move to the
    // new buffer.
    archive.Seek(0, 8);
    const uint8_t tail[4] = {0xA, 0xB, 0xC, 0xD};
    EXPECT_EQ(archive.Write(tail, 4), 4u);  // ends at byte 12: the owned buffer is released
    EXPECT_NE(archive.GetBuffer(), owned);
    EXPECT_EQ(archive.GetBufferSize(), 256u);
    EXPECT_EQ(ArchiveBytes(archive), (Bytes{1, 2, 3, 4, 5, 6, 7, 8, 0xA, 0xB, 0xC, 0xD}));
    archive.Seek(0, 290);
    archive.Write(Bytes(10, 5).data(), 10);  // ends at byte 300
    EXPECT_EQ(archive.GetBufferSize(), 4096u);
}

TEST(CNDFArchiveTest, ReadsStopAtTheEndOfTheData)
{
    CNDFMemArchive archive;
    archive.Write(Bytes(20, 9).data(), 20);
    archive.Seek(0, 16);
    uint8_t buffer[10] = {};
    EXPECT_EQ(archive.Read(buffer, 10), 4u);
    EXPECT_EQ(archive.Tell(), 20);
    uint32_t value = 77;
    // Two bytes remain and the value needs four.
    archive.Seek(0, 18);
    archive >> value;
    EXPECT_EQ(value, 77u) << "a short read leaves the value as it was";
    EXPECT_TRUE(archive.HasReadError());
}

TEST(CNDFArchiveTest, SeekingPastTheEndReadsZerosAndRefusesNegativePositions)
{
    CNDFMemArchive archive;
    archive.Write("ab", 2);
    // Seeking past the end lengthens the data as well, and the added bytes read as zero.
    EXPECT_EQ(archive.Seek(0, 10000), 10000);
    EXPECT_EQ(archive.GetLength(), 10000u);
    archive.Seek(0, 9990);
    uint8_t stretch[10];
    EXPECT_EQ(archive.Read(stretch, 10), 10u);
    EXPECT_EQ(Bytes(stretch, stretch + 10), Bytes(10, 0));
    // Origin 1 counts from the current position, and 10000 - 20000 is negative. Origin 7 does not
    // exist. Both refusals leave the position alone.
    EXPECT_EQ(archive.Seek(1, -20000), -1);
    EXPECT_EQ(archive.Seek(7, 0), -1);
    EXPECT_EQ(archive.Tell(), 10000);
}

TEST(CNDFArchiveTest, SetSizeNeverShrinks)
{
    CNDFMemArchive archive;
    EXPECT_TRUE(archive.SetSize(100));
    EXPECT_EQ(archive.GetBufferSize(), 256u);
    EXPECT_TRUE(archive.SetSize(1000));
    // An explicit size is taken exactly as given, without the rounding that a growing write
    // applies.
    EXPECT_EQ(archive.GetBufferSize(), 1000u);
}

TEST(CNDFArchiveTest, FileArchiveWritesReadsAndRejectsUnknownCreation)
{
    NDFScratchFolder folder;
    NDFLogCapture log;
    CNDFFileArchive unknown;
    EXPECT_FALSE(unknown.OpenFile(folder.File("x").c_str(), 6));
    EXPECT_TRUE(log.Contains("NDF CNDFFileArchive::OpenFile(). Unknown Creation!"));

    CNDFFileArchive missing;
    // Mode 3 needs an existing file, whereas mode 2 below creates one.
    EXPECT_FALSE(missing.OpenFile(folder.File("missing").c_str(), 3));
    EXPECT_TRUE(log.Contains("CNDFFileArchive::OpenFile:" + folder.File("missing") + " , option:3.error:0x00000000"));

    CNDFFileArchive writer;
    ASSERT_TRUE(writer.OpenFile(folder.File("data").c_str(), 2));
    EXPECT_FALSE(writer.OpenFile(folder.File("data").c_str(), 2)) << "already open";
    writer << uint32_t{0xCAFEBABE} << uint8_t{1};
    EXPECT_TRUE(writer.Close());
    EXPECT_EQ(ReadFileBytes(folder.File("data")), (Bytes{0xBE, 0xBA, 0xFE, 0xCA, 1}));

    CNDFFileArchive reader;
    ASSERT_TRUE(reader.OpenFile(folder.File("data").c_str(), 3));
    EXPECT_EQ(reader.GetRemaining(), 5u);
    // The file archive answers 0 for a successful seek, where the memory archive answers the new
    // position.
    EXPECT_EQ(reader.Seek(0, 4), 0);
    EXPECT_EQ(reader.GetRemaining(), 1u);
    // GetLength stays 0 for a file with 5 bytes, so GetRemaining is what tells a reader how much
    // is left.
    EXPECT_EQ(reader.GetLength(), 0u);
}
