/*
 * Checks conversion and scaling between I420, NV12 and the packed BGR, RGBA and BGRA layouts. A
 * converter takes one Configure, then Convert calls that hand out a pointer to the result, and
 * Close before it can be configured anew. The helpers build flat or noisy sources, run one
 * conversion and copy its output, or place the source against an unreadable page so that an
 * overlong read crashes the test. The numeric codes run from 1 to 5 in the order I420, NV12, BGR,
 * RGBA, BGRA.
 */
#include "TBVideo/src/Codec/CTbImageConverter.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include <sys/mman.h>
#include <unistd.h>

#include "TBVideo/src/tests/CodecTestSupport.h"

namespace {

// Builds a tightly packed I420 picture. The buffer is first filled with the luma value, then the
// two chroma planes are written over its tail. A 3x1 picture has 3 luma bytes and 2 * 1 bytes in
// each chroma plane, 7 in all.
std::vector<std::uint8_t> SolidConverterPicture(int width, int height, std::uint8_t y, std::uint8_t u, std::uint8_t v)
{
    // Chroma planes are half the size rounded up, as odd sizes need.
    const std::size_t luma = static_cast<std::size_t>(width) * height;
    const std::size_t chroma = static_cast<std::size_t>((width + 1) / 2) * ((height + 1) / 2);
    std::vector<std::uint8_t> picture(luma + 2 * chroma, y);
    std::fill(picture.begin() + luma, picture.begin() + luma + chroma, u);
    std::fill(picture.begin() + luma + chroma, picture.end(), v);
    return picture;
}

// Runs one conversion on a converter of its own, so no configuration carries over between calls.
// Failures are recorded but do not end the test; if no output pointer was set, the caller gets an
// empty vector.
std::vector<std::uint8_t> ConvertTestPicture(int srcWidth, int srcHeight, int srcCode, int dstWidth, int dstHeight,
                                      int dstCode, const std::vector<std::uint8_t>& source)
{
    CTbImageConverter converter;
    EXPECT_TRUE(converter.Configure(srcWidth, srcHeight, srcCode, dstWidth, dstHeight, dstCode));
    std::uint8_t* out = nullptr;
    std::int32_t size = 0;
    EXPECT_TRUE(converter.Convert(source.data(), static_cast<std::int32_t>(source.size()), &out, &size));
    if (out == nullptr) return {};
    // Copies the bytes while the converter still exists, so the result does not depend on the
    // lifetime of its output buffer. Pointers cannot become byte elements, so the braces choose
    // the range constructor.
    return {out, out + size};
}

}  // namespace

TEST(CTbImageConverter, RefusesUnknownCodesEmptyOrHugeSizesAndASecondConfigure)
{
    struct Case {
        int srcWidth, srcHeight, srcCode, dstWidth, dstHeight, dstCode;
    };
    // Codes 0 and 6 lie on either side of the known ones, and each dimension is zero once. 70000 *
    // 70000 * 4 is 19.6 billion bytes, and (1 << 30) * 2 is 2^31 pixels, one more than a signed
    // 32-bit count can hold.
    const Case refused[] = {
        {640, 480, 0, 640, 480, 1},     {640, 480, 1, 640, 480, 6},       {0, 480, 2, 640, 480, 1},
        {640, 0, 2, 640, 480, 1},       {640, 480, 2, 0, 480, 1},         {640, 480, 2, 640, 0, 1},
        {-640, 480, 2, 640, 480, 1},    {640, 480, 1, 70000, 70000, 4},   {1 << 30, 2, 1, 640, 480, 4},
    };
    for (const Case& c : refused) {
        // A new object for each case, so that a refusal cannot come from an earlier Configure.
        CTbImageConverter converter;
        EXPECT_FALSE(converter.Configure(c.srcWidth, c.srcHeight, c.srcCode, c.dstWidth, c.dstHeight, c.dstCode))
            << c.srcWidth << "x" << c.srcHeight << " code " << c.srcCode << " to " << c.dstWidth << "x" << c.dstHeight
            << " code " << c.dstCode;
    }
    CTbImageConverter converter;
    // The second Configure is refused although its values are good: the same values pass after
    // Close.
    ASSERT_TRUE(converter.Configure(64, 48, 1, 64, 48, 4));
    EXPECT_FALSE(converter.Configure(32, 24, 1, 32, 24, 4));
    EXPECT_TRUE(converter.Close());
    EXPECT_TRUE(converter.Configure(32, 24, 1, 32, 24, 4));
}

