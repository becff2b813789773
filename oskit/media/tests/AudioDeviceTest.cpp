// The clocked audio devices: frames come only as the clock moves, both directions in one tick,
// files are read at any rate and written at 16 kHz, and the loopback's echo returns exactly its
// delay after it sounded, at its gain.
#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <mutex>
#include <string>
#include <type_traits>
#include <vector>

#include <sndfile.h>

#include "oskit/foundation/VirtualClockScope.h"
#include "oskit/foundation/tests/ExternalTool.h"
#include "oskit/media/AudioResampler.h"
#include "oskit/media/FileAudioDevice.h"
#include "oskit/media/LoopbackAudioDevice.h"
#include "oskit/media/NullAudioDevice.h"

namespace {

// Every captured frame, in order.
struct CapturedFrames {
    std::mutex mutex;
    std::vector<std::vector<std::int16_t>> frames;

    oskit::AudioDevice::CaptureHandler handler()
    {
        return [this](const std::int16_t* frame) {
            std::lock_guard lock(mutex);
            frames.emplace_back(frame, frame + oskit::AudioDevice::frameSamples);
        };
    }
    std::size_t count()
    {
        std::lock_guard lock(mutex);
        return frames.size();
    }
};

// A mono file at the device's rate, in the given sample format.
template <typename Sample>
void writeMonoWav(const char* path, int format, const std::vector<Sample>& samples)
{
    SF_INFO info{};
    info.samplerate = oskit::AudioDevice::sampleRate;
    info.channels = 1;
    info.format = SF_FORMAT_WAV | format;
    SNDFILE* file = sf_open(path, SFM_WRITE, &info);
    ASSERT_NE(file, nullptr);
    if constexpr (std::is_same_v<Sample, float>) {
        sf_writef_float(file, samples.data(), static_cast<sf_count_t>(samples.size()));
    } else {
        sf_writef_short(file, samples.data(), static_cast<sf_count_t>(samples.size()));
    }
    sf_close(file);
}

void advanceFrames(oskit::VirtualClockScope& clock, oskit::ClockedAudioDevice& device, int frames)
{
    for (int frame = 0; frame < frames; ++frame) {
        clock.clock().advanceMillis(10);
        device.waitUntilCaughtUp();
    }
}

}  // namespace

TEST(ClockedAudioDevice, RunsAFrameForEachTenMillisecondsOfTheClock)
{
    oskit::VirtualClockScope clock;
    oskit::NullAudioDevice device;
    CapturedFrames captured;
    std::atomic<int> played{0};
    ASSERT_TRUE(device.startCapture(captured.handler()));
    EXPECT_FALSE(device.startCapture(captured.handler())) << "one capture at a time";
    ASSERT_TRUE(device.startPlayout([&](std::int16_t*) { ++played; }));
    device.waitUntilCaughtUp();
    EXPECT_EQ(captured.count(), 0u);

    clock.clock().advanceMillis(9);
    device.waitUntilCaughtUp();
    EXPECT_EQ(captured.count(), 0u);
    clock.clock().advanceMillis(1);
    device.waitUntilCaughtUp();
    EXPECT_EQ(captured.count(), 1u);
    // A jump of the clock runs every frame it made due.
    clock.clock().advanceMillis(250);
    device.waitUntilCaughtUp();
    EXPECT_EQ(captured.count(), 26u);
    EXPECT_EQ(played.load(), 26);

    device.stopCapture();
    device.stopPlayout();
    EXPECT_FALSE(device.isCapturing());
    clock.clock().advanceMillis(100);
    EXPECT_EQ(captured.count(), 26u);
    EXPECT_EQ(played.load(), 26);
}

