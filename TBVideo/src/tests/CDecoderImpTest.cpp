/*
 * Exercises the H.264 decoder through its public calls: streams are cut into access units, fed one
 * at a time, and the pictures that come out are checked for size and content. The input comes
 * either from the ffmpeg tool, whose own decoding is the exact reference, or from CH264Encoder,
 * whose output is compared with the source by PSNR. DecodeTestUnits is the shared path for whole
 * streams; tests that need ffmpeg skip themselves when it is not installed. A decoder must be
 * initialised once before it accepts data, and one instance then keeps its state across the units
 * of a test.
 */
#include "TBVideo/src/Codec/CDecoderImp.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TBVideo/src/Codec/CH264Encoder.h"
#include "TBVideo/src/tests/CodecTestSupport.h"

namespace {

// One decoded picture, held in its own storage so that it can be compared after the decoder has
// gone on to other units.
struct DecoderTestPicture {
    std::vector<std::uint8_t> bytes;
    std::int32_t width = 0;
    std::int32_t height = 0;
};

// Feeds the units in order to one decoder and gathers what it yields. The result may be shorter
// than the input, because a unit for which Decode returns false adds nothing; callers that care
// about the count must check it themselves.
std::vector<DecoderTestPicture> DecodeTestUnits(IDecoder& decoder, const std::vector<std::vector<std::uint8_t>>& units)
{
    std::vector<DecoderTestPicture> pictures;
    for (const auto& unit : units) {
        std::uint8_t* picture = nullptr;
        std::int32_t size = 0;
        DecoderTestPicture out;
        if (decoder.Decode(unit.data(), static_cast<std::int32_t>(unit.size()), &picture, &size, &out.width, &out.height)) {
            // Packed 4:2:0: chroma planes of half the size rounded up, as the converter reads them.
            EXPECT_EQ(size, out.width * out.height + 2 * ((out.width + 1) / 2) * ((out.height + 1) / 2));
            // The decoder hands out a bare pointer, so the bytes are copied before the next call
            // to Decode. For 321x241 the size is 77361 luma bytes plus two chroma planes of
            // 161x121, which makes 116323.
            out.bytes.assign(picture, picture + size);
            pictures.push_back(std::move(out));
        }
    }
    return pictures;
}

// Makes an H.264 stream of FFmpeg's test picture with FFmpeg's own x264 encoder, with access-unit
// delimiters so that the test can cut it; gives its path.
std::string MakeDecoderTestStream(const std::string& name, const std::string& size, int frames, const std::string& options)
{
    const std::string path = CodecTestSupport::TempPath(name + ".h264");
    // The aud=1 setting puts a delimiter in front of each access unit, which SplitAtDelimiters
    // relies on. The -y option lets a later case reuse a file name by overwriting the earlier
    // stream.
    const std::string command = "ffmpeg -v error -y -f lavfi -i testsrc=size=" + size + ":rate=10 -frames:v " +
                                std::to_string(frames) + " -c:v libx264 " + options +
                                " -x264-params aud=1 -f h264 '" + path + "'";
    // EXPECT is used rather than ASSERT because GoogleTest's ASSERT macros return without a value
    // and so do not compile in a function that returns one. The caller goes on after a failure and
    // meets it again in its own size checks.
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
    return path;
}

// FFmpeg's own decoding of a stream, as packed 4:2:0 pictures in the stream's own range.
std::vector<std::uint8_t> FfmpegDecoderReference(const std::string& path, const std::string& pixelFormat)
{
    const std::string raw = path + ".yuv";
    // With passthrough FFmpeg neither repeats nor drops pictures to even out the rate, so the raw
    // file holds one picture for each decoded one and can be indexed by picture number.
    const std::string command = "ffmpeg -v error -y -i '" + path + "' -vsync passthrough -f rawvideo -pix_fmt " +
                                pixelFormat + " '" + raw + "'";
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
    return CodecTestSupport::ReadFile(raw);
}

bool DecoderTestHasFfmpeg()
{
    return CodecTestSupport::HasTool("ffmpeg");
}

}  // namespace

