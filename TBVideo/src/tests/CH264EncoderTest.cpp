/*
 * Tests the H.264 encoder from opening to closing: which settings it accepts, when pictures and
 * key frames come out, which timestamps they bear, and how many bytes each rate control spends.
 * EncoderTestConfig gives a common starting record, EncodeTestPicture makes one call, and
 * EncodeTestSequence runs a whole stream and drains the encoder at the end. The rate tests compare
 * byte totals over windows of pictures, mostly with wide margins, since a rate control reaches its
 * target only roughly. Timestamps are in milliseconds and come from the caller or from a virtual
 * clock, so no test has to wait for real time.
 */
#include "TBVideo/src/Codec/CH264Encoder.h"

#include <functional>
#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <sstream>
#include <vector>

#include "TBVideo/src/tests/CodecTestSupport.h"
#include "oskit/foundation/VirtualClockScope.h"

namespace {

// A copy of one access unit with what the encoder reported about it. Empty bytes mean that the
// call gave no output.
struct EncoderTestFrame {
    std::vector<std::uint8_t> bytes;
    std::int32_t pts = 0;
    bool keyFrame = false;
};

// The record that the tests vary. At 10 pictures a second one picture lasts 100 ms, and the
// interval of 10 puts a key frame at each full second. The caller's timestamps are on, so results
// do not depend on a clock.
H264EncoderConfig EncoderTestConfig()
{
    H264EncoderConfig config;
    config.Width = 320;
    config.Height = 240;
    config.FrameRate = 10;
    config.KeyFrameInterval = 10;
    config.Preset = H264EncoderConfig::kPresetUltrafast;
    config.UseCallerTimestamp = true;
    config.AccessUnitDelimiter = true;
    return config;
}

// Encodes one picture at the caller's timestamp; an empty frame when the encoder held it back.
EncoderTestFrame EncodeTestPicture(IH264Encoder& encoder, const std::vector<std::uint8_t>& picture, std::int32_t timeStamp,
                       bool forceKeyFrame = false, const H264EncoderConfig* retune = nullptr)
{
    EncoderTestFrame frame;
    std::uint8_t* bytes = nullptr;
    std::int32_t size = 0;
    // The encoder reports success even when it has no output yet, so only the size tells whether
    // the bytes may be read. A non-null retune record is handed over with this one picture and
    // applies from there on.
    EXPECT_TRUE(encoder.Encode(forceKeyFrame, timeStamp, picture.data(), static_cast<std::int32_t>(picture.size()),
                               &frame.pts, &bytes, &size, &frame.keyFrame, retune));
    if (size > 0) frame.bytes.assign(bytes, bytes + size);
    return frame;
}

// Collects the access units as they come out, and at the end what the encoder may still hold.
class EncoderTestStream {
public:
    void Add(EncoderTestFrame frame)
    {
        // Calls without output are left out, so an index into the collected frames counts access
        // units and not calls to Encode.
        if (!frame.bytes.empty()) m_frames.push_back(std::move(frame));
    }
    // Takes out what the encoder still holds.
    std::vector<EncoderTestFrame> Finish(IH264Encoder& encoder)
    {
        EncoderTestFrame frame;
        std::uint8_t* bytes = nullptr;
        std::int32_t size = 0;
        // EncodeDelayed gives one held access unit per call and returns false once there are none.
        // Draining must come after the last picture, and the units join those already collected.
        while (encoder.EncodeDelayed(&frame.pts, &bytes, &size, &frame.keyFrame)) {
            frame.bytes.assign(bytes, bytes + size);
            m_frames.push_back(frame);
        }
        return m_frames;
    }

private:
    std::vector<EncoderTestFrame> m_frames;
};

// Encodes a number of made-up pictures with a new encoder and returns the complete stream. The
// record is taken by value because Configure may change it. Noise is for tests that need pictures
// which hardly compress; the moving picture is the ordinary case.
std::vector<EncoderTestFrame> EncodeTestSequence(H264EncoderConfig config, int count, bool noise = false)
{
    CH264Encoder encoder;
    EXPECT_TRUE(encoder.Configure(&config));
    EncoderTestStream stream;
    for (int n = 0; n < count; ++n) {
        const auto picture = noise ? CodecTestSupport::NoisePicture(config.Width, config.Height, static_cast<unsigned>(n))
                                   : CodecTestSupport::MovingPicture(config.Width, config.Height, n);
        // Timestamps follow the frame rate: at 10 pictures a second they are 0, 100, 200 and so
        // on.
        stream.Add(EncodeTestPicture(encoder, picture, n * 1000 / config.FrameRate));
    }
    return stream.Finish(encoder);
}

// Sums the bytes of the frames in [from, to). The end is cut to the number of frames, so the
// default covers the whole stream and a short stream does not read past its end.
std::size_t EncoderTestBytes(const std::vector<EncoderTestFrame>& frames, std::size_t from = 0, std::size_t to = SIZE_MAX)
{
    std::size_t total = 0;
    for (std::size_t n = from; n < std::min(to, frames.size()); ++n) total += frames[n].bytes.size();
    return total;
}

}  // namespace

