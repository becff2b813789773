/*
 * Drives video capture channels through AvModuleImp and inspects the encoded frames that reach a
 * RecordingAvSink. A test configures the source, starts a channel, feeds raw pictures and moves a
 * virtual clock, whose ticks decide when a frame leaves. Streams are checked by ffprobe, by
 * decoding them again, by their size or through the channel's log. The sink keeps its frames for
 * the whole test, so tests that start several channels note the frame count first and look only at
 * what came later.
 */
#include "TBVideo/src/AvModule/CVideoCaptureChannel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "TBVideo/src/AvModule/AvModuleImp.h"
#include "TBVideo/src/Codec/CDecoderImp.h"
#include "TBVideo/src/tests/AvModuleTestSupport.h"
#include "oskit/foundation/TimerWaits.h"
#include "oskit/foundation/VirtualClockScope.h"

namespace {

class CaptureChannelTest : public ::testing::Test {
protected:
    // Remembers the source so that RunFrames can make pictures in its format and size. Capture is
    // not started if the source is refused.
    bool Start(const _VideoSrcConfigure& source, const _CapVideoConfigure& config)
    {
        m_source = source;
        return m_engine->ConfigureVideoSource(source) && m_engine->StartVideoCapture(&config);
    }

    // One frame interval: optionally a new picture, then the time of one frame at 10 fps.
    void RunFrames(int count, bool newPictureEachFrame = true, int millisPerFrame = 100)
    {
        for (int n = 0; n < count; ++n) {
            if (newPictureEachFrame) {
                // Fed before the clock moves, so the picture is already there when the tick of
                // this interval comes.
                Feed(AvModuleTestSupport::SourcePicture(m_source, m_pictureIndex++));
            }
            Advance(millisPerFrame);
        }
    }

    void Feed(const std::vector<std::uint8_t>& picture)
    {
        m_engine->InputCaptureVideoData(picture.data(), static_cast<std::int32_t>(picture.size()));
    }

    void Advance(int millis)
    {
        m_clock.clock().advanceMillis(millis);
        // The engine works on threads of its own. Without this wait a test could look at the sink
        // before the frames of the elapsed time have arrived.
        m_engine->WaitUntilCaughtUp();
    }

    // ffprobe reads every frame delivered since the given one, with the codec and size given.
    void ExpectDecodes(std::size_t firstFrame, const std::string& codecAndSize, const std::string& name)
    {
        // The start must not lie beyond the frames delivered so far, or this unsigned difference
        // wraps round. Callers pass zero or an earlier FrameCount.
        std::size_t count = m_sink.FrameCount() - firstFrame;
        ASSERT_GE(count, 2u) << name;
        // The number of frames ffprobe decodes must equal the number the sink received. Ten frames
        // of a 640x480 stream read "h264,640,480,10".
        EXPECT_EQ(codecAndSize + "," + std::to_string(count),
                  AvModuleTestSupport::ProbeH264(m_sink.Stream(firstFrame), name));
    }

    std::size_t StreamBytes(std::size_t fromFrame, std::size_t toFrame)
    {
        std::vector<RecordingAvSink::Frame> frames = m_sink.Frames();
        std::size_t bytes = 0;
        // Counts the frames from the first index up to but not including the second, and stops
        // early if fewer have arrived.
        for (std::size_t n = fromFrame; n < toFrame && n < frames.size(); ++n) {
            bytes += frames[n].data.size();
        }
        return bytes;
    }

