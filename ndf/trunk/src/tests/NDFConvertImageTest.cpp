/*
 * Exercises ConvertImage, which turns the bytes of a JPEG into a one-page PDU and, when given a
 * path, a document file. Results are compared with a golden file and with the output of a separate
 * Python script, so the format is checked against something other than the library. The fixture
 * points the temporary path into a scratch folder and fixes the clock, and Convert copies and
 * releases the returned buffer for the tests. The remaining tests cover compression, leftover
 * files, refused input and failed writes.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include "ndf/trunk/src/NDFServerLib/NDFServerLib.h"
#include "ndf/trunk/src/NdfUtil/NDFEngineFolder.h"
#include "ndf/trunk/src/NdfUtil/NDFTempPath.h"
#include "ndf/trunk/src/Util/NDFFileUtil.h"
#include "ndf/trunk/src/tests/NDFTestSupport.h"

namespace {

// The last four of these bytes, at offset 10, hold the length of what follows; byte 9 tells
// whether that is compressed.
constexpr size_t kPduHead = 14;
// The reference script is given this title, so its bytes match only while the clock stands at this
// tick.
constexpr const char* kTitle = "Photo_305419896";  // the virtual clock's tick

class NDFConvertImageTest : public ::testing::Test {
protected:
    // A fatal failure here keeps the test body from running, so no test converts into some other
    // temporary folder.
    void SetUp() override { ASSERT_TRUE(SetNDFTempPath(m_scratch.File("tmp").c_str())); }

    // A picture made by cjpeg from a generated gradient.
    std::string MakeJpeg(int width, int height)
    {
        // An empty path tells the caller to skip the test, not that the conversion failed.
        if (!ToolAvailable("cjpeg")) return {};
        const std::string pgm = m_scratch.File("picture.pgm");
        const std::string jpeg = m_scratch.File("picture.jpg");
        // Writes a binary grey picture whose pixel is (x + y) mod 256, so the same size gives the
        // same input to cjpeg each time.
        RunCommand("python3 -c \"import sys; w,h=" + std::to_string(width) + "," + std::to_string(height) +
                   "; sys.stdout.buffer.write(b'P5\\n%d %d\\n255\\n' % (w,h) + bytes((x+y)%256 for y in range(h) "
                   "for x in range(w)))\" > '" + pgm + "' && cjpeg -quality 80 '" + pgm + "' > '" + jpeg + "'");
        return jpeg;
    }

    Bytes Reference(const std::string& kind, const std::string& jpeg, int width, int height, uint32_t documentId)
    {
        // The file stays in the scratch folder after the call; the compression test opens
        // reference.page again by this name.
        const std::string out = m_scratch.File("reference." + kind);
        RunCommand("python3 " ZUL_TEST_DIR "/tools/ndf_reference.py " + kind + " '" + jpeg + "' " +
                   std::to_string(width) + " " + std::to_string(height) + " " + std::to_string(documentId) + " " +
                   kTitle + " '" + out + "'");
        return ReadFileBytes(out);
    }

    int32_t Convert(const Bytes& jpeg, uint32_t width, uint32_t height, uint32_t documentId, Bytes* pdu,
                    const char* savePath)
    {
        uint8_t* page = nullptr;
        int32_t size = 0;
        const int32_t result = ConvertImage(jpeg.data(), static_cast<int32_t>(jpeg.size()), width, height, documentId,
                                            &page, &size, savePath);
        // Copied before the buffer is released. Without a page the caller's pdu keeps its old
        // content, so a test that expects it empty must pass in an empty one.
        if (page) pdu->assign(page, page + size);
        // Runs after failures too: releasing a null buffer must also return 0, and the pointer
        // must be null afterwards.
        EXPECT_EQ(FreeNDFBuffer(&page), 0);
        EXPECT_EQ(page, nullptr);
        return result;
    }

    NDFVirtualClock m_clock;
    NDFScratchFolder m_scratch;
};

}  // namespace

TEST_F(NDFConvertImageTest, OnePageDocumentFileMatchesTheGoldenBytes)
{
    const std::string jpegPath = ZUL_TEST_DIR "/data/gray8x8.jpg";
    const Bytes jpeg = ReadFileBytes(jpegPath);
    const std::string saved = m_scratch.File("photo.NDF");
    Bytes pdu;
    ASSERT_EQ(Convert(jpeg, 8, 8, 0, &pdu, saved.c_str()), NDF_CONVERT_OK);
    EXPECT_EQ(ReadFileBytes(saved), ReadFileBytes(ZUL_TEST_DIR "/golden/photo_8x8.NDF"));
    EXPECT_EQ(pdu, Reference("pdu", jpegPath, 8, 8, 0));
}

TEST_F(NDFConvertImageTest, PictureTravelsUnchangedInsideTheUncompressedPagePdu)
{
    const std::string jpegPath = MakeJpeg(640, 480);
    if (jpegPath.empty()) GTEST_SKIP() << "cjpeg missing";
    EXPECT_EQ(RunCommand("identify -format '%w %h' '" + jpegPath + "'"), "640 480");
    const Bytes jpeg = ReadFileBytes(jpegPath);
    Bytes pdu;
    ASSERT_EQ(Convert(jpeg, 640, 480, 0xA1B2C3D4, &pdu, nullptr), NDF_CONVERT_OK);
    // The document id fills bytes 3 to 6, low byte first, so 0xA1B2C3D4 appears as D4 C3 B2 A1.
    EXPECT_EQ(Bytes(pdu.begin(), pdu.begin() + 7), (Bytes{0x01, 0x65, 0x00, 0xD4, 0xC3, 0xB2, 0xA1}));
    EXPECT_EQ(pdu[9], 0) << "no engine: uncompressed";
    ASSERT_EQ(GetU32(pdu, 10), pdu.size() - kPduHead);
    const Bytes page(pdu.begin() + kPduHead, pdu.end());
    EXPECT_EQ(GetU16(page, 6), 1u);
    // The frame takes 15 units for each pixel, 1440 to the inch at 96 pixels to the inch: 640
    // becomes 9600 and 480 becomes 7200. The size in pixels follows at 32 and 36.
    EXPECT_EQ(GetU32(page, 16), 9600u);
    EXPECT_EQ(GetU32(page, 20), 7200u);
    EXPECT_EQ(GetU32(page, 32), 640u);
    EXPECT_EQ(GetU32(page, 36), 480u);
    EXPECT_EQ(GetU32(page, 82), 5u);
    // The bitmap record starts right after the page header. Its id is at 5, and the JPEG stands
    // byte for byte from 19 on.
    const size_t bitmap = 106;
    EXPECT_EQ(GetU32(page, bitmap + 5), 0x00100001u);
    EXPECT_EQ(Bytes(page.begin() + bitmap + 19, page.begin() + bitmap + 19 + jpeg.size()), jpeg);
    EXPECT_EQ(pdu, Reference("pdu", jpegPath, 640, 480, 0xA1B2C3D4));
}

TEST_F(NDFConvertImageTest, CompressionEngineShrinksThePageWhenItPays)
{
    const std::string jpegPath = ZUL_TEST_DIR "/data/gray8x8.jpg";
    const Bytes jpeg = ReadFileBytes(jpegPath);
    // Has to come before the conversion, which compresses only with an engine at hand.
    ASSERT_TRUE(SetNDFEngineFolder(NDF_TEST_ENGINE_DIR));
    Bytes pdu;
    ASSERT_EQ(Convert(jpeg, 8, 8, 7, &pdu, nullptr), NDF_CONVERT_OK);
    ASSERT_EQ(pdu[9], 1);
    const Bytes block(pdu.begin() + kPduHead, pdu.end());
    ASSERT_EQ(GetU32(pdu, 10), block.size());
    const Bytes page = Reference("page", jpegPath, 8, 8, 7);
    // The block ends with an eight-byte trailer whose last four bytes give the size of the page
    // before compression.
    EXPECT_EQ(GetU32(block, block.size() - 4), page.size());
    WriteFileBytes(m_scratch.File("block"), block);
    // Python's zlib unpacks the block without its trailer, which shows that the rest is an
    // ordinary zlib stream holding exactly the reference page.
    EXPECT_EQ(RunCommand("python3 -c \"import sys,zlib; b=open(sys.argv[1],'rb').read(); "
                         "print(zlib.decompress(b[:-8]) == open(sys.argv[2],'rb').read())\" '" +
                         m_scratch.File("block") + "' '" + m_scratch.File("reference.page") + "'"),
              "True\n");
}

TEST_F(NDFConvertImageTest, NothingIsLeftInTheWorkingOrTemporaryFolder)
{
    const Bytes jpeg = ReadFileBytes(ZUL_TEST_DIR "/data/gray8x8.jpg");
    const std::string work = m_scratch.File("work");
    NDFCreateDirectory(work.c_str());
    char before[4096];
    ASSERT_NE(getcwd(before, sizeof before), nullptr);
    // Working in an empty folder exposes any file created under a relative name.
    ASSERT_EQ(chdir(work.c_str()), 0);
    Bytes pdu;
    // The result is kept and judged only after the old folder is restored, so the process does not
    // stay in the scratch folder.
    const int32_t result = Convert(jpeg, 8, 8, 1, &pdu, "");
    ASSERT_EQ(chdir(before), 0);
    EXPECT_EQ(result, NDF_CONVERT_OK);
    EXPECT_FALSE(pdu.empty());
    EXPECT_EQ(RunCommand("ls -A '" + work + "'"), "") << "an empty save path asks for no file";
    // Depth 2 leaves out the entries directly under tmp, such as PPTemp, which may stay; nothing
    // may remain inside them.
    EXPECT_EQ(RunCommand("find '" + m_scratch.File("tmp") + "' -mindepth 2"), "") << "the conversion folder is gone";
}

TEST_F(NDFConvertImageTest, InvalidPicturesAndMissingOutputs)
{
    const Bytes jpeg = ReadFileBytes(ZUL_TEST_DIR "/data/gray8x8.jpg");
    // This address is only a marker, like the 42 below, and must not be read or released. Both
    // must come through the refused calls unchanged.
    uint8_t* page = reinterpret_cast<uint8_t*>(0x1);
    int32_t size = 42;
    EXPECT_EQ(ConvertImage(jpeg.data(), 0, 8, 8, 1, &page, &size, nullptr), NDF_CONVERT_INVALID_PICTURE);
    EXPECT_EQ(ConvertImage(nullptr, 10, 8, 8, 1, &page, &size, nullptr), NDF_CONVERT_INVALID_PICTURE);
    EXPECT_EQ(page, reinterpret_cast<uint8_t*>(0x1));
    EXPECT_EQ(size, 42);
    // A caller that does not want the page may pass null for it and still gets success.
    EXPECT_EQ(ConvertImage(jpeg.data(), static_cast<int32_t>(jpeg.size()), 8, 8, 1, nullptr, &size, nullptr),
              NDF_CONVERT_OK);
    uint8_t* none = nullptr;
    EXPECT_EQ(FreeNDFBuffer(&none), 0);
}

TEST_F(NDFConvertImageTest, FailuresToWriteAreReported)
{
    const Bytes jpeg = ReadFileBytes(ZUL_TEST_DIR "/data/gray8x8.jpg");
    Bytes pdu;
    // The missing folders are not created for the caller, and no page is handed out when the
    // requested file cannot be saved.
    EXPECT_EQ(Convert(jpeg, 8, 8, 1, &pdu, m_scratch.File("no/such/folder/x.NDF").c_str()),
              NDF_CONVERT_FILE_NOT_SAVED);
    EXPECT_TRUE(pdu.empty());

    // A PPTemp folder planted as a link elsewhere keeps the page from being written.
    ASSERT_TRUE(NDFRemoveDirectory(m_scratch.File("tmp/PPTemp").c_str(), nullptr));
    // The real folder had to go first, since symlink fails when the name already exists.
    ASSERT_EQ(symlink(m_scratch.Path().c_str(), m_scratch.File("tmp/PPTemp").c_str()), 0);
    EXPECT_EQ(Convert(jpeg, 8, 8, 1, &pdu, nullptr), NDF_CONVERT_PAGE_NOT_WRITTEN);
    EXPECT_TRUE(pdu.empty());
}