TEST(CH264Encoder, ConfigureRefusesASecondOpenAnUnknownRateControlAndEmptySizes)
{
    H264EncoderConfig config = EncoderTestConfig();
    CH264Encoder encoder;
    ASSERT_TRUE(encoder.Configure(&config));
    H264EncoderConfig other = EncoderTestConfig();
    other.Width = 640;
    // The refused record asks for 640x480-sized work on an open encoder. Had its width been taken
    // over, the 320x240 pictures below would be too short and Encode would refuse them.
    EXPECT_FALSE(encoder.Configure(&other));
    // The first encoder stays: 320x240 pictures still encode.
    EncodeTestPicture(encoder, CodecTestSupport::MovingPicture(320, 240, 0), 0);
    EXPECT_FALSE(EncodeTestPicture(encoder, CodecTestSupport::MovingPicture(320, 240, 1), 100).bytes.empty());

    struct Case {
        const char* what;
        std::int32_t rateControl, width, height;
    };
    // One field at a time is wrong while the other settings stay valid, so each refusal has a
    // single cause. The rate controls lie just outside the valid range of 0 to 2.
    const Case refused[] = {{"rate control 3", 3, 320, 240}, {"rate control -1", -1, 320, 240},
                            {"no width", 2, 0, 240},         {"negative height", 2, 320, -2}};
    for (const Case& c : refused) {
        H264EncoderConfig bad = EncoderTestConfig();
        bad.RateControl = c.rateControl;
        bad.Width = c.width;
        bad.Height = c.height;
        CH264Encoder closed;
        EXPECT_FALSE(closed.Configure(&bad)) << c.what;
        const auto picture = CodecTestSupport::MovingPicture(320, 240, 0);
        std::int32_t size = 0;
        std::uint8_t* bytes = nullptr;
        // A failed Configure must leave the encoder closed, so a picture that would otherwise be
        // fine is refused.
        EXPECT_FALSE(closed.Encode(false, 0, picture.data(), static_cast<std::int32_t>(picture.size()), nullptr, &bytes,
                                   &size, nullptr, nullptr))
            << c.what;
    }
    EXPECT_FALSE(encoder.Configure(nullptr));
}

// Configure writes the preset it really uses back through the pointer. Callers that keep their
// record therefore see the change, and the encoder works instead of refusing the value.
TEST(CH264Encoder, AnUnknownPresetBecomesMediumInTheCallersRecord)
{
    H264EncoderConfig config = EncoderTestConfig();
    config.Preset = 7;
    CH264Encoder encoder;
    ASSERT_TRUE(encoder.Configure(&config));
    EXPECT_EQ(config.Preset, H264EncoderConfig::kPresetMedium);
    EncodeTestPicture(encoder, CodecTestSupport::MovingPicture(320, 240, 0), 0);
    EXPECT_FALSE(EncodeTestPicture(encoder, CodecTestSupport::MovingPicture(320, 240, 1), 100).bytes.empty());
}