    oskit::VirtualClockScope m_clock;
    RecordingAvSink m_sink;
    // Declared after the clock and the sink, so it is destroyed before them. It sits in a pointer
    // so that a test can end the engine early.
    std::unique_ptr<AvModuleImp> m_engine = std::make_unique<AvModuleImp>(&m_sink);
    _VideoSrcConfigure m_source{};
    // Runs on across the channels of one test; the picture fed last has this index less one.
    int m_pictureIndex = 0;
};

TEST_F(CaptureChannelTest, EncodesTheLatestPictureAtTheFrameRateInVirtualTime)
{
    ASSERT_TRUE(Start(AvModuleTestSupport::kCameraSource, AvModuleTestSupport::kCameraCapture));
    Advance(1000);
    EXPECT_EQ(0u, m_sink.FrameCount()) << "nothing is encoded before the first picture";

    Feed(AvModuleTestSupport::SourcePicture(AvModuleTestSupport::kCameraSource, 0));
    RunFrames(10, false);  // one picture, then a silent camera: it is encoded again every interval
    // One comes out every interval from the first picture on.
    std::size_t afterFirstSecond = m_sink.FrameCount();
    EXPECT_EQ(afterFirstSecond, 10u);
    RunFrames(10, false);
    EXPECT_EQ(afterFirstSecond + 10, m_sink.FrameCount());

    std::vector<RecordingAvSink::Frame> frames = m_sink.Frames();
    ASSERT_FALSE(frames.empty());
    EXPECT_TRUE(frames[0].keyFrame);
    for (std::size_t n = 0; n < frames.size(); ++n) {
        // Time stamps are in milliseconds and start at zero with the first picture, not with the
        // channel, which had already waited a second. Frame 3 carries 300.
        EXPECT_EQ(static_cast<std::int32_t>(n) * 100, frames[n].timeStamp) << n;
        EXPECT_EQ(1, frames[n].config.Id);
    }
    ExpectDecodes(0, "h264,640,480", "latest");
}

TEST_F(CaptureChannelTest, EachPictureLeavesOnItsOwnTickAndTheLastReachesTheDecoder)
{
    ASSERT_TRUE(Start(AvModuleTestSupport::kCameraSource, AvModuleTestSupport::kCameraCapture));
    for (std::size_t n = 1; n <= 5; ++n) {
        RunFrames(1);
        // Checked after every tick, so an encoder that held back even one picture would fail at n
        // = 1.
        EXPECT_EQ(n, m_sink.FrameCount()) << "the picture of tick " << n << " did not leave on it";
    }
    m_engine->StopVideoCapture(-1);
    // The stream ends with the last picture the camera gave.
    ExpectDecodes(0, "h264,640,480", "last");
    // Stopping must add no frame: five pictures went in and five frames came out.
    EXPECT_EQ(5u, m_sink.FrameCount());
}

TEST_F(CaptureChannelTest, APicturesWaitForTheCaptureTickIsCounted)
{
    // The wait counters are static and may hold values from earlier tests.
    oskit::TimerWaits::reset();
    ASSERT_TRUE(Start(AvModuleTestSupport::kCameraSource, AvModuleTestSupport::kCameraCapture));
    // At ten frames a second the ticks fall at 100 and 200 ms. The picture arrives at 170 and
    // leaves at 200, so it waits 30 ms, or 30000 microseconds.
    Advance(170);
    Feed(AvModuleTestSupport::SourcePicture(m_source, 0));
    Advance(30);
    ASSERT_EQ(1u, m_sink.FrameCount());
    // The same picture encoded again waited for nothing new.
    Advance(100);
    ASSERT_EQ(2u, m_sink.FrameCount());
    // Two frames were sent, but only the first carried a picture that had not been sent before.
    EXPECT_EQ(1u, oskit::TimerWaits::count(CVideoCaptureChannel::kCaptureTickWaits));
    EXPECT_EQ(30000, oskit::TimerWaits::meanMicros(CVideoCaptureChannel::kCaptureTickWaits));
}

struct PictureCase {
    const char* name;
    _VideoSrcConfigure source;
    // The size before turning; the probed text holds the size after it, with the sides swapped for
    // a quarter turn.
    std::int32_t width, height, rotation;
    const char* probed;
};

TEST_F(CaptureChannelTest, ConvertsEverySourceToTheCaptureSizeAndTurnsItWhenAsked)
{
    const PictureCase cases[] = {
        {"nv12", {2, 640, 480, 0}, 640, 480, 0, "h264,640,480"},
        {"i420 as is", {1, 640, 480, 0}, 640, 480, 0, "h264,640,480"},
        {"i420 scaled", {1, 320, 240, 0}, 640, 480, 0, "h264,640,480"},
        {"rgba", {3, 320, 240, 0}, 320, 240, 0, "h264,320,240"},
        {"clockwise", {2, 640, 480, 0}, 640, 480, 90, "h264,480,640"},
        {"counter-clockwise", {2, 640, 480, 0}, 640, 480, -90, "h264,480,640"},
        {"half turn is not turned", {2, 640, 480, 0}, 640, 480, 180, "h264,640,480"},
    };
    std::int32_t id = 0;
    for (const PictureCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The previous channel is stopped before the frames are counted, so none of its late
        // frames can land in this case's range.
        m_engine->StopVideoCapture(-1);
        std::size_t first = m_sink.FrameCount();
        _CapVideoConfigure config = AvModuleTestSupport::kCameraCapture;
        config.Id = ++id;
        config.Width = c.width;
        config.Height = c.height;
        config.Rotation = c.rotation;
        ASSERT_TRUE(Start(c.source, config));
        RunFrames(3);
        ExpectDecodes(first, c.probed, c.name);
    }
}

// What the channel sends is the camera's picture: decoded, the last frame is the last camera
// picture scaled to the capture size, or turned the way asked and not the other way round.
TEST_F(CaptureChannelTest, TheSentPictureIsTheCameraPictureScaledOrTurnedAsAsked)
{
    using Luma = std::vector<std::uint8_t>;
    // The camera's luma turned a quarter: clockwise its top row becomes the right-most column.
    const auto turned = [](const Luma& aPicture, int aWidth, int aHeight, bool aClockwise) {
        // The result is aHeight wide. Clockwise, a pixel goes to row x and column aHeight - 1 - y:
        // in a 640x480 picture the top left one moves to index 479, the end of the first row.
        // Counter-clockwise it moves to row 639, index 306720.
        Luma luma(std::size_t(aWidth) * aHeight);
        for (int y = 0; y < aHeight; ++y) {
            for (int x = 0; x < aWidth; ++x) {
                const std::size_t at = aClockwise ? std::size_t(x) * aHeight + (aHeight - 1 - y)
                                                  : std::size_t(aWidth - 1 - x) * aHeight + y;
                luma[at] = aPicture[std::size_t(y) * aWidth + x];
            }
        }
        return luma;
    };
    // Twice as wide, each pixel twice.
    const auto widened = [](const Luma& aPicture, int aWidth, int aHeight) {
        Luma luma(std::size_t(aWidth) * 2 * aHeight);
        for (int y = 0; y < aHeight; ++y) {
            for (int x = 0; x < aWidth * 2; ++x) {
                // x / 2 rounds down, so columns 0 and 1 both take source column 0.
                luma[std::size_t(y) * aWidth * 2 + x] = aPicture[std::size_t(y) * aWidth + x / 2];
            }
        }
        return luma;
    };
    struct Case {
        const char* name;
        _VideoSrcConfigure source;
        std::int32_t rotation;
        std::function<Luma(const Luma&)> expected, wrong;  // wrong: what a slip would send
    };
    const Case cases[] = {
        {"clockwise", {1, 640, 480, 0}, 90, [&](const Luma& p) { return turned(p, 640, 480, true); },
         [&](const Luma& p) { return turned(p, 640, 480, false); }},
        {"counter-clockwise", {1, 640, 480, 0}, -90, [&](const Luma& p) { return turned(p, 640, 480, false); },
         [&](const Luma& p) { return turned(p, 640, 480, true); }},
        // Only the width differs from the capture size: the picture is still scaled.
        {"narrower i420", {1, 320, 480, 0}, 0, [&](const Luma& p) { return widened(p, 320, 480); },
         [&](const Luma& p) { return Luma(p.begin(), p.end()); }},
    };
    std::int32_t id = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_engine->StopVideoCapture(-1);
        const std::size_t first = m_sink.FrameCount();
        _CapVideoConfigure config = AvModuleTestSupport::kCameraCapture;
        config.Id = ++id;
        config.Rotation = c.rotation;
        ASSERT_TRUE(Start(c.source, config));
        RunFrames(5);
        // The camera picture fed last. RunFrames gave it a tick of its own, so the last frame has
        // to show it.
        const Luma last = AvModuleTestSupport::SourcePicture(c.source, m_pictureIndex - 1);

        // Each channel is a stream of its own and gets a new decoder.
        CDecoderImp decoder;
        ASSERT_TRUE(decoder.Init());
        Luma decoded;
        std::int32_t width = 0, height = 0;
        const auto frames = m_sink.Frames();
        // Decodes from the channel's first frame, since later frames build on earlier ones. Each
        // success overwrites the one before, so the last picture remains.
        for (std::size_t n = first; n < frames.size(); ++n) {
            std::uint8_t* picture = nullptr;
            std::int32_t size = 0;
            if (decoder.Decode(frames[n].data.data(), std::int32_t(frames[n].data.size()), &picture, &size, &width,
                               &height)) {
                // Keeps only the luma, the first width * height bytes. It is copied because the
                // next Decode may reuse the buffer.
                decoded.assign(picture, picture + std::size_t(width) * height);
            }
        }
        const Luma expected = c.expected(Luma(last.begin(), last.begin() + c.source.Width * c.source.Height));
        // Both directions of a quarter turn have the same size, so only the comparison of pixels
        // below can tell them apart.
        ASSERT_EQ(decoded.size(), expected.size());
        const double psnr = CodecTestSupport::Psnr(decoded.data(), expected.data(), expected.size());
        // The first half second at 512 kbit/s leaves the fine gradient blurred: about 23 dB, where
        // a slip's picture scores below 10.
        EXPECT_GT(psnr, 18.0);
        Luma wrong = c.wrong(Luma(last.begin(), last.begin() + c.source.Width * c.source.Height));
        // The unscaled 320x480 luma has 153,600 bytes against 307,200 expected; zeros fill it up
        // so that both comparisons cover the same length.
        wrong.resize(expected.size(), 0);
        EXPECT_GT(psnr, CodecTestSupport::Psnr(decoded.data(), wrong.data(), wrong.size()) + 8.0);
    }
}

