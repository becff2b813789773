/*
 * Turns playing into a chain of rounds, each of which writes one file and schedules its own end on
 * the main queue. play() starts the first round; endOfRound() either starts another or tells the
 * delegate that playing is over. The output folder and the list of played files are shared by all
 * players.
 */
#include "oskit/device/AVAudioPlayer.h"

#include <cmath>

#include "oskit/foundation/AppFolders.h"
#include "oskit/foundation/MainQueue.h"

namespace oskit::device {

namespace {
std::optional<std::filesystem::path> chosenOutputFolder;
std::vector<std::string> played;
}  // namespace

std::shared_ptr<AVAudioPlayer> AVAudioPlayer::initWithContentsOfURL(const std::string& path, std::string& error) {
  auto samples = AudioFileCodec::decodeMono(path);
  if (!samples) {
    error = "The file's sound cannot be read";
    return nullptr;
  }
  return std::make_shared<AVAudioPlayer>(std::move(*samples));
}

bool AVAudioPlayer::play() {
  if (playing_) return true;
  rounds_ = 0;
  return playOnce();
}

bool AVAudioPlayer::playOnce() {
  std::error_code error;
  std::filesystem::create_directories(outputFolder(), error);
  // Numbered by the shared list, so each round gets a file of its own until reset() starts again
  // at 1.
  const auto file = outputFolder() / ("played-" + std::to_string(played.size() + 1) + ".wav");
  if (!AudioFileCodec::writeWavFile(samples_, file.string())) return false;
  played.push_back(file.string());
  playing_ = true;
  ++rounds_;
  // A weak reference: the pending call does not keep a player alive that its owner has dropped.
  std::weak_ptr<AVAudioPlayer> weak = weak_from_this();
  end_ = oskit::MainQueue::asyncAfter(static_cast<std::int64_t>(std::llround(duration() * 1000)), [weak] {
    if (auto player = weak.lock()) player->endOfRound();
  });
  return true;
}

void AVAudioPlayer::endOfRound() {
  if (!playing_) return;
  // With two loops, rounds 1 and 2 pass the test and start another; after round 3 it fails, which
  // makes three plays.
  if ((numberOfLoops_ < 0 || rounds_ <= numberOfLoops_) && playOnce()) return;
  playing_ = false;
  if (auto delegate = delegate_.lock()) delegate->audioPlayerDidFinishPlaying_successfully(*this, true);
}

void AVAudioPlayer::stop() {
  // A stopped player does not call its delegate.
  playing_ = false;
  end_.cancel();
}

void AVAudioPlayer::setOutputFolder(std::optional<std::filesystem::path> folder) { chosenOutputFolder = std::move(folder); }

std::filesystem::path AVAudioPlayer::outputFolder() {
  return chosenOutputFolder.value_or(oskit::AppFolders::tmp() / "played");
}

const std::vector<std::string>& AVAudioPlayer::playedFiles() { return played; }

void AVAudioPlayer::reset() {
  chosenOutputFolder.reset();
  played.clear();
}

}  // namespace oskit::device