TEST(CH264Encoder, ClosingLetsConfigureOpenANewEncoder)
{
    H264EncoderConfig config = EncoderTestConfig();
    CH264Encoder encoder;
    ASSERT_TRUE(encoder.Configure(&config));
    encoder.Close();
    const auto small = CodecTestSupport::MovingPicture(320, 240, 0);
    std::uint8_t* bytes = nullptr;
    std::int32_t size = 0;
    // The picture has the right size, so only the closed state can be the reason for the refusal.
    EXPECT_FALSE(encoder.Encode(false, 0, small.data(), static_cast<std::int32_t>(small.size()), nullptr, &bytes, &size,
                                nullptr, nullptr));
    config.Width = 160;
    config.Height = 120;
    ASSERT_TRUE(encoder.Configure(&config));
    EncoderTestStream stream;
    stream.Add(EncodeTestPicture(encoder, CodecTestSupport::MovingPicture(160, 120, 0), 0));
    const auto frames = stream.Finish(encoder);
    ASSERT_EQ(frames.size(), 1u);
    // Nothing from before Close may serve as a reference, so the first picture of the new encoder
    // has to be a key frame.
    EXPECT_TRUE(frames[0].keyFrame);
}

// Covers both sources of timestamps. From the clock they count from the first picture, while the
// caller's own pass through unchanged.
TEST(CH264Encoder, EncoderTimestampsCountMillisecondsOfTheClockFromTheFirstPicture)
{
    oskit::VirtualClockScope clock;
    // The clock is moved on before the first picture, so a timestamp taken straight from it would
    // read 5000 and not 0.
    clock.clock().advanceMillis(5000);
    H264EncoderConfig config = EncoderTestConfig();
    config.UseCallerTimestamp = false;
    CH264Encoder encoder;
    ASSERT_TRUE(encoder.Configure(&config));
    EncoderTestStream stream;
    for (int step : {0, 40, 100, 1000}) {
        // The steps add up, which gives 0, 40, 140 and 1140. The 777777 handed in must leave no
        // trace when the encoder keeps time itself.
        clock.clock().advanceMillis(step);
        stream.Add(EncodeTestPicture(encoder, CodecTestSupport::MovingPicture(320, 240, step), 777777));
    }
    std::vector<std::int32_t> pts;
    for (const EncoderTestFrame& frame : stream.Finish(encoder)) pts.push_back(frame.pts);
    EXPECT_EQ(pts, (std::vector<std::int32_t>{0, 40, 140, 1140}));

    H264EncoderConfig callers = EncoderTestConfig();
    CH264Encoder callerTimed;
    ASSERT_TRUE(callerTimed.Configure(&callers));
    EncoderTestStream callerStream;
    callerStream.Add(EncodeTestPicture(callerTimed, CodecTestSupport::MovingPicture(320, 240, 0), 1234));
    callerStream.Add(EncodeTestPicture(callerTimed, CodecTestSupport::MovingPicture(320, 240, 1), 1334));
    pts.clear();
    for (const EncoderTestFrame& frame : callerStream.Finish(callerTimed)) pts.push_back(frame.pts);
    // The first timestamp stays 1234: the caller's times are not moved to start at zero.
    EXPECT_EQ(pts, (std::vector<std::int32_t>{1234, 1334}));
}

TEST(CH264Encoder, KeyFramesComeAtTheIntervalAndWhenForced)
{
    const auto regular = EncodeTestSequence(EncoderTestConfig(), 25);
    ASSERT_EQ(regular.size(), 25u);
    std::vector<int> keys;
    for (std::size_t n = 0; n < regular.size(); ++n) {
        if (regular[n].keyFrame) keys.push_back(static_cast<int>(n));
    }
    // With an interval of 10, the 25 pictures have key frames at 0, 10 and 20, and the next would
    // fall on picture 30.
    EXPECT_EQ(keys, (std::vector<int>{0, 10, 20}));

    H264EncoderConfig config = EncoderTestConfig();
    CH264Encoder encoder;
    ASSERT_TRUE(encoder.Configure(&config));
    EncoderTestStream stream;
    for (int n = 0; n < 6; ++n) {
        // Picture 4 lies well inside the first interval, so only the force flag can make it a key
        // frame.
        stream.Add(EncodeTestPicture(encoder, CodecTestSupport::MovingPicture(320, 240, n), n * 100, n == 4));
    }
    std::vector<bool> forced;
    for (const EncoderTestFrame& frame : stream.Finish(encoder)) forced.push_back(frame.keyFrame);
    EXPECT_EQ(forced, (std::vector<bool>{true, false, false, false, true, false}));
    // Everything is out: nothing more is held.
    std::int32_t pts = 0;
    std::uint8_t* bytes = nullptr;
    std::int32_t size = 0;
    bool keyFrame = false;
    EXPECT_FALSE(encoder.EncodeDelayed(&pts, &bytes, &size, &keyFrame));
}