struct RefusalCase {
    const char* name;
    // Spoils one setting of a source and configuration that otherwise start, so that the refusal
    // can only come from that setting.
    std::function<void(_VideoSrcConfigure&, _CapVideoConfigure&)> change;
    const char* logLine;
};

TEST_F(CaptureChannelTest, StartIsRefusedWithTheMatchingLogLine)
{
    const RefusalCase cases[] = {
        {"fps 26", [](auto&, auto& c) { c.FPS = 26; }, "Unsupported FPS = 26"},
        {"fps 0", [](auto&, auto& c) { c.FPS = 0; }, "Unsupported FPS = 0"},
        {"bitrate 2001", [](auto&, auto& c) { c.BitRate = 2001; }, "Unsupported BitRate = 2001"},
        {"bitrate 0", [](auto&, auto& c) { c.BitRate = 0; }, "Unsupported BitRate = 0"},
        {"stream type 0", [](auto&, auto& c) { c.StreamType = 0; }, "Invalid Stream Type"},
        {"codec 2", [](auto&, auto& c) { c.CodecType = 2; }, "Unsupported Codec Type = 2"},
        {"rtp", [](auto&, auto& c) { c.StreamType = 3; }, "AvModuleImp::Start, Configure Muxer failed!"},
        {"odd width", [](auto&, auto& c) { c.Width = 641; }, "Resolution Error!"},
        {"negative height", [](auto&, auto& c) { c.Height = -480; }, "Resolution Error!"},
        {"huge width", [](auto&, auto& c) { c.Width = 1 << 20; }, "Resolution Error!"},
        {"unknown format", [](auto& s, auto&) { s.Format = 4; },
         "AvModuleImp::Start, Configure Imageconverter failed!"},
    };
    std::int32_t id = 0;
    for (const RefusalCase& c : cases) {
        SCOPED_TRACE(c.name);
        _VideoSrcConfigure source = AvModuleTestSupport::kCameraSource;
        _CapVideoConfigure config = AvModuleTestSupport::kCameraCapture;
        config.Id = ++id;
        c.change(source, config);
        // The source is accepted even with the unknown format; the refusal comes from starting the
        // capture.
        ASSERT_TRUE(m_engine->ConfigureVideoSource(source));
        EXPECT_FALSE(m_engine->StartVideoCapture(&config));
        // Each case has an id of its own, so its log cannot hold a line from another case. The
        // line also shows which step refused: the transport stream type 3 gets as far as the
        // muxer, and the unknown format as far as the converter.
        EXPECT_NE(std::string::npos, AvModuleTestSupport::CaptureLog(id).find(c.logLine))
            << AvModuleTestSupport::CaptureLog(id);
    }
    EXPECT_TRUE(m_engine->ConfigureVideoSource(AvModuleTestSupport::kCameraSource))
        << "no refused channel stays behind";
}