TEST(CTbImageConverter, OutputSizesFollowTheDestinationFormat)
{
    struct Case {
        int srcWidth, srcHeight, srcCode, dstWidth, dstHeight, dstCode;
        std::int32_t size;
    };
    // The 4:2:0 formats take 640 * 480 * 3 / 2 = 460800 bytes, BGR takes 320 * 240 * 3 = 230400
    // and the four-byte formats 640 * 480 * 4 = 1228800. Two of the cases also scale.
    const Case cases[] = {
        {640, 480, 2, 640, 480, 1, 460800},  {480, 640, 1, 480, 640, 4, 1228800}, {640, 480, 1, 320, 240, 3, 230400},
        {320, 240, 5, 640, 480, 2, 460800},  {640, 480, 4, 640, 480, 5, 1228800},
    };
    for (const Case& c : cases) {
        // Tripling the height of a 4:2:0 picture gives 4.5 bytes per source pixel, more than the
        // four that RGBA needs. The converter has to accept a source longer than its picture.
        const auto source = CodecTestSupport::NoisePicture(c.srcWidth, c.srcHeight * 3, 1);  // large enough for any format
        const auto out = ConvertTestPicture(c.srcWidth, c.srcHeight, c.srcCode, c.dstWidth, c.dstHeight, c.dstCode, source);
        EXPECT_EQ(static_cast<std::int32_t>(out.size()), c.size) << "code " << c.srcCode << " to " << c.dstCode;
    }
}

TEST(CTbImageConverter, KnownColoursComeOutInEachRgbLayout)
{
    struct Case {
        const char* name;
        std::uint8_t y, u, v;
        int red, green, blue;
    };
    // The values are in video range, where luma 16 is black and 235 is white, and chroma 128 means
    // no colour. A full-range conversion would turn white into about 235 and fail.
    const Case colours[] = {
        {"red", 81, 90, 240, 255, 0, 0},   {"green", 145, 54, 34, 0, 255, 0}, {"blue", 41, 240, 110, 0, 0, 255},
        {"white", 235, 128, 128, 255, 255, 255}, {"black", 16, 128, 128, 0, 0, 0},
    };
    for (const Case& c : colours) {
        const auto source = SolidConverterPicture(16, 8, c.y, c.u, c.v);
        const auto rgba = ConvertTestPicture(16, 8, 1, 16, 8, 4, source);
        const auto bgra = ConvertTestPicture(16, 8, 1, 16, 8, 5, source);
        const auto bgr = ConvertTestPicture(16, 8, 1, 16, 8, 3, source);
        ASSERT_EQ(rgba.size(), 16u * 8 * 4);
        for (std::size_t pixel = 0; pixel < 16 * 8; ++pixel) {
            // Three steps of tolerance cover rounding against the ideal colour. The other layouts
            // are then compared with each other exactly, since they should differ only in byte
            // order.
            EXPECT_NEAR(rgba[pixel * 4 + 0], c.red, 3) << c.name;
            EXPECT_NEAR(rgba[pixel * 4 + 1], c.green, 3) << c.name;
            EXPECT_NEAR(rgba[pixel * 4 + 2], c.blue, 3) << c.name;
            EXPECT_EQ(rgba[pixel * 4 + 3], 255) << c.name;
            EXPECT_EQ(bgra[pixel * 4 + 0], rgba[pixel * 4 + 2]) << c.name;
            EXPECT_EQ(bgra[pixel * 4 + 2], rgba[pixel * 4 + 0]) << c.name;
            EXPECT_EQ(bgr[pixel * 3 + 0], bgra[pixel * 4 + 0]) << c.name;
            EXPECT_EQ(bgr[pixel * 3 + 1], bgra[pixel * 4 + 1]) << c.name;
            EXPECT_EQ(bgr[pixel * 3 + 2], bgra[pixel * 4 + 2]) << c.name;
        }
        // Stops after the first colour that fails, as each one can log a failure for every one of
        // its 128 pixels.
        if (::testing::Test::HasFailure()) return;
    }
}