TEST(CH264Encoder, EachPictureLeavesOnTheCallThatTookItIn)
{
    // As the capture channel sets it up: its timestamps from the clock, a bitrate capped by the VBV.
    oskit::VirtualClockScope clock;
    H264EncoderConfig config = EncoderTestConfig();
    config.UseCallerTimestamp = false;
    config.EnableVbv = true;
    config.Bitrate = 200;
    CH264Encoder encoder;
    ASSERT_TRUE(encoder.Configure(&config));
    for (int n = 0; n < 12; ++n) {
        const EncoderTestFrame frame = EncodeTestPicture(encoder, CodecTestSupport::MovingPicture(320, 240, n), 0);
        // Nothing is drained in this loop, so an encoder that looked ahead or reordered pictures
        // would fail here on its first call.
        ASSERT_FALSE(frame.bytes.empty()) << "picture " << n << " was held back";
        // The clock advances 100 ms after each picture, so picture 3 must read 300. The 0 passed
        // as the caller's timestamp plays no part.
        EXPECT_EQ(n * 100, frame.pts);
        clock.clock().advanceMillis(100);
    }
    std::int32_t pts = 0;
    std::uint8_t* bytes = nullptr;
    std::int32_t size = 0;
    bool keyFrame = false;
    EXPECT_FALSE(encoder.EncodeDelayed(&pts, &bytes, &size, &keyFrame));
}

// Runs the same two pictures with and without the setting and looks at the first NAL unit of each
// frame.
TEST(CH264Encoder, AccessUnitsStartWithADelimiterOnlyWhenAsked)
{
    for (bool delimiter : {true, false}) {
        H264EncoderConfig config = EncoderTestConfig();
        config.AccessUnitDelimiter = delimiter;
        const auto frames = EncodeTestSequence(config, 2);
        ASSERT_EQ(frames.size(), 2u);
        for (const EncoderTestFrame& frame : frames) {
            ASSERT_GE(frame.bytes.size(), 5u);
            // Every NAL unit carries its Annex B start code.
            const bool longStart = frame.bytes[0] == 0 && frame.bytes[1] == 0 && frame.bytes[2] == 0 && frame.bytes[3] == 1;
            ASSERT_TRUE(longStart);
            // The type of a NAL unit is in the low five bits of the byte after the start code, and
            // type 9 is the access unit delimiter. The comparison checks both directions: present
            // when asked for, absent when not.
            EXPECT_EQ((frame.bytes[4] & 0x1F) == 9, delimiter);
        }
    }
}

TEST(CH264Encoder, EveryColourSpaceReadsOnlyThe420PictureItIsGiven)
{
    // The caller's picture is exactly 4:2:0: the sanitizer sees any read past it.
    for (std::int32_t colorSpace : {0, 1, 2, 3, 9, -1}) {
        H264EncoderConfig config = EncoderTestConfig();
        config.ColorSpace = colorSpace;
        CH264Encoder encoder;
        ASSERT_TRUE(encoder.Configure(&config)) << colorSpace;
        EncoderTestStream stream;
        for (int n = 0; n < 2; ++n) {
            stream.Add(EncodeTestPicture(encoder, CodecTestSupport::MovingPicture(320, 240, n), n * 100));
        }
        EXPECT_EQ(stream.Finish(encoder).size(), 2u) << colorSpace;
    }
}