TEST(CDecoderImp, DecodesAStreamMadeByFfmpegToTheSamePicturesAsFfmpeg)
{
    if (!DecoderTestHasFfmpeg()) GTEST_SKIP() << "ffmpeg is not installed";
    struct Case {
        const char* what;
        const char* options;
        const char* pixelFormat;  // of the reference
        std::size_t fewestPictures;  // B-frames keep the last pictures in the decoder
        int width = 320;
        int height = 240;
    };
    // Without B-frames all 20 pictures must come out of 20 units. With them the decoder has to
    // hold pictures back to reorder them, and as the test never flushes it, up to four may be
    // missing at the end.
    const Case cases[] = {
        {"low delay", "-tune zerolatency -pix_fmt yuv420p", "yuv420p", 20},
        {"with B-frames", "-bf 3 -pix_fmt yuv420p", "yuv420p", 16},
        {"full-range", "-tune zerolatency -pix_fmt yuvj420p", "yuvj420p", 20},
        // Only a grey stream's cropping reaches odd sizes; it decodes as full-range 4:2:0.
        {"odd width and height", "-tune zerolatency -pix_fmt gray", "yuvj420p", 20, 321, 241},
        {"odd width", "-tune zerolatency -pix_fmt gray", "yuvj420p", 20, 321, 240},
        {"odd height", "-tune zerolatency -pix_fmt gray", "yuvj420p", 20, 320, 241},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = MakeDecoderTestStream(
            "source", std::to_string(c.width) + "x" + std::to_string(c.height), 20, c.options);
        const auto reference = FfmpegDecoderReference(path, c.pixelFormat);
        // Both chroma dimensions round up separately, so 321x240 needs planes of 161x120 and
        // 320x241 needs planes of 160x121.
        const std::size_t pictureBytes =
            std::size_t(c.width) * c.height + 2 * std::size_t((c.width + 1) / 2) * ((c.height + 1) / 2);
        // This must stop the test on a mismatch: the comparison below steps through the reference
        // by whole pictures and would otherwise read past its end.
        ASSERT_EQ(reference.size(), pictureBytes * 20) << c.what;

        CDecoderImp decoder;
        ASSERT_TRUE(decoder.Init());
        const auto units = CodecTestSupport::SplitAtDelimiters(CodecTestSupport::ReadFile(path));
        // One unit per picture shows that the cutting worked; a wrong cut would otherwise look
        // like a decoder fault.
        ASSERT_EQ(units.size(), 20u) << c.what;
        const auto pictures = DecodeTestUnits(decoder, units);
        EXPECT_GE(pictures.size(), c.fewestPictures) << c.what;
        for (std::size_t n = 0; n < pictures.size(); ++n) {
            ASSERT_EQ(pictures[n].width, c.width) << c.what;
            ASSERT_EQ(pictures[n].height, c.height) << c.what;
            ASSERT_EQ(pictures[n].bytes.size(), pictureBytes) << c.what;
            // Picture n is compared byte for byte with reference picture n. That demands display
            // order without gaps, so pictures still held by the decoder can only be the last ones.
            ASSERT_TRUE(std::equal(pictures[n].bytes.begin(), pictures[n].bytes.end(),
                                   reference.begin() + static_cast<std::ptrdiff_t>(n * pictureBytes)))
                << c.what << ", picture " << n;
        }
    }
}

// Two streams of different sizes run through the same decoder without a new Init between them.
// Width, height and byte count must all switch with the first picture of the second stream.
TEST(CDecoderImp, ThePictureFollowsTheStreamWhenItsSizeChanges)
{
    if (!DecoderTestHasFfmpeg()) GTEST_SKIP() << "ffmpeg is not installed";
    auto units = CodecTestSupport::SplitAtDelimiters(
        CodecTestSupport::ReadFile(MakeDecoderTestStream("large", "640x480", 3, "-pix_fmt yuv420p -tune zerolatency")));
    const auto small = CodecTestSupport::SplitAtDelimiters(
        CodecTestSupport::ReadFile(MakeDecoderTestStream("small", "320x240", 3, "-pix_fmt yuv420p -tune zerolatency")));
    units.insert(units.end(), small.begin(), small.end());
    CDecoderImp decoder;
    ASSERT_TRUE(decoder.Init());
    std::vector<std::string> sizes;
    for (const DecoderTestPicture& picture : DecodeTestUnits(decoder, units)) {
        sizes.push_back(std::to_string(picture.width) + "x" + std::to_string(picture.height) + ":" +
                        std::to_string(picture.bytes.size()));
    }
    // The byte counts are width times height times 3/2: 640x480 gives 460800 and 320x240 gives
    // 115200.
    EXPECT_EQ(sizes, (std::vector<std::string>{"640x480:460800", "640x480:460800", "640x480:460800",
                                               "320x240:115200", "320x240:115200", "320x240:115200"}));
}