// Every channel start writes a log of its own: the folder keeps the newest few, as the platform's
// log does, and leaves alone what is not a channel's log.
TEST_F(CaptureChannelTest, StartingAChannelKeepsOnlyTheNewestCaptureLogs)
{
    namespace fs = std::filesystem;
    const fs::path folder = CVideoCaptureChannel::LogFolder();
    fs::remove_all(folder);  // logs of the tests before, written just now
    fs::create_directories(folder);
    const auto now = fs::file_time_type::clock::now();
    const auto write = [&](const std::string& name, int hoursAgo) {
        std::ofstream(folder / name) << name;
        // Set after writing, because writing the file would set its time to now.
        fs::last_write_time(folder / name, now - std::chrono::hours(hoursAgo));
    };
    // Twelve logs of earlier starts, the oldest first.
    for (int n = 0; n < 12; ++n) {
        // Ages run from 100 hours down to 89. The ids cycle through 0 to 2 and "_10_" sorts before
        // "_2_", so the order by name is not the order by age.
        write("Capture(" + std::to_string(n % 3) + ")_1_" + std::to_string(n + 1) + "_0_0_0.log", 100 - n);
    }
    // Names close to a channel's log but without "Capture(" at the start. They are older than
    // every log, so a clean-up that went by age alone would remove them first.
    const char* others[] = {"zavuderiv_info_20240101_1.0.log", "Capture notes.txt", "Capturing.log"};
    for (const char* other : others) {
        write(other, 200);
    }

    _CapVideoConfigure config = AvModuleTestSupport::kCameraCapture;
    // None of the prepared logs has this id, so the prefix "Capture(7)_" picks out the new
    // channel's log.
    config.Id = 7;
    ASSERT_TRUE(Start(AvModuleTestSupport::kCameraSource, config));

    std::vector<std::string> kept;
    for (const auto& entry : fs::directory_iterator(folder)) {
        kept.push_back(entry.path().filename().string());
    }
    std::sort(kept.begin(), kept.end());
    std::vector<std::string> expected(std::begin(others), std::end(others));
    // The three oldest logs are gone. Nine stay and the new one makes ten.
    for (int n = 3; n < 12; ++n) {
        expected.push_back("Capture(" + std::to_string(n % 3) + ")_1_" + std::to_string(n + 1) + "_0_0_0.log");
    }
    std::sort(expected.begin(), expected.end());
    ASSERT_EQ(expected.size() + 1, kept.size()) << ::testing::PrintToString(kept);
    std::vector<std::string> earlier;
    for (const std::string& name : kept) {
        if (!name.starts_with("Capture(7)_")) {
            earlier.push_back(name);
        }
    }
    // Besides them, the new channel's own.
    EXPECT_EQ(expected, earlier);
}