TEST(CH264Encoder, RefusesAPictureShorterThanTheConfiguredSize)
{
    H264EncoderConfig config = EncoderTestConfig();
    CH264Encoder encoder;
    ASSERT_TRUE(encoder.Configure(&config));
    // A 160x120 picture has 28800 bytes where 115200 are needed. The second attempt is short by a
    // single byte, which checks the exact limit, and the third has no picture at all.
    const auto small = CodecTestSupport::MovingPicture(160, 120, 0);
    std::uint8_t* bytes = nullptr;
    std::int32_t size = 0;
    EXPECT_FALSE(encoder.Encode(false, 0, small.data(), static_cast<std::int32_t>(small.size()), nullptr, &bytes, &size,
                                nullptr, nullptr));
    const auto right = CodecTestSupport::MovingPicture(320, 240, 0);
    EXPECT_FALSE(encoder.Encode(false, 0, right.data(), static_cast<std::int32_t>(right.size()) - 1, nullptr, &bytes,
                                &size, nullptr, nullptr));
    EXPECT_FALSE(encoder.Encode(false, 0, nullptr, 0, nullptr, &bytes, &size, nullptr, nullptr));
}

TEST(CH264Encoder, EachRateControlVisiblyChangesTheOutput)
{
    struct Case {
        const char* what;
        std::int32_t rateControl;
        std::int32_t small, large;  // the setting for the smaller and for the larger stream
    };
    // For the first two modes a lower number means finer quality and more bytes, so the larger
    // stream has the smaller value. For the bitrate it is the other way round.
    const Case cases[] = {{"constant QP", 0, 40, 18}, {"constant rate factor", 1, 40, 15}, {"average bitrate", 2, 100, 2000}};
    for (const Case& c : cases) {
        // The value goes into all three fields, and the rate control decides which of them counts.
        // A mode that read the wrong field would still respond, but the ranges here suit their own
        // mode.
        auto configFor = [&c](std::int32_t value) {
            H264EncoderConfig config = EncoderTestConfig();
            config.RateControl = c.rateControl;
            config.Qp = value;
            config.RateFactor = value;
            config.Bitrate = value;
            return config;
        };
        const std::size_t small = EncoderTestBytes(EncodeTestSequence(configFor(c.small), 30));
        const std::size_t large = EncoderTestBytes(EncodeTestSequence(configFor(c.large), 30));
        EXPECT_GT(large, small * 2) << c.what;
    }
    // The average bitrate is held: about 100 kbit/s over 3 s of 10 fps.
    const std::size_t averaged = EncoderTestBytes(EncodeTestSequence([] {
        H264EncoderConfig config = EncoderTestConfig();
        config.Bitrate = 100;
        return config;
    }(), 30));
    // 100 kbit/s is 12500 bytes a second, or 37500 over the three seconds. Half and double that
    // are allowed, so the total must lie between 18750 and 75000.
    EXPECT_GT(averaged, 100u * 1000 / 8 * 3 / 2);
    EXPECT_LT(averaged, 100u * 1000 / 8 * 3 * 2);
}

// Encodes the same noise twice, with and without the VBV, so that the cap is the one difference
// between the streams.
TEST(CH264Encoder, TheVbvCapsTheBurstOfPicturesThatCannotBeSqueezed)
{
    H264EncoderConfig config = EncoderTestConfig();
    config.Bitrate = 300;
    const auto unlimited = EncodeTestSequence(config, 10, true);
    config.EnableVbv = true;
    const auto limited = EncodeTestSequence(config, 10, true);
    ASSERT_EQ(unlimited.size(), 10u);
    ASSERT_EQ(limited.size(), 10u);
    // Without the VBV the average is reached by spending the first half second freely.
    EXPECT_LT(EncoderTestBytes(limited, 0, 5) * 3, EncoderTestBytes(unlimited, 0, 5));
    // At 300 kbit/s one second holds 37500 bytes, and no later picture may exceed that on its own.
    // The first picture is left out of this check; the sum above covers it.
    const std::size_t bufferBytes = 300 * 1000 / 8;
    for (std::size_t n = 1; n < limited.size(); ++n) {
        EXPECT_LE(limited[n].bytes.size(), bufferBytes) << n;
    }
}

