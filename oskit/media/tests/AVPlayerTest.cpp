// The video player on a virtual clock: a movie made here by FFmpeg's own tool shows its pictures
// in order at their times, its sound reaches the loudspeaker, its end is announced, and files
// that are no playable movie leave the player failed.
#include <gtest/gtest.h>

#include <sndfile.h>

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "oskit/foundation/MainQueue.h"
#include "oskit/foundation/NotificationCenter.h"
#include "oskit/foundation/VirtualClockScope.h"
#include "oskit/media/AVPlayer.h"
#include "oskit/media/FileAudioDevice.h"

// Named: the test files of this folder compile together.
namespace avplayer_test {

namespace fs = std::filesystem;
using oskit::media::AVPlayer;
using oskit::media::AVPlayerStatus;

// True only when the command exits with 0; its output is thrown away. Paths go in unquoted, so
// they must hold no spaces.
bool run(const std::string& command) { return std::system((command + " >/dev/null 2>&1").c_str()) == 0; }

std::string tempPath(const std::string& name) { return (fs::path(testing::TempDir()) / name).string(); }

// 0.6 s: red, green and blue for 0.2 s each at 25 pictures a second, a key picture every five,
// over a 1 kHz tone at 44.1 kHz in stereo; made once.
const std::string& colourMovie() {
  // Made at the first call and shared by the tests. An empty path stands for a failure, which each
  // test rules out first.
  static const std::string path = [] {
    const std::string file = tempPath("colours.mp4");
    std::string filter;
    // FFmpeg's "green" has only half brightness; "lime" is the full green that colourOf() asks
    // for.
    for (const char* name : {"red", "lime", "blue"}) filter += "color=c=" + std::string(name) + ":s=64x48:r=25:d=0.2[" + name + "];";
    filter += "[red][lime][blue]concat=n=3:v=1:a=0[v]";
    // Five pictures at 25 a second put a key picture every 0.2 s, where the colours change. The
    // faststart flag moves the index to the front, so the file still opens when its end is cut
    // off.
    const bool made = run("ffmpeg -y -filter_complex '" + filter +
                          "' -f lavfi -i sine=frequency=1000:sample_rate=44100:duration=0.6 -map '[v]' -map 0:a "
                          "-ac 2 -c:v libx264 -g 5 -pix_fmt yuv420p -c:a aac -movflags +faststart " + file);
    return made ? file : std::string();
  }();
  return path;
}

// none means that there is no picture, other that its colour is not clear.
enum class Colour { none, red, green, blue, other };

Colour colourOf(const std::shared_ptr<oskit::ui::UIImage>& picture) {
  if (!picture) return Colour::none;
  // The middle pixel stands for the whole picture, as each is of one colour. The wide thresholds
  // allow for what YUV conversion and compression change.
  const auto c = picture->colorAtPixel(picture->pixelWidth() / 2, picture->pixelHeight() / 2);
  if (c.red() > 0.8 && c.green() < 0.2 && c.blue() < 0.2) return Colour::red;
  if (c.green() > 0.8 && c.red() < 0.2 && c.blue() < 0.2) return Colour::green;
  if (c.blue() > 0.8 && c.red() < 0.2 && c.green() < 0.2) return Colour::blue;
  return Colour::other;
}

// Share of the samples' energy at the frequency (Goertzel): 1 for a pure tone.
double toneShare(const std::vector<std::int16_t>& samples, double frequency, int rate) {
  const double coefficient = 2 * std::cos(2 * M_PI * frequency / rate);
  double previous = 0, beforePrevious = 0, energy = 0;
  for (const std::int16_t sample : samples) {
    const double current = sample + coefficient * previous - beforePrevious;
    beforePrevious = previous;
    previous = current;
    energy += double(sample) * sample;
  }
  const double power = previous * previous + beforePrevious * beforePrevious - coefficient * previous * beforePrevious;
  // A sine of amplitude A over N samples has power (A × N / 2)² and energy N × A² / 2, so this
  // factor brings it to 1. Silence gives 0 instead of a division by zero.
  return energy > 0 ? 2 * power / (double(samples.size()) * energy) : 0;
}

double rms(const std::vector<std::int16_t>& samples) {
  double squares = 0;
  for (const std::int16_t sample : samples) squares += double(sample) * sample;
  return samples.empty() ? 0 : std::sqrt(squares / double(samples.size()));
}

// For mono files: the buffer has room for one sample per frame. A file that cannot be opened reads
// as no sound at all.
std::vector<std::int16_t> readWav(const std::string& path) {
  SF_INFO info{};
  SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
  if (!file) return {};
  std::vector<std::int16_t> samples(static_cast<std::size_t>(info.frames));
  sf_readf_short(file, samples.data(), info.frames);
  sf_close(file);
  return samples;
}

class AVPlayerTest : public testing::Test {
 protected:
  void SetUp() override {
    // TearDown still runs after a skip, with ends at 0 and no speaker made.
    if (!run("command -v ffmpeg")) GTEST_SKIP() << "ffmpeg is not installed";
    speaker = std::make_shared<oskit::FileAudioDevice>("", speakerPath);
    oskit::AudioDevices::install(speaker);
    ends = oskit::NotificationCenter::defaultCenter().addObserver(
        AVPlayer::didPlayToEndTimeNotification(), [this](const oskit::Notification&) {
          // Counted from the start of the test, so the virtual clock's first reading does not
          // matter.
          endedAtMillis.push_back(clock.clock().monotonicMillis() - startMillis);
        });
    startMillis = clock.clock().monotonicMillis();
  }
  void TearDown() override {
    // The observer captures the fixture, so it must be gone before the fixture is.
    oskit::NotificationCenter::defaultCenter().removeObserver(ends);
    oskit::AudioDevices::install(nullptr);
  }