TEST(CTbImageConverter, Nv12AndI420RoundTripExactlyAndRgbaRoundTripsClosely)
{
    const int width = 64;
    const int height = 48;
    const auto i420 = CodecTestSupport::MovingPicture(width, height, 3);
    const auto nv12 = ConvertTestPicture(width, height, 1, width, height, 2, i420);
    ASSERT_EQ(nv12.size(), i420.size());
    // NV12 keeps the luma plane and interleaves U and V.
    EXPECT_TRUE(std::equal(i420.begin(), i420.begin() + width * height, nv12.begin()));
    const std::size_t quarter = width * height / 4;
    for (std::size_t n = 0; n < quarter; ++n) {
        // With 3072 luma bytes and 768 per chroma plane, n = 0 compares NV12 byte 3072 with the
        // first U at 3072, and NV12 byte 3073 with the first V at 3840.
        ASSERT_EQ(nv12[width * height + 2 * n], i420[width * height + n]);
        ASSERT_EQ(nv12[width * height + 2 * n + 1], i420[width * height + quarter + n]);
    }
    // Going back must be lossless, because between these two formats the chroma bytes only move.
    EXPECT_EQ(ConvertTestPicture(width, height, 2, width, height, 1, nv12), i420);

    // Flat colours survive the trip through 4:2:0 within rounding, away from the blocks' edges where
    // the chroma filters mix neighbours.
    std::vector<std::uint8_t> rgba(static_cast<std::size_t>(width) * height * 4);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            std::uint8_t* pixel = &rgba[(static_cast<std::size_t>(y) * width + x) * 4];
            // The 64x48 picture has four by three blocks. Stepping by 7 per row numbers them 0 to
            // 3, 7 to 10 and 14 to 17, without repeats.
            const int block = (x / 16) + (y / 16) * 7;
            // The factors share no divisor with 170, so the blocks all differ in each channel.
            // Values stay between 40 and 209, clear of both ends of the range; block 1 gets 77, 93
            // and 131.
            pixel[0] = static_cast<std::uint8_t>(40 + (block * 37) % 170);
            pixel[1] = static_cast<std::uint8_t>(40 + (block * 53) % 170);
            pixel[2] = static_cast<std::uint8_t>(40 + (block * 91) % 170);
            pixel[3] = 255;
        }
    }
    // The inner call runs first and makes I420 from the RGBA picture; the outer one turns that
    // back into RGBA.
    const auto back = ConvertTestPicture(width, height, 1, width, height, 4, ConvertTestPicture(width, height, 4, width, height, 1, rgba));
    ASSERT_EQ(back.size(), rgba.size());
    int worst = 0;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // Keeps the middle 8x8 pixels of each 16x16 block, which leaves out four pixels, or
            // two chroma samples, on every side.
            if (x % 16 < 4 || x % 16 > 11 || y % 16 < 4 || y % 16 > 11) continue;
            for (int channel = 0; channel < 4; ++channel) {
                const std::size_t n = (static_cast<std::size_t>(y) * width + x) * 4 + channel;
                worst = std::max(worst, std::abs(int(back[n]) - int(rgba[n])));
            }
        }
    }
    EXPECT_LE(worst, 6);
}