TEST(CH264Encoder, ARetuneChangesTheBitrateOfTheFollowingFrames)
{
    H264EncoderConfig config = EncoderTestConfig();
    config.Bitrate = 1000;
    // An interval far beyond the 60 pictures keeps regular key frames out of the measured windows,
    // where their size would blur the comparison.
    config.KeyFrameInterval = 1000;
    config.EnableVbv = true;
    CH264Encoder encoder;
    ASSERT_TRUE(encoder.Configure(&config));
    EncoderTestStream stream;
    // A retune passes a whole record, so it starts as a copy of the running one and differs in the
    // bitrate alone.
    H264EncoderConfig retune = config;
    retune.Bitrate = 100;
    for (int n = 0; n < 60; ++n) {
        // The record goes along with picture 30 only. Later calls pass null, and the new rate must
        // last without being repeated.
        stream.Add(EncodeTestPicture(encoder, CodecTestSupport::NoisePicture(320, 240, static_cast<unsigned>(n)), n * 100, false,
                             n == 30 ? &retune : nullptr));
    }
    const auto frames = stream.Finish(encoder);
    ASSERT_EQ(frames.size(), 60u);
    // Both windows hold ten pictures, or one second. The second begins 20 pictures after the
    // change, which gives the rate control time to settle.
    const std::size_t before = EncoderTestBytes(frames, 20, 30);
    const std::size_t after = EncoderTestBytes(frames, 50, 60);
    // The bitrate falls to a tenth, but a fall to less than a third is enough to pass.
    EXPECT_LT(after * 3, before);
}

// Bytes of pictures 20 to aPictures of a 1000 kbit/s stream with its VBV, retuned by aRetune at
// picture 10 (1 s), on noise pictures no encoder can squeeze.
static std::size_t BytesAfterARetune(const std::function<void(H264EncoderConfig&)>& aRetune, int aPictures)
{
    H264EncoderConfig config = EncoderTestConfig();
    config.Bitrate = 1000;
    config.KeyFrameInterval = 1000;
    config.EnableVbv = true;
    CH264Encoder encoder;
    EXPECT_TRUE(encoder.Configure(&config));
    H264EncoderConfig retune = config;
    // The caller changes a copy of the opening record, so whatever it leaves alone keeps the value
    // the encoder is already running with.
    aRetune(retune);
    EncoderTestStream stream;
    for (int n = 0; n < aPictures; ++n) {
        stream.Add(EncodeTestPicture(encoder, CodecTestSupport::NoisePicture(320, 240, static_cast<unsigned>(n)), n * 100,
                                     false, n == 10 ? &retune : nullptr));
    }
    // Counting starts ten pictures after the retune, so the second in which the rate is still
    // adapting stays out of the total.
    return EncoderTestBytes(stream.Finish(encoder), 20, aPictures);
}

// A retune hands the VBV on only when its record asks for it. The library keeps the VBV it was
// opened with and takes a new bitrate only together with one: a record without the VBV leaves
// the running stream at its rate, rather than squeezing the new bitrate under the old cap.
TEST(CH264Encoder, ARetuneTakesTheVbvOnlyWhenItsRecordAsksForIt)
{
    // With 40 pictures the total covers 20 to 39, which is two seconds; dividing by two gives
    // bytes per second.
    auto bytesPerSecondAfterRetune = [](bool retuneWithVbv) {
        return BytesAfterARetune(
                   [&](H264EncoderConfig& aRetune) {
                       aRetune.Bitrate = 100;
                       aRetune.EnableVbv = retuneWithVbv;
                   },
                   40) /
               2;
    };
    const std::size_t kbps100 = 100 * 1000 / 8;
    // 100 kbit/s is 12500 bytes a second. With the VBV in the record the rate must fall below
    // 25000; without it, it must stay above 62500, which shows that the old 1000 kbit/s still
    // governs.
    EXPECT_LT(bytesPerSecondAfterRetune(true), kbps100 * 2);
    EXPECT_GT(bytesPerSecondAfterRetune(false), kbps100 * 5);
}