  std::shared_ptr<AVPlayer> openedPlayer(const std::string& path) {
    auto player = AVPlayer::playerWithURL(path);
    // After this the file is either open or refused, so the status can be tested at once.
    player->waitUntilBuffered();
    return player;
  }

  // Moves the clock in steps of 10 ms, the decoder and the loudspeaker caught up before each.
  // Answers the picture's colour after each step.
  std::vector<Colour> advance(AVPlayer& player, int millis) {
    // The decoder works in real time while the clock is virtual. Without the waits a step could
    // come before its picture was decoded, and the result would change from run to run. 250 ms
    // make 25 steps; a rest below 10 ms is dropped.
    std::vector<Colour> seen;
    for (int step = 0; step < millis / 10; ++step) {
      player.waitUntilBuffered();
      oskit::MainQueue::advanceBy(10);
      speaker->waitUntilCaughtUp();
      seen.push_back(colourOf(player.currentPicture()));
    }
    return seen;
  }

  // The loudspeaker's file, closed.
  std::vector<std::int16_t> played() {
    // The fixture's own pointer must go too, or the device would live on with its file open.
    // advance() cannot be used after this, as it needs the speaker.
    oskit::AudioDevices::install(nullptr);
    speaker.reset();
    return readWav(speakerPath);
  }