// A stream whose pictures are larger than the decoder may make is refused before any picture of
// that size is made; the smaller stream after it decodes.
TEST(CDecoderImp, PicturesLargerThanItsLimitAreRefusedAndTheStreamAfterThemDecodes)
{
    if (!DecoderTestHasFfmpeg()) GTEST_SKIP() << "ffmpeg is not installed";
    auto units = CodecTestSupport::SplitAtDelimiters(
        CodecTestSupport::ReadFile(MakeDecoderTestStream("over", "800x600", 3, "-pix_fmt yuv420p -tune zerolatency")));
    const auto small = CodecTestSupport::SplitAtDelimiters(
        CodecTestSupport::ReadFile(MakeDecoderTestStream("under", "320x240", 3, "-pix_fmt yuv420p -tune zerolatency")));
    units.insert(units.end(), small.begin(), small.end());
    CDecoderImp decoder;
    // The limit counts pixels, not bytes: 640 * 480 is 307200. The 800x600 stream has 480000 and
    // lies above it, while 320x240 has 76800 and lies below.
    decoder.SetMaxPixels(640 * 480);
    ASSERT_TRUE(decoder.Init());
    std::vector<std::string> sizes;
    for (const DecoderTestPicture& picture : DecodeTestUnits(decoder, units)) {
        sizes.push_back(std::to_string(picture.width) + "x" + std::to_string(picture.height));
    }
    // None of the three large pictures may appear, and the refusal must not cost a picture of the
    // small stream, so exactly three remain.
    EXPECT_EQ(sizes, (std::vector<std::string>{"320x240", "320x240", "320x240"}));
}

// The formats differ from 8-bit 4:2:0 in one respect each: 4:2:2 and 4:4:4 carry more chroma, and
// yuv420p10le has 10-bit samples. Callers expect the packed 8-bit layout, so Decode must yield
// nothing rather than a picture with another meaning.
TEST(CDecoderImp, RefusesPicturesThatDoNotPackAsEightBit420)
{
    if (!DecoderTestHasFfmpeg()) GTEST_SKIP() << "ffmpeg is not installed";
    for (const char* format : {"yuv422p", "yuv444p", "yuv420p10le"}) {
        const std::string path =
            MakeDecoderTestStream(std::string("format-") + format, "64x48", 3, std::string("-tune zerolatency -pix_fmt ") + format);
        CDecoderImp decoder;
        ASSERT_TRUE(decoder.Init());
        EXPECT_TRUE(DecodeTestUnits(decoder, CodecTestSupport::SplitAtDelimiters(CodecTestSupport::ReadFile(path))).empty())
            << format;
    }
}

// A round trip through our own encoder and decoder, without outside tools. The coding is lossy, so
// the result is judged by its distance from the source and not by equality.
TEST(CDecoderImp, DecodesOurEncoderCloseToTheSource)
{
    H264EncoderConfig config;
    config.Width = 640;
    config.Height = 480;
    config.RateControl = H264EncoderConfig::kRateControlConstantRateFactor;
    config.RateFactor = 18;
    config.Preset = H264EncoderConfig::kPresetUltrafast;
    config.UseCallerTimestamp = true;
    CH264Encoder encoder;
    ASSERT_TRUE(encoder.Configure(&config));
    CDecoderImp decoder;
    ASSERT_TRUE(decoder.Init());
    int decoded = 0;
    for (int n = 0; n < 10; ++n) {
        const auto source = CodecTestSupport::MovingPicture(640, 480, n);
        std::uint8_t* frame = nullptr;
        std::int32_t size = 0;
        std::int32_t pts = 0;
        bool keyFrame = false;
        ASSERT_TRUE(encoder.Encode(false, n * 100, source.data(), static_cast<std::int32_t>(source.size()), &pts, &frame,
                                   &size, &keyFrame, nullptr));
        // A call that yields no bytes gives the decoder nothing to do. It is not forgiven, though:
        // the count at the end would then stay below 10.
        if (size == 0) continue;
        std::uint8_t* picture = nullptr;
        std::int32_t pictureSize = 0;
        std::int32_t width = 0;
        std::int32_t height = 0;
        ASSERT_TRUE(decoder.Decode(frame, size, &picture, &pictureSize, &width, &height)) << n;
        // The encoder hands out each picture on the call that took it in.
        ASSERT_EQ(pts, n * 100);
        // The source is made again from the timestamp that came out, so 300 stands for picture 3.
        // The comparison thus follows the picture the encoder says it delivered.
        const auto encoded = CodecTestSupport::MovingPicture(640, 480, pts / 100);
        ASSERT_EQ(pictureSize, static_cast<std::int32_t>(encoded.size()));
        EXPECT_GT(CodecTestSupport::Psnr(encoded.data(), picture, encoded.size()), 35.0) << n;
        ++decoded;
    }
    EXPECT_EQ(decoded, 10);
}

