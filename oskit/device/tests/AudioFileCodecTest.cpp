// Sound files another user sends: a file whose sound runs past the longest, however small the
// file, or comes at a rate no recorded sound has, is refused before it fills memory; a stream that
// changes its rate and channels midway is mixed whole.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "oskit/device/AVAudioPlayer.h"
#include "oskit/device/AudioFileCodec.h"
#include "oskit/device/FFmpegAllocationLimit.h"
#include "oskit/foundation/AppFolders.h"
#include "oskit/foundation/tests/ExternalTool.h"
#include "testing/LargestAllocation.h"
#include "testing/PythonBytes.h"

namespace {

using namespace oskit::device;

std::string homeFile(const std::string& name) { return (oskit::AppFolders::home() / name).string(); }

// Silence at 8 kHz as FLAC in frames of 65,535 samples: minutes of sound in a few kilobytes.
// Written to a pipe, the encoder cannot go back to put the length in the header.
std::string flacOfSilence(const std::string& name, int seconds, bool lengthInHeader) {
  const std::string path = homeFile(name);
  ExternalTool::output("ffmpeg -v error -y -f lavfi -i anullsrc=r=8000:cl=mono -t " + std::to_string(seconds) +
                       " -c:a flac -frame_size 65535 " + (lengthInHeader ? "'" + path + "'" : "-f flac - > '" + path + "'"));
  return path;
}

std::string wavOf(const std::string& name, int rate, double seconds) {
  const std::string path = homeFile(name);
  const AudioSamples samples{rate, std::vector<std::int16_t>(static_cast<std::size_t>(std::max(0, rate) * seconds), 1000)};
  EXPECT_TRUE(AudioFileCodec::writeWavFile(samples, path));
  return path;
}

class AudioFileCodecTest : public ::testing::Test {
 protected:
  void TearDown() override { AVAudioPlayer::reset(); }
};

TEST_F(AudioFileCodecTest, SoundRunningPastTheLongestIsRefusedByThePlayerAndHasNoLength) {
  const double longest = AudioFileCodec::kLongestSeconds;
  struct Case {
    std::string name;
    std::string path;
    double seconds;  // 0: refused
  };
  const std::vector<Case> cases = {
      {"ten minutes of FLAC", flacOfSilence("ten.flac", 600, true), 0},
      {"ten minutes of FLAC without its length", flacOfSilence("untold.flac", 600, false), 0},
      {"a WAV just past the longest", wavOf("past.wav", 8000, longest + 1), 0},
      {"a WAV just within", wavOf("within.wav", 8000, longest - 1), longest - 1},
  };
  EXPECT_LT(std::filesystem::file_size(cases[0].path), 32u * 1024);
  for (const auto& c : cases) {
    std::string error;
    const auto player = AVAudioPlayer::initWithContentsOfURL(c.path, error);
    const auto length = AudioFileCodec::durationOf(c.path);
    if (c.seconds == 0) {
      EXPECT_EQ(player, nullptr) << c.name;
      EXPECT_EQ(error, "The file's sound cannot be read") << c.name;
      EXPECT_EQ(length, std::nullopt) << c.name;
    } else {
      ASSERT_NE(player, nullptr) << c.name;
      EXPECT_NEAR(player->duration(), c.seconds, 0.01) << c.name;
      ASSERT_TRUE(length) << c.name;
      EXPECT_NEAR(*length, c.seconds, 0.01) << c.name;
    }
  }
  // The microphone's own file is read whole, whatever its length.
  EXPECT_TRUE(AudioFileCodec::decodeMono(cases[0].path, 8000, 700));
}

TEST_F(AudioFileCodecTest, RatesOutsideThoseOfRecordedSoundAreRefused) {
  struct Case {
    int rate;
    bool read;
  };
  for (const Case c : {Case{0, false}, Case{-8000, false}, Case{384000, false}, Case{AudioFileCodec::kHighestSampleRate, true},
                       Case{8000, true}}) {
    const auto path = wavOf("rate.wav", c.rate, 0.1);
    const auto samples = AudioFileCodec::decodeMono(path);
    EXPECT_EQ(samples.has_value(), c.read) << c.rate;
    if (samples) {
      EXPECT_EQ(samples->sampleRate, c.rate);
    }
  }
  // Nor does the player take such a rate to convert to.
  EXPECT_FALSE(AudioFileCodec::decodeMono(wavOf("ordinary.wav", 8000, 0.1), 384000));
}

TEST_F(AudioFileCodecTest, AVoiceFileWhoseTagClaimsGigabytesIsReadWithoutThem) {
  if (!LargestAllocation::available()) GTEST_SKIP() << "allocations are seen in sanitized builds only";
  // A tenth of a second of sound, then a list of tags whose software name claims 1.8 GB: FFmpeg
  // allocates and clears what a tag claims before reading it.
  const std::string wav = PythonBytes(
      "(lambda fmt, pcm, tags: b'RIFF' + struct.pack('<I', 4 + 24 + 8 + len(pcm) + 8 + len(tags)) + b'WAVE' +"
      " b'fmt ' + struct.pack('<I', len(fmt)) + fmt + b'data' + struct.pack('<I', len(pcm)) + pcm +"
      " b'LIST' + struct.pack('<I', 0xFFFFFFF4) + tags)"
      "(struct.pack('<HHIIHH', 1, 1, 8000, 16000, 2, 16), b'\\x00\\x10' * 800,"
      " b'INFO' + b'ISFT' + struct.pack('<I', 0x70000000) + b'Lavf')");
  ASSERT_LT(wav.size(), 2048u);
  const std::string path = homeFile("tags.wav");
  std::ofstream(path, std::ios::binary) << wav;

  std::optional<AudioSamples> samples;
  std::optional<double> length;
  std::size_t largest = 0;
  {
    LargestAllocation watch;
    samples = AudioFileCodec::decodeMono(path);
    length = AudioFileCodec::durationOf(path);
    largest = watch.bytes();
  }
  EXPECT_LE(largest, oskit::ffmpeg::FFmpegAllocationLimit::kLargestBlock);
  ASSERT_TRUE(samples);
  EXPECT_NEAR(samples->duration(), 0.1, 0.001);
  ASSERT_TRUE(length);
  EXPECT_NEAR(*length, 0.1, 0.001);
}

TEST_F(AudioFileCodecTest, AStreamThatChangesItsRateAndChannelsMidwayIsMixedWhole) {
  // Two MP3 files one after the other: a second of a stereo tone at 44.1 kHz, then a second of
  // a mono one at 22.05 kHz; each MP3 frame tells its own.
  auto mp3 = [](const std::string& name, const std::string& source) {
    const std::string path = homeFile(name);
    ExternalTool::output("ffmpeg -v error -y -f lavfi -i '" + source +
                         "' -t 1 -c:a libmp3lame -write_xing 0 -id3v2_version 0 -write_id3v1 0 '" + path + "'");
    return path;
  };
  const auto stereo = mp3("stereo.mp3", "sine=frequency=440:sample_rate=44100,aformat=channel_layouts=stereo");
  const auto mono = mp3("mono.mp3", "sine=frequency=440:sample_rate=22050,aformat=channel_layouts=mono");
  const auto both = homeFile("both.mp3");
  ExternalTool::output("cat '" + stereo + "' '" + mono + "' > '" + both + "'");

  const auto samples = AudioFileCodec::decodeMono(both);
  ASSERT_TRUE(samples);
  // FFmpeg's own tool, mixing the file down to one channel at the same rate, hears the same
  // tone in each half.
  const std::string reference = ExternalTool::output("ffmpeg -v error -i '" + both + "' -ac 1 -ar " +
                                                     std::to_string(samples->sampleRate) + " -f s16le -");
  std::vector<std::int16_t> heard(reference.size() / 2);
  std::memcpy(heard.data(), reference.data(), heard.size() * 2);
  EXPECT_NEAR(samples->duration(), 2.0, 0.2);  // and the encoder's delay and padding of each
  EXPECT_NEAR(static_cast<double>(samples->mono.size()), static_cast<double>(heard.size()), samples->sampleRate * 0.01);
  auto level = [rate = samples->sampleRate](const std::vector<std::int16_t>& sound, double from, double to) {
    double sum = 0;
    const auto first = static_cast<std::size_t>(from * rate), last = static_cast<std::size_t>(to * rate);
    for (std::size_t i = first; i < last; ++i) sum += std::pow(sound[i] / 32768.0, 2);
    return std::sqrt(sum / static_cast<double>(last - first));
  };
  for (const auto& [from, to] : {std::pair{0.25, 0.75}, std::pair{1.4, 1.9}}) {
    EXPECT_GT(level(samples->mono, from, to), 0.04) << from;
    EXPECT_NEAR(level(samples->mono, from, to), level(heard, from, to), 0.005) << from;
  }
}

// A voice file that is a playlist or a script naming other files on the device plays none of
// them; the sound it names, opened itself, plays.
TEST_F(AudioFileCodecTest, AVoiceFileThatNamesOtherFilesOpensNone) {
  const std::string other = wavOf("other.wav", 8000, 2);
  const auto write = [](const std::string& name, const std::string& text) {
    const std::string path = homeFile(name);
    std::ofstream(path, std::ios::binary) << text;
    return path;
  };
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"a playlist naming the file by its path",
       write("list.amr", "#EXTM3U\n#EXT-X-TARGETDURATION:2\n#EXTINF:2,\n" + other + "\n#EXT-X-ENDLIST\n")},
      {"a script naming the file beside it", write("script.amr", "ffconcat version 1.0\nfile other.wav\n")},
  };
  ASSERT_TRUE(AudioFileCodec::decodeMono(other, 0));
  for (const auto& [name, path] : cases) {
    SCOPED_TRACE(name);
    EXPECT_FALSE(AudioFileCodec::decodeMono(path, 0));
    EXPECT_FALSE(AudioFileCodec::durationOf(path));
  }
}

}  // namespace