namespace {

// Pages that hold a picture so that its last byte lies just before a page that cannot be read:
// any read past the picture faults.
class PictureBeforeAGuardPage {
public:
    explicit PictureBeforeAGuardPage(const std::vector<std::uint8_t>& picture)
    {
        const std::size_t page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
        // Rounds the picture up to whole pages and adds one for the guard. With 4096-byte pages,
        // 5000 bytes give 8192 + 4096 = 12288, and the picture starts at offset 3192.
        m_length = (picture.size() + page - 1) / page * page + page;
        m_region = static_cast<std::uint8_t*>(mmap(nullptr, m_length, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0));
        EXPECT_NE(m_region, MAP_FAILED);
        // mprotect needs a page-aligned address, which holds because the region starts on a page
        // and its length is a multiple of the page size.
        EXPECT_EQ(mprotect(m_region + m_length - page, page, PROT_NONE), 0);
        m_picture = m_region + m_length - page - picture.size();
        std::memcpy(m_picture, picture.data(), picture.size());
    }
    ~PictureBeforeAGuardPage() { munmap(m_region, m_length); }
    // A copy would share the mapping and unmap it a second time.
    PictureBeforeAGuardPage(const PictureBeforeAGuardPage&) = delete;
    PictureBeforeAGuardPage& operator=(const PictureBeforeAGuardPage&) = delete;

    const std::uint8_t* data() const { return m_picture; }

private:
    std::uint8_t* m_region = nullptr;
    std::size_t m_length = 0;
    std::uint8_t* m_picture = nullptr;
};

// A picture of one flat colour, tightly packed in the converter's format; NV12 sizes are even.
std::vector<std::uint8_t> FlatConverterPicture(int width, int height, int code)
{
    const std::size_t pixels = static_cast<std::size_t>(width) * height;
    switch (code) {
    case ITbImageConverter::kFormatI420: return SolidConverterPicture(width, height, 120, 90, 170);
    case ITbImageConverter::kFormatNV12: {
        // The whole buffer takes the luma value first; the loop then overwrites the part after the
        // luma plane with U and V pairs.
        std::vector<std::uint8_t> picture(pixels * 3 / 2, 120);
        for (std::size_t n = pixels; n < picture.size(); n += 2) {
            picture[n] = 90;
            picture[n + 1] = 170;
        }
        return picture;
    }
    // Every byte of the packed formats is equal, alpha included, so the picture is a grey whose
    // channels have the same value.
    case ITbImageConverter::kFormatBGR24: return std::vector<std::uint8_t>(pixels * 3, 100);
    default: return std::vector<std::uint8_t>(pixels * 4, 100);
    }
}

// Each plane of the picture (for packed RGB: each byte of a pixel) holds one value throughout,
// within rounding.
void ExpectFlatConverterPicture(const std::vector<std::uint8_t>& picture, int width, int height, int code)
{
    const std::size_t pixels = static_cast<std::size_t>(width) * height;
    // Compares each byte with the first one of its lane. With step 2, U is checked against U and V
    // against V; with step 4, each colour byte against its own kind. A failed ASSERT leaves only
    // this lambda, so a span reports one mismatch and the next span is still checked.
    auto expectSpanFlat = [&picture](std::size_t from, std::size_t to, std::size_t step) {
        for (std::size_t lane = 0; lane < step; ++lane) {
            for (std::size_t n = from + lane; n < to; n += step) {
                ASSERT_LE(std::abs(int(picture[n]) - int(picture[from + lane])), 1) << "byte " << n;
            }
        }
    };
    switch (code) {
    case ITbImageConverter::kFormatI420: {
        const std::size_t chroma = static_cast<std::size_t>((width + 1) / 2) * ((height + 1) / 2);
        ASSERT_EQ(picture.size(), pixels + 2 * chroma);
        expectSpanFlat(0, pixels, 1);
        expectSpanFlat(pixels, pixels + chroma, 1);
        expectSpanFlat(pixels + chroma, picture.size(), 1);
        break;
    }
    case ITbImageConverter::kFormatNV12:
        ASSERT_EQ(picture.size(), pixels * 3 / 2);
        expectSpanFlat(0, pixels, 1);
        expectSpanFlat(pixels, picture.size(), 2);
        break;
    case ITbImageConverter::kFormatBGR24:
        ASSERT_EQ(picture.size(), pixels * 3);
        expectSpanFlat(0, picture.size(), 3);
        break;
    // RGBA and BGRA share this branch, as flatness does not depend on the byte order.
    default:
        ASSERT_EQ(picture.size(), pixels * 4);
        expectSpanFlat(0, picture.size(), 4);
        break;
    }
}

}  // namespace