// Starts with calls in the wrong order or with bad arguments, then feeds a damaged stream. The
// damaged part sets no minimum number of pictures; it checks the size of those that do come out.
TEST(CDecoderImp, SurvivesHostileDataAndRefusesBadCalls)
{
    CDecoderImp decoder;
    std::uint8_t* picture = nullptr;
    std::int32_t size = 0;
    std::int32_t width = 0;
    std::int32_t height = 0;
    const std::uint8_t bytes[] = {0, 0, 0, 1, 0x67, 0x42};
    EXPECT_FALSE(decoder.Decode(bytes, sizeof bytes, &picture, &size, &width, &height));  // not initialised
    ASSERT_TRUE(decoder.Init());
    // A second Init is refused, and the calls after it use the decoder opened by the first one.
    EXPECT_FALSE(decoder.Init());
    EXPECT_FALSE(decoder.Decode(nullptr, 10, &picture, &size, &width, &height));
    EXPECT_FALSE(decoder.Decode(bytes, 0, &picture, &size, &width, &height));
    EXPECT_FALSE(decoder.Decode(bytes, -4, &picture, &size, &width, &height));

    // A real stream, cut short, with bytes flipped and with noise between: whatever comes out is a
    // whole picture of the size the decoder reports.
    H264EncoderConfig config;
    config.Width = 160;
    config.Height = 120;
    config.Preset = H264EncoderConfig::kPresetUltrafast;
    config.UseCallerTimestamp = true;
    CH264Encoder encoder;
    ASSERT_TRUE(encoder.Configure(&config));
    std::vector<std::vector<std::uint8_t>> units;
    for (int n = 0; n < 30; ++n) {
        const auto source = CodecTestSupport::MovingPicture(160, 120, n);
        std::uint8_t* frame = nullptr;
        std::int32_t frameSize = 0;
        // A key frame is forced at pictures 0, 10 and 20, which gives the decoder places to pick
        // up again after damaged units.
        ASSERT_TRUE(encoder.Encode(n % 10 == 0, n * 100, source.data(), static_cast<std::int32_t>(source.size()), nullptr,
                                   &frame, &frameSize, nullptr, nullptr));
        if (frameSize > 0) units.emplace_back(frame, frame + frameSize);
    }
    // A fixed seed makes the damage the same in each run, so a failure can be repeated. The
    // arithmetic is unsigned and wraps modulo 2^32 by definition.
    std::uint32_t state = 12345;
    auto next = [&state] { return state = state * 1664525u + 1013904223u; };
    std::vector<std::vector<std::uint8_t>> hostile;
    for (std::size_t n = 0; n < units.size(); ++n) {
        std::vector<std::uint8_t> unit = units[n];
        // The damage goes in turns of four: unit 0 stays whole, 1 loses its second half, 2 has
        // bytes altered in up to eight places, 3 becomes noise of the same length, and 4 is whole
        // again.
        switch (n % 4) {
        case 0: break;
        case 1: unit.resize(unit.size() / 2); break;
        case 2:
            // The upper eight bits are used for the values, since the low bits of such a generator
            // repeat after short periods. The remainder keeps the index inside the unit.
            for (int flips = 0; flips < 8; ++flips) unit[next() % unit.size()] ^= static_cast<std::uint8_t>(next() >> 24);
            break;
        case 3:
            for (std::uint8_t& byte : unit) byte = static_cast<std::uint8_t>(next() >> 24);
            break;
        }
        hostile.push_back(std::move(unit));
    }
    // A new decoder is used so that the refused calls above have no part in the result.
    CDecoderImp fresh;
    ASSERT_TRUE(fresh.Init());
    for (const DecoderTestPicture& out : DecodeTestUnits(fresh, hostile)) {
        EXPECT_EQ(out.width, 160);
        EXPECT_EQ(out.height, 120);
    }
}

// The factory takes the address of a pointer cell. It must refuse a cell that already holds a
// decoder, since overwriting the pointer would leak that object.
TEST(CDecoderImp, CreateRefusesAFullCellAndDestroyEmptiesIt)
{
    IDecoder* decoder = nullptr;
    ASSERT_TRUE(CreateDecoder(&decoder));
    IDecoder* kept = decoder;
    EXPECT_FALSE(CreateDecoder(&decoder));
    EXPECT_EQ(decoder, kept);
    DestroyDecoder(&decoder);
    EXPECT_EQ(decoder, nullptr);
}