TEST_F(CaptureChannelTest, PictureOfTheWrongLengthIsDroppedAndTheChannelRunsOn)
{
    constexpr _VideoSrcConfigure i420{1, 640, 480, 0};
    ASSERT_TRUE(Start(i420, AvModuleTestSupport::kCameraCapture));
    std::vector<std::uint8_t> picture = AvModuleTestSupport::SourcePicture(i420, 0);
    ASSERT_EQ(460'800u, picture.size());

    // One byte less than 640 * 480 * 3 / 2 = 460,800.
    m_engine->InputCaptureVideoData(picture.data(), 460'799);
    Advance(300);
    // Three ticks pass without a frame: the dropped picture must not count as the first one, after
    // which every tick sends something.
    EXPECT_EQ(0u, m_sink.FrameCount());
    EXPECT_NE(std::string::npos,
              AvModuleTestSupport::CaptureLog(1).find("Src Data Len(460799) is not correct, Correct = 460800\r\n"));

    Feed(picture);
    Advance(300);
    EXPECT_GT(m_sink.FrameCount(), 0u);
}

struct UpdateCase {
    const char* name;
    std::vector<_CapVideoConfigure> updates;  // all handed in between two frames
    bool reopens;  // the frames after a re-open decode alone; otherwise the whole stream is read
    const char* probed;
};

TEST_F(CaptureChannelTest, UpdateEncodeParamReopensTheEncoderForANewSizeOrRotation)
{
    auto with = [](std::int32_t width, std::int32_t height, std::int32_t bitrate, std::int32_t rotation) {
        _CapVideoConfigure config = AvModuleTestSupport::kCameraCapture;
        config.Width = width;
        config.Height = height;
        config.BitRate = bitrate;
        config.Rotation = rotation;
        return config;
    };
    const UpdateCase cases[] = {
        {"size", {with(320, 240, 512, 0)}, true, "h264,320,240"},
        {"rotation only", {with(640, 480, 512, 90)}, true, "h264,480,640"},
        // The second change must not hide the first the capture thread has not taken yet.
        {"size, then bitrate", {with(320, 240, 512, 0), with(320, 240, 300, 0)}, true, "h264,320,240"},
        {"odd size is ignored", {with(321, 240, 512, 0)}, false, "h264,640,480"},
    };
    std::int32_t id = 0;
    for (const UpdateCase& c : cases) {
        SCOPED_TRACE(c.name);
        m_engine->StopVideoCapture(-1);
        _CapVideoConfigure config = AvModuleTestSupport::kCameraCapture;
        config.Id = ++id;
        std::size_t channelFirst = m_sink.FrameCount();
        ASSERT_TRUE(Start(AvModuleTestSupport::kCameraSource, config));
        // Two frames leave with the old settings, so the update meets an encoder that is already
        // running.
        RunFrames(2);
        for (const _CapVideoConfigure& update : c.updates) {
            // Returns 0 for the ignored odd size too, so the result does not tell whether a change
            // takes effect.
            EXPECT_EQ(0, m_engine->UpdateEncodeParam(1, &update));
        }
        // The clock stands still between the updates and this count, so the frames after it are
        // the first ones made with the new settings.
        std::size_t updateFirst = m_sink.FrameCount();
        RunFrames(3);
        // After a re-open the new frames must decode without the old ones, so they have to begin
        // with a key frame and its parameter sets. An ignored update leaves one stream that is
        // read from its start.
        ExpectDecodes(c.reopens ? updateFirst : channelFirst, c.probed, c.name);
    }
}

TEST_F(CaptureChannelTest, UpdateEncodeParamRetunesTheBitrateOfTheRunningEncoder)
{
    constexpr _VideoSrcConfigure small{1, 320, 240, 0};
    _CapVideoConfigure config = AvModuleTestSupport::kCameraCapture;
    config.Width = 320;
    config.Height = 240;
    config.BitRate = 1000;
    ASSERT_TRUE(Start(small, config));
    // Noise that the encoder cannot squeeze, so that the rate control sets the size of every frame.
    auto runNoise = [&](int count) {
        for (int n = 0; n < count; ++n) {
            std::vector<std::uint8_t> noise = CodecTestSupport::NoisePicture(320, 240, m_pictureIndex++);
            Feed(noise);
            Advance(100);
        }
    };
    runNoise(30);
    // Skips the first ten frames, in which the rate control settles, and measures the two seconds
    // after them. The later range skips ten frames after the change in the same way.
    std::size_t before = StreamBytes(10, 30);

    _CapVideoConfigure update = config;
    update.BitRate = 100;
    m_engine->UpdateEncodeParam(1, &update);
    runNoise(30);
    std::size_t after = StreamBytes(40, 60);

    // The bitrate falls tenfold, from 1000 to 100; a drop of more than fourfold is enough to pass.
    EXPECT_LT(after * 4, before) << "before " << before << " after " << after;
    std::string log = AvModuleTestSupport::CaptureLog(1);
    EXPECT_NE(std::string::npos, log.find("UpdateEncodeParam, width:320, height:240, bitrate:100\r\n"));
    EXPECT_NE(std::string::npos, log.find("Source bitrate adjust to 100\r\n"));
    ExpectDecodes(0, "h264,320,240", "retuned");
}

TEST_F(CaptureChannelTest, ReceiversThatFallBehindLowerTheSendBitrate)
{
    constexpr _VideoSrcConfigure small{1, 160, 120, 0};
    _CapVideoConfigure config = AvModuleTestSupport::kCameraCapture;
    config.Width = 160;
    config.Height = 120;
    config.BitRate = 500;
    // Switched on so that the receivers' reports can change the bitrate.
    config.AdjustBitrate = true;
    ASSERT_TRUE(Start(small, config));
    // Every second: ten noise pictures sent, and a receiver that gets 50 kbit/s of them. A decision
    // needs three rounds of five source samples and five reports.
    for (int second = 0; second < 26; ++second) {
        for (int n = 0; n < 10; ++n) {
            Feed(CodecTestSupport::NoisePicture(160, 120, m_pictureIndex++));
            Advance(100);
        }
        // Video id 7 and 50 kbit/s, the values the log line below repeats.
        _PeerStatistics report{7, 50};
        m_engine->InputPeerStatistics(1, &report);
    }
    std::string log = AvModuleTestSupport::CaptureLog(1);
    EXPECT_NE(std::string::npos, log.find("InputPeerStatistics, videoId:7, bitrate:50, time:")) << log;
    EXPECT_NE(std::string::npos, log.find("source real bitrate ")) << log;
    // The new rate lies below the 50 kbit/s that the receiver gets, so it has room to catch up.
    EXPECT_NE(std::string::npos, log.find("Source bitrate adjust to 40\r\n")) << log;
    std::size_t frames = m_sink.FrameCount();
    ASSERT_GE(frames, 250u);
    // Compares the last two seconds with the third and fourth, which lie before the fifteen
    // seconds a first decision takes.
    EXPECT_LT(StreamBytes(frames - 20, frames) * 4, StreamBytes(20, 40));
}

TEST_F(CaptureChannelTest, TransportStreamChannelSendsSinglePacketsThatFfprobeReads)
{
    _CapVideoConfigure config = AvModuleTestSupport::kCameraCapture;
    config.StreamType = 2;
    ASSERT_TRUE(Start(AvModuleTestSupport::kCameraSource, config));
    RunFrames(30);  // three seconds of stream: the multiplexer keeps about one second back
    // Frames are single packets here, so 200 of them are 37,600 bytes of stream and not 200
    // pictures.
    ASSERT_TRUE(m_sink.WaitForFrames(200));
    m_engine->StopVideoCapture(-1);

    std::vector<RecordingAvSink::Frame> packets = m_sink.Frames();
    for (std::size_t n = 0; n < packets.size(); ++n) {
        ASSERT_EQ(188u, packets[n].data.size()) << n;
        EXPECT_EQ(0x47, packets[n].data[0]) << n;
        // A packet is only a piece of a picture, so the key frame flag and time stamp stay unset;
        // the timing travels inside the stream.
        EXPECT_FALSE(packets[n].keyFrame);
        EXPECT_EQ(0, packets[n].timeStamp);
        EXPECT_EQ(2, packets[n].config.StreamType);
    }
    const std::string path = CodecTestSupport::TempPath("capture.ts");
    CodecTestSupport::WriteFile(path, m_sink.Stream());
    EXPECT_EQ("256,257,", AvModuleTestSupport::Probe(path, "-show_entries program=pmt_pid,pcr_pid"));
    std::string video = AvModuleTestSupport::Probe(
        path, "-count_frames -select_streams v:0 -show_entries stream=codec_name,width,height,nb_read_frames");
    // Must hold before the next line cuts the text at the length of this prefix.
    ASSERT_TRUE(video.starts_with("h264,640,480,")) << video;
    int frames = std::atoi(video.substr(std::strlen("h264,640,480,")).c_str());
    EXPECT_GE(frames, 28) << "thirty pictures, less what the encoder may hold back";
    char format[64];
    // 29 frames must last exactly "2.900000" seconds, so a gap or a wrong time stamp shows up in
    // the duration.
    std::snprintf(format, sizeof format, "mpegts,%.6f", frames * 0.1);
    EXPECT_EQ(format, AvModuleTestSupport::Probe(path, "-show_entries format=format_name,duration"))
        << "every frame ten to the second";
}

TEST_F(CaptureChannelTest, EncodedSourcePassesThroughAndAFullQueueDropsTheOldest)
{
    // The last field marks the source as already encoded, so its size and format can stay zero.
    ASSERT_TRUE(Start({0, 0, 0, 1}, AvModuleTestSupport::kCameraCapture));
    for (int n = 0; n < CVideoCaptureChannel::kPassThroughQueueItems + 8; ++n) {
        // Each item has its own length and fill byte, which makes it recognisable at the other
        // end. The clock does not move while they are fed, so the queue fills up.
        std::vector<std::uint8_t> item(100 + n, static_cast<std::uint8_t>(n));
        Feed(item);
    }
    // One byte too large for a queue buffer. It must be dropped without pushing out an item that
    // is waiting.
    std::vector<std::uint8_t> oversized(CVideoCaptureChannel::kPassThroughBufferBytes + 1, 0xEE);
    Feed(oversized);
    // A tenth of a frame interval is enough: waiting items leave together and not one per tick.
    Advance(10);

    std::vector<RecordingAvSink::Frame> frames = m_sink.Frames();
    ASSERT_EQ(std::size_t(CVideoCaptureChannel::kPassThroughQueueItems), frames.size());
    for (std::size_t n = 0; n < frames.size(); ++n) {
        // The eight oldest items were dropped, so frame 0 is item 8: 108 bytes of the value 8.
        const int item = static_cast<int>(n) + 8;
        EXPECT_EQ(std::vector<std::uint8_t>(100 + item, static_cast<std::uint8_t>(item)), frames[n].data) << n;
        EXPECT_FALSE(frames[n].keyFrame);
        EXPECT_EQ(0, frames[n].timeStamp);
    }
}

TEST_F(CaptureChannelTest, StoppingWhileFramesFlowLeavesNoThread)
{
    // Counted while the engine exists but has no channel, and compared after it is gone, so an
    // idle engine may own no thread either.
    const std::size_t threadsBefore = AvModuleTestSupport::ThreadCountAtRest();
    _CapVideoConfigure second = AvModuleTestSupport::kCameraCapture;
    second.Id = 2;
    second.Rotation = 90;
    ASSERT_TRUE(Start(AvModuleTestSupport::kCameraSource, AvModuleTestSupport::kCameraCapture));
    ASSERT_TRUE(m_engine->StartVideoCapture(&second));

    std::atomic<bool> pumping{true};
    AvModuleImp* engine = m_engine.get();
    std::thread camera([&] {
        // Uses a counter of its own, because m_pictureIndex is a plain int that belongs to the
        // test's thread.
        for (int n = 0; pumping; ++n) {
            std::vector<std::uint8_t> picture =
                AvModuleTestSupport::SourcePicture(AvModuleTestSupport::kCameraSource, n % 4);
            engine->InputCaptureVideoData(picture.data(), static_cast<std::int32_t>(picture.size()));
            // Moves the clock without waiting for the engine, so pictures and ticks keep coming
            // while the channels are stopped.
            m_clock.clock().advanceMillis(100);
        }
    });
    EXPECT_TRUE(m_sink.WaitForFrames(10));  // the camera thread must be joined whatever happens
    // One channel is stopped by its id and the other through -1, both while the camera is still
    // feeding.
    m_engine->StopVideoCapture(1);
    m_engine->StopVideoCapture(-1);
    pumping = false;
    camera.join();

    // A channel still running when the engine goes is stopped with it.
    ASSERT_TRUE(m_engine->StartVideoCapture(&second));
    RunFrames(2);
    // The camera thread was joined above, so its raw engine pointer is no longer in use when the
    // engine goes.
    m_engine.reset();
    EXPECT_EQ(threadsBefore, AvModuleTestSupport::ThreadCountSettlingAt(threadsBefore))
        << AvModuleTestSupport::ThreadNames();
}

}  // namespace