TEST(CH264Encoder, ARetuneWithAnUnknownRateControlFallsBackTo256Kbps)
{
    // Bytes of the second second after the retune.
    auto bytesAfterRetune = [](std::int32_t rateControl, std::int32_t bitrate) {
        return BytesAfterARetune(
            [&](H264EncoderConfig& aRetune) {
                aRetune.RateControl = rateControl;
                aRetune.Bitrate = bitrate;
            },
            30);
    };
    // Rate control 3 is unknown. Configure refuses it, but a retune takes it and ignores the 5000
    // asked for: 256 kbit/s is 32000 bytes a second, so the total must lie between 16000 and
    // 64000.
    const std::size_t fallback = bytesAfterRetune(3, 5000);
    EXPECT_GT(fallback, 256u * 1000 / 8 / 2);
    EXPECT_LT(fallback, 256u * 1000 / 8 * 2);
    // The same bitrate with a known rate control must give far more bytes, which proves that the
    // low total came from the fallback and not from pictures that need no more.
    EXPECT_GT(bytesAfterRetune(2, 5000), fallback * 3);
}

TEST(CH264Encoder, FfmpegDecodesTheStreamToTheSourcePictures)
{
    if (!CodecTestSupport::HasTool("ffprobe") || !CodecTestSupport::HasTool("ffmpeg")) {
        GTEST_SKIP() << "FFmpeg's tools are not installed";
    }
    H264EncoderConfig config = EncoderTestConfig();
    config.RateControl = H264EncoderConfig::kRateControlConstantRateFactor;
    config.RateFactor = 18;
    const auto frames = EncodeTestSequence(config, 20);
    ASSERT_EQ(frames.size(), 20u);
    std::vector<std::uint8_t> stream;
    // The frames can simply be joined, since Annex B start codes separate the NAL units in a raw
    // stream.
    for (const EncoderTestFrame& frame : frames) stream.insert(stream.end(), frame.bytes.begin(), frame.bytes.end());
    const std::string path = CodecTestSupport::TempPath("encoded.h264");
    CodecTestSupport::WriteFile(path, stream);

    // The count comes from really decoding the stream, not from a header, so the expected line
    // confirms the codec, the size and 20 decodable pictures at once.
    EXPECT_EQ(CodecTestSupport::Run("ffprobe -v error -select_streams v:0 -count_frames -show_entries "
                                    "stream=codec_name,width,height,nb_read_frames -of csv=p=0 '" + path + "'"),
              "h264,320,240,20\n");
    const std::string raw = CodecTestSupport::TempPath("decoded.yuv");
    ASSERT_EQ(std::system(("ffmpeg -v error -y -i '" + path + "' -vsync passthrough -f rawvideo -pix_fmt yuv420p '" + raw + "'").c_str()), 0);
    const auto decoded = CodecTestSupport::ReadFile(raw);
    // One 4:2:0 picture takes 115200 bytes. The exact total is checked first because the loop
    // below finds picture n at n times that offset.
    const std::size_t pictureBytes = 320 * 240 * 3 / 2;
    ASSERT_EQ(decoded.size(), pictureBytes * 20);
    for (int n = 0; n < 20; ++n) {
        const auto source = CodecTestSupport::MovingPicture(320, 240, n);
        // The coding loses detail, so closeness is demanded and not equality. Comparing by
        // position also catches pictures that are missing or out of order.
        EXPECT_GT(CodecTestSupport::Psnr(source.data(), decoded.data() + n * pictureBytes, pictureBytes), 35.0) << n;
    }
}

TEST(CH264Encoder, CreateRefusesAFullCellAndDestroyEmptiesIt)
{
    IH264Encoder* encoder = nullptr;
    ASSERT_TRUE(CreateH264Encoder(&encoder));
    IH264Encoder* kept = encoder;
    // The cell still holds an encoder, so a second creation must fail and leave the pointer as it
    // was; replacing it would lose the only handle for destroying the first.
    EXPECT_FALSE(CreateH264Encoder(&encoder));
    EXPECT_EQ(encoder, kept);
    DestroyH264Encoder(&encoder);
    EXPECT_EQ(encoder, nullptr);
}