TEST(CTbImageConverter, ConvertsPicturesOfAnySizeReadingOnlyTheGivenPicture)
{
    // Decoded pictures take whatever size the sender chose: widths that fit no vector block of the
    // scaler convert too, without a read past the caller's picture.
    struct Case {
        int srcWidth, srcHeight, srcCode, dstWidth, dstHeight, dstCode;
    };
    // The widths include 18, 24 and 1366, which are no multiples of 16. The 3x1 RGBA source is 12
    // bytes and must become 3 + 2 + 2 = 7 bytes of I420.
    const Case cases[] = {
        {24, 2, 1, 24, 2, 4},     {24, 2, 1, 24, 2, 3},   {176, 144, 2, 176, 144, 1}, {16, 2, 2, 16, 2, 4},
        {16, 2, 3, 16, 2, 2},     {2, 2, 1, 4, 6, 4},     {1366, 768, 1, 1366, 768, 5}, {18, 2, 4, 18, 2, 1},
        // Odd sizes, as decoded pictures come: chroma of half the size rounded up.
        {321, 241, 1, 321, 241, 4}, {321, 240, 1, 321, 240, 4}, {3, 1, 4, 3, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.srcWidth << "x" << c.srcHeight << " code " << c.srcCode << " to "
                                          << c.dstWidth << "x" << c.dstHeight << " code " << c.dstCode);
        const auto flat = FlatConverterPicture(c.srcWidth, c.srcHeight, c.srcCode);
        const PictureBeforeAGuardPage source(flat);
        CTbImageConverter converter;
        ASSERT_TRUE(converter.Configure(c.srcWidth, c.srcHeight, c.srcCode, c.dstWidth, c.dstHeight, c.dstCode));
        std::uint8_t* out = nullptr;
        std::int32_t size = 0;
        // The length given is exactly the picture's, which ends at the guard page, so even one
        // byte read beyond it would fault.
        ASSERT_TRUE(converter.Convert(source.data(), static_cast<std::int32_t>(flat.size()), &out, &size));
        ExpectFlatConverterPicture({out, out + size}, c.dstWidth, c.dstHeight, c.dstCode);
    }
}

TEST(CTbImageConverter, RefusesASourceShorterThanItsPictureAndConvertingUnconfigured)
{
    CTbImageConverter converter;
    std::uint8_t* out = nullptr;
    std::int32_t size = 0;
    const auto source = CodecTestSupport::MovingPicture(64, 48, 0);
    // Fails for lack of a configuration alone: the same source is accepted at the end.
    EXPECT_FALSE(converter.Convert(source.data(), static_cast<std::int32_t>(source.size()), &out, &size));
    ASSERT_TRUE(converter.Configure(64, 48, 1, 64, 48, 4));
    // One byte short of the 64 * 48 * 3 / 2 = 4608 that the picture needs. The last Convert shows
    // that a refusal leaves the configuration usable.
    EXPECT_FALSE(converter.Convert(source.data(), static_cast<std::int32_t>(source.size()) - 1, &out, &size));
    EXPECT_FALSE(converter.Convert(nullptr, static_cast<std::int32_t>(source.size()), &out, &size));
    EXPECT_TRUE(converter.Convert(source.data(), static_cast<std::int32_t>(source.size()), &out, &size));
    EXPECT_EQ(size, 64 * 48 * 4);
}

TEST(CTbImageConverter, CreateRefusesAFullCellAndDestroyEmptiesIt)
{
    ITbImageConverter* converter = nullptr;
    ASSERT_TRUE(CreateImageConverter(&converter));
    ASSERT_NE(converter, nullptr);
    ITbImageConverter* kept = converter;
    // A cell that already holds a converter is refused and left unchanged; overwriting it would
    // lose the only pointer to the first object.
    EXPECT_FALSE(CreateImageConverter(&converter));
    EXPECT_EQ(converter, kept);
    DestroyImageConverter(&converter);
    EXPECT_EQ(converter, nullptr);
}