TEST(FileAudioDevice, CapturesAnyFileAt16kHzMonoAndPlaysIntoAWav)
{
    ExternalTool::output("sox -n -r 22050 -c 2 -b 16 tone.wav synth 0.5 sine 1000 vol 0.5");
    oskit::VirtualClockScope clock;
    {
        oskit::FileAudioDevice device("tone.wav", "played.wav");
        ASSERT_TRUE(device.isOpen());
        CapturedFrames captured;
        ASSERT_TRUE(device.startCapture(captured.handler()));
        ASSERT_TRUE(device.startPlayout([](std::int16_t* frame) {
            for (std::size_t index = 0; index < oskit::AudioDevice::frameSamples; ++index) {
                frame[index] = static_cast<std::int16_t>(index);
            }
        }));
        advanceFrames(clock, device, 60);
        EXPECT_TRUE(device.inputFinished());
        EXPECT_EQ(device.playedSamples(), 60u * 160u);
        device.stopCapture();
        device.stopPlayout();

        // Half a second of a 1 kHz tone at half scale: 50 frames of it, silence after.
        ASSERT_EQ(captured.frames.size(), 60u);
        std::vector<std::int16_t> middle;
        for (std::size_t frame = 5; frame < 45; ++frame) {
            middle.insert(middle.end(), captured.frames[frame].begin(), captured.frames[frame].end());
        }
        double sum = 0;
        int crossings = 0;
        for (std::size_t index = 0; index < middle.size(); ++index) {
            sum += std::pow(middle[index] / 32768.0, 2);
            crossings += index > 0 && (middle[index - 1] < 0) != (middle[index] < 0);
        }
        EXPECT_NEAR(std::sqrt(sum / (40 * 160)), 0.5 / std::sqrt(2.0), 0.02);
        EXPECT_NEAR(crossings, 2 * 1000 * 0.4, 10);  // two zero crossings a period
        for (std::int16_t sample : captured.frames[59]) {
            ASSERT_EQ(sample, 0);
        }
    }
    EXPECT_EQ(ExternalTool::output("soxi -r played.wav"), "16000\n");
    EXPECT_EQ(ExternalTool::output("soxi -c played.wav"), "1\n");
    EXPECT_EQ(ExternalTool::output("soxi -s played.wav"), "9600\n");
}

TEST(FileAudioDevice, ReportsFilesItCannotOpen)
{
    oskit::FileAudioDevice missing("no-such-file.wav", "");
    EXPECT_FALSE(missing.isOpen());
    oskit::FileAudioDevice unwritable("", "no-such-folder/out.wav");
    EXPECT_FALSE(unwritable.isOpen());
}

// A float file is captured at its level, where 1 is full scale; past it, clipped.
TEST(FileAudioDevice, CapturesAFloatFileAtItsLevelClippedPastFullScale)
{
    std::vector<float> loud(oskit::AudioDevice::frameSamples);
    for (std::size_t index = 0; index < loud.size(); ++index) {
        loud[index] = std::array<float, 4>{0.5f, -0.25f, 1.5f, -1.5f}[index % 4];
    }
    writeMonoWav("loud.wav", SF_FORMAT_FLOAT, loud);

    oskit::VirtualClockScope clock;
    oskit::FileAudioDevice device("loud.wav", "");
    ASSERT_TRUE(device.isOpen());
    CapturedFrames captured;
    ASSERT_TRUE(device.startCapture(captured.handler()));
    advanceFrames(clock, device, 1);
    device.stopCapture();
    ASSERT_EQ(captured.frames.size(), 1u);
    EXPECT_EQ(std::vector<std::int16_t>(captured.frames[0].begin(), captured.frames[0].begin() + 4),
              (std::vector<std::int16_t>{16384, -8192, 32767, -32768}));
}

// A file whose sample rate cannot be brought to the device's is refused, not captured as silence.
TEST(FileAudioDevice, RefusesAFileAtARateItCannotResample)
{
    writeMonoWav("odd-rate.wav", SF_FORMAT_PCM_16, std::vector<std::int16_t>(1600, 1000));
    // The rate in the format chunk, as a hostile or broken file may give it.
    std::FILE* raw = std::fopen("odd-rate.wav", "r+b");
    ASSERT_NE(raw, nullptr);
    const unsigned char rate[4] = {0xFF, 0xFF, 0xFF, 0x7F};
    std::fseek(raw, 24, SEEK_SET);
    std::fwrite(rate, 1, sizeof rate, raw);
    std::fclose(raw);

    EXPECT_FALSE(oskit::FileAudioDevice("odd-rate.wav", "").isOpen());
}