  // Declared first, so the virtual clock is destroyed after the other members.
  oskit::VirtualClockScope clock;
  const std::string speakerPath = tempPath("speaker.wav");
  std::shared_ptr<oskit::FileAudioDevice> speaker;
  oskit::NotificationCenter::ObserverId ends = 0;
  std::int64_t startMillis = 0;
  std::vector<std::int64_t> endedAtMillis;
};

TEST_F(AVPlayerTest, ShowsEachPictureAtItsTimePlaysTheToneAndAnnouncesTheEnd) {
  ASSERT_FALSE(colourMovie().empty());
  auto player = openedPlayer(colourMovie());
  ASSERT_EQ(player->status(), AVPlayerStatus::readyToPlay) << player->error();
  EXPECT_EQ(player->currentPicture(), nullptr) << "nothing shows before playing";

  player->play();
  EXPECT_EQ(colourOf(player->currentPicture()), Colour::red) << "the first picture shows at once";
  // Runs 200 ms past the movie's 600, to see what happens after the end.
  const auto seen = advance(*player, 800);

  // After step k the clock stands at (k + 1) × 10 ms.
  const struct {
    // Step 18 stands at 190 ms, the last before green is due at 200; step 39 stands at 400 ms,
    // when blue is due. The blue range goes on to 800 ms because the last picture stays up after
    // the end.
    int fromStep, toStep;
    Colour colour;
  } expected[] = {{0, 18, Colour::red}, {19, 38, Colour::green}, {39, 79, Colour::blue}};
  for (const auto& range : expected)
    for (int step = range.fromStep; step <= range.toStep; ++step)
      EXPECT_EQ(seen[std::size_t(step)], range.colour) << "at " << (step + 1) * 10 << " ms";

  ASSERT_EQ(endedAtMillis.size(), 1u) << "the end is announced once";
  EXPECT_GE(endedAtMillis[0], 600);
  // The end may come a little late: AAC works in blocks of 1,024 samples, about 23 ms at 44.1 kHz,
  // so the sound can outlast the pictures.
  EXPECT_LE(endedAtMillis[0], 700);
  EXPECT_EQ(player->rate(), 0) << "playing stops at the end";

  // FFmpeg's own tool brings the same sound to the loudspeaker's rate and channel.
  const std::string reference = tempPath("reference.wav");
  ASSERT_TRUE(run("ffmpeg -y -i " + colourMovie() + " -vn -ac 1 -ar 16000 " + reference));
  const auto sound = played();
  const auto expectedSound = readWav(reference);
  // The slices below reach sample 7,000, or 0.44 s at 16,000 a second, so both recordings must be
  // that long.
  ASSERT_GE(sound.size(), 7000u);
  ASSERT_GE(expectedSound.size(), 7000u);
  // The tone's middle, away from the encoder's fade in and out.
  const std::vector<std::int16_t> middle(sound.begin() + 2000, sound.begin() + 7000);
  // Not quite 1, to leave room for what AAC and resampling add to the tone.
  EXPECT_GT(toneShare(middle, 1000, oskit::AudioDevice::sampleRate), 0.9);
  const std::vector<std::int16_t> expectedMiddle(expectedSound.begin() + 2000, expectedSound.begin() + 7000);
  // The tone's share does not depend on loudness, so the level is compared by itself, to within 5
  // percent.
  EXPECT_NEAR(rms(middle) / rms(expectedMiddle), 1.0, 0.05);
}

TEST_F(AVPlayerTest, PausingHoldsThePictureAndSeekingShowsThePictureAtTheTimeSought) {
  ASSERT_FALSE(colourMovie().empty());
  auto player = openedPlayer(colourMovie());
  player->play();
  // Stops at 0.25 s, inside the green part.
  advance(*player, 250);
  player->pause();
  EXPECT_EQ(player->rate(), 0);
  EXPECT_DOUBLE_EQ(player->currentTime(), 0.25);
  // The clock moves on by 500 ms, in 50 steps, while the movie's own time must stand still.
  const auto whilePaused = advance(*player, 500);
  EXPECT_EQ(whilePaused, std::vector<Colour>(50, Colour::green));
  EXPECT_DOUBLE_EQ(player->currentTime(), 0.25);

  player->play();
  const auto resumed = advance(*player, 400);
  // Index 13 follows 14 steps, so the movie is at 250 + 140 = 390 ms.
  EXPECT_EQ(resumed[13], Colour::green) << "0.39 s into the movie";
  EXPECT_EQ(resumed[14], Colour::blue) << "0.40 s into the movie";
  // 250 + 400 ms is past the end at 600, so the end has been announced by now; the time spent
  // paused does not count.
  ASSERT_EQ(endedAtMillis.size(), 1u);

  // Paused, a seek shows the picture at the time sought (key pictures come every 0.2 s).
  const struct {
    // The odd times show the limits: past the end the last picture shows and the time stays as
    // asked, while a negative time and NaN become 0. 1e300 is held to 1e9 seconds, which still
    // fits 64 bits as microseconds.
    double seconds;
    Colour colour;
    double expectedTime;
  } seeks[] = {{0.25, Colour::green, 0.25}, {0.45, Colour::blue, 0.45}, {0.1, Colour::red, 0.1},
               {9, Colour::blue, 9},       {-1, Colour::red, 0},        {1e300, Colour::blue, 1e9},
               {std::nan(""), Colour::red, 0}};
  for (const auto& seek : seeks) {
    player->seekToTime(seek.seconds);
    // One step lets the new picture be decoded and shown; the paused time does not move with it.
    advance(*player, 10);
    EXPECT_EQ(colourOf(player->currentPicture()), seek.colour) << seek.seconds;
    EXPECT_DOUBLE_EQ(player->currentTime(), seek.expectedTime) << "paused, at " << seek.seconds;
  }
  // Seeking past the end while paused does not announce the end again.
  EXPECT_EQ(endedAtMillis.size(), 1u);

  player->seekToTime(0);
  // A player that has reached its end plays again from the time sought.
  player->play();
  const auto again = advance(*player, 100);
  EXPECT_EQ(again.front(), Colour::red);
  EXPECT_DOUBLE_EQ(player->currentTime(), 0.1);
  // Destroyed while playing: the sound stops and the decoding thread is joined.
  player.reset();
  EXPECT_FALSE(speaker->isPlaying());
}

TEST_F(AVPlayerTest, AnObserverOfTheEndMayLetThePlayerGo) {
  ASSERT_FALSE(colourMovie().empty());
  auto player = openedPlayer(colourMovie());
  // Shows whether the player is really destroyed, and not just let go by this test.
  const std::weak_ptr<AVPlayer> watched = player;
  // The handler drops the test's own reference while the player is still announcing its end.
  const auto closer = oskit::NotificationCenter::defaultCenter().addObserver(
      nullptr, AVPlayer::didPlayToEndTimeNotification(), player.get(), [&](const oskit::Notification&) { player.reset(); });
  player->play();
  // Written out because advance() would go on using the player after the step in which it is
  // destroyed.
  for (int step = 0; step < 80 && player; ++step) {
    player->waitUntilBuffered();
    oskit::MainQueue::advanceBy(10);
    speaker->waitUntilCaughtUp();
  }
  oskit::NotificationCenter::defaultCenter().removeObserver(closer);
  EXPECT_TRUE(watched.expired());
  EXPECT_FALSE(speaker->isPlaying());
}

TEST_F(AVPlayerTest, WithTheLoudspeakerBusyThePicturesPlayToTheEndWithoutSound) {
  ASSERT_FALSE(colourMovie().empty());
  // Atomic, since the loudspeaker may call back on a thread of its own.
  std::atomic<int> callFrames{0};
  // Taken before the player starts, so the player finds the loudspeaker in use.
  ASSERT_TRUE(speaker->startPlayout([&](std::int16_t*) { ++callFrames; }));
  // Longer than the sound the player holds ahead: unplayed sound must not stop the decoding.
  const std::string longer = tempPath("longer.mp4");
  // 1.6 s of sound, against the one second that kMaxBufferedSamples lets the decoding thread hold.
  ASSERT_TRUE(run("ffmpeg -y -f lavfi -i color=blue:s=32x32:r=25:d=1.6 -f lavfi -i sine=duration=1.6 -c:v libx264 "
                  "-pix_fmt yuv420p -c:a aac " + longer));
  auto player = openedPlayer(longer);
  player->play();
  const auto seen = advance(*player, 1700);
  // Step 150 stands at 1.51 s, well past the point where a full sound buffer would have held up
  // the pictures.
  EXPECT_EQ(seen[150], Colour::blue);
  EXPECT_EQ(endedAtMillis.size(), 1u);
  EXPECT_TRUE(speaker->isPlaying()) << "the call's sound goes on";
  // One call for each 10 ms of the 1,700, so the player took none of them.
  EXPECT_EQ(callFrames, 170);
  // The callback refers to a local counter, so it must stop before the test returns.
  speaker->stopPlayout();
}

TEST_F(AVPlayerTest, AFileCutShortPlaysWhatItHoldsAndEnds) {
  ASSERT_FALSE(colourMovie().empty());
  const std::string cut = tempPath("cut.mp4");
  const auto size = fs::file_size(colourMovie());
  fs::copy_file(colourMovie(), cut, fs::copy_options::overwrite_existing);
  // The index at the front survives the cut; what is lost is the later pictures and sound.
  fs::resize_file(cut, size / 2);
  auto player = openedPlayer(cut);
  ASSERT_EQ(player->status(), AVPlayerStatus::readyToPlay) << "its index is at the start";
  player->play();
  const auto seen = advance(*player, 700);
  EXPECT_EQ(seen.front(), Colour::red);
  EXPECT_EQ(endedAtMillis.size(), 1u);
  // The index still tells of 600 ms, but the end follows what could be decoded.
  EXPECT_LT(endedAtMillis.at(0), 600) << "it ends where it was cut";
}

TEST_F(AVPlayerTest, FilesThatAreNoPlayableMovieLeaveThePlayerFailed) {
  ASSERT_FALSE(colourMovie().empty());
  const std::string text = tempPath("text.mp4");
  std::ofstream(text) << "no video here";
  const std::string headless = tempPath("headless.mp4");
  // Made without faststart, so its index comes last and goes with the cut. The start still marks
  // it as an MP4, hence the error that it holds no video and not that it cannot be read.
  ASSERT_TRUE(run("ffmpeg -y -f lavfi -i color=red:s=64x48:r=25:d=0.4 -c:v libx264 -pix_fmt yuv420p " + headless));
  fs::resize_file(headless, fs::file_size(headless) / 2);  // its index was written last
  const std::string soundOnly = tempPath("sound.m4a");
  ASSERT_TRUE(run("ffmpeg -y -f lavfi -i sine=duration=0.2 -c:a aac " + soundOnly));
  const std::string wide = tempPath("wide.mp4");
  // Only 131,072 pixels, but with one very long side.
  ASSERT_TRUE(run("ffmpeg -y -f lavfi -i color=red:s=8192x16 -frames:v 1 -c:v libx264 -preset ultrafast " + wide));
  const std::string huge = tempPath("huge.mp4");
  // Sides at most half as long as that one, but 128 times the pixels.
  ASSERT_TRUE(run("ffmpeg -y -f lavfi -i color=red:s=4096x4096 -frames:v 1 -c:v libx264 -preset ultrafast " + huge));
  // A playlist sent as a video names another movie on the device: that one is not opened.
  const std::string playlist = tempPath("playlist.mp4");
  // The movie it names exists and would play, so following the playlist would show up as a player
  // that has not failed.
  std::ofstream(playlist) << "#EXTM3U\n#EXT-X-TARGETDURATION:1\n#EXTINF:1,\n" << colourMovie() << "\n#EXT-X-ENDLIST\n";

  const struct {
    std::string path;
    std::string error;
  } cases[] = {
      {tempPath("missing.mp4"), "the file cannot be read as a movie"},
      {text, "the file cannot be read as a movie"},
      {headless, "the file holds no video"},
      {soundOnly, "the file holds no video"},
      {wide, "the video's pictures are too large"},
      {huge, "the video's pictures are too large"},
      {playlist, "the file cannot be read as a movie"},
  };
  for (const auto& c : cases) {
    auto player = openedPlayer(c.path);
    EXPECT_EQ(player->status(), AVPlayerStatus::failed) << c.path;
    EXPECT_EQ(player->error(), c.error) << c.path;
    // Playing a failed player must change nothing: the rate stays 0 and no picture comes, even as
    // the clock moves on.
    player->play();
    EXPECT_EQ(player->rate(), 0) << c.path;
    advance(*player, 50);
    EXPECT_EQ(player->currentPicture(), nullptr) << c.path;
  }
  // A movie that never played has no end to announce.
  EXPECT_TRUE(endedAtMillis.empty());
  // Comes last, because played() gives up the speaker.
  EXPECT_TRUE(played().empty()) << "no sound played";
}

}  // namespace avplayer_test