// A frame handed to the loudspeaker sounds over the ten milliseconds from its tick on, so its echo
// is captured its delay and a frame later, never sooner than the delay the device reports.
TEST(LoopbackAudioDevice, HearsWhatItPlayedItsDelayLaterAtItsGain)
{
    oskit::VirtualClockScope clock;
    oskit::LoopbackAudioDevice device("", "", 30, 0.5);
    EXPECT_EQ(device.echoDelayMillis(), 30);
    CapturedFrames captured;
    std::atomic<int> playedFrames{0};
    ASSERT_TRUE(device.startCapture(captured.handler()));
    ASSERT_TRUE(device.startPlayout([&](std::int16_t* frame) {
        // Each played frame holds its own number times 100.
        std::fill(frame, frame + oskit::AudioDevice::frameSamples, static_cast<std::int16_t>(100 * ++playedFrames));
    }));
    advanceFrames(clock, device, 10);
    device.stopCapture();
    device.stopPlayout();
    ASSERT_EQ(captured.frames.size(), 10u);
    std::vector<std::int16_t> heard;
    for (const auto& frame : captured.frames) {
        heard.push_back(frame[0]);
        EXPECT_EQ(frame.front(), frame.back()) << "a captured frame holds one played frame's echo";
    }
    EXPECT_EQ(heard, (std::vector<std::int16_t>{0, 0, 0, 0, 50, 100, 150, 200, 250, 300}));
}

// As a duplex audio driver does, the device serves both directions in one tick, the loudspeaker
// first: a microphone started half a frame after the loudspeaker ticks with it, and a clock that
// jumps (a device running late) still hands the frames over one played, one captured.
TEST(ClockedAudioDevice, PlaysThenCapturesInEachTickWhenStartedApartOrLate)
{
    oskit::VirtualClockScope clock;
    oskit::NullAudioDevice device;
    std::mutex mutex;
    std::string order;
    const auto note = [&](char direction) {
        std::lock_guard lock(mutex);
        order += direction;
    };
    ASSERT_TRUE(device.startPlayout([&](std::int16_t*) { note('P'); }));
    clock.clock().advanceMillis(5);
    device.waitUntilCaughtUp();
    ASSERT_TRUE(device.startCapture([&](const std::int16_t*) { note('C'); }));
    EXPECT_TRUE(device.isCapturing() && device.isPlaying());
    clock.clock().advanceMillis(5);
    device.waitUntilCaughtUp();
    clock.clock().advanceMillis(60);
    device.waitUntilCaughtUp();
    device.stopCapture();
    EXPECT_FALSE(device.isCapturing());
    advanceFrames(clock, device, 2);
    device.stopPlayout();

    // The microphone's first frame comes at the loudspeaker's tick at 10 ms, not half a frame later.
    EXPECT_EQ(order, "PCPCPCPCPCPCPCPP");
}

TEST(AudioResampler, KeepsTheDurationAcrossBlocks)
{
    oskit::AudioResampler resampler(8000, 16000);
    ASSERT_TRUE(resampler.isValid());
    std::vector<std::int16_t> block(80, 1000);
    std::vector<std::int16_t> output;
    for (int count = 0; count < 100; ++count) {
        resampler.process(block.data(), block.size(), output);
    }
    // A second at 8 kHz is a second at 16 kHz, less the filter's delay.
    EXPECT_NEAR(static_cast<double>(output.size()), 16000.0, 100.0);
    EXPECT_NEAR(output.back(), 1000, 20);
    EXPECT_FALSE(oskit::AudioResampler(0, 16000).isValid());
}
