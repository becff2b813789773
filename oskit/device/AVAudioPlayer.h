#pragma once
// A player of an audio file through the loudspeaker stand-in: playing writes the decoded sound
// as a WAV file into the output folder (the "loudspeaker"), once for every repeat, and the end is
// announced once the file's duration has passed on the oskit clock for the last time.
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "oskit/device/AudioFileCodec.h"
#include "oskit/foundation/DelayedCall.h"

namespace oskit::device {

class AVAudioPlayer;

class AVAudioPlayerDelegate {
 public:
  virtual ~AVAudioPlayerDelegate() = default;
  virtual void audioPlayerDidFinishPlaying_successfully(AVAudioPlayer& player, bool successfully) {}
};

class AVAudioPlayer : public std::enable_shared_from_this<AVAudioPlayer> {
 public:
  // Absent, with an error text, when the file holds no sound that can be decoded or its sound runs
  // longer than AudioFileCodec::kLongestSeconds: the whole sound is decoded into memory.
  static std::shared_ptr<AVAudioPlayer> initWithContentsOfURL(const std::string& path, std::string& error);
  explicit AVAudioPlayer(AudioSamples samples) : samples_(std::move(samples)) {}

  void setDelegate(std::weak_ptr<AVAudioPlayerDelegate> delegate) { delegate_ = std::move(delegate); }
  bool prepareToPlay() { return true; }
  bool play();
  void stop();
  bool isPlaying() const { return playing_; }
  double duration() const { return samples_.duration(); }
  // Repeats after the first play; a negative count repeats until stopped.
  void setNumberOfLoops(int loops) { numberOfLoops_ = loops; }
  int numberOfLoops() const { return numberOfLoops_; }

  // Where played sound goes (the home's tmp/played unless set), and what was played.
  static void setOutputFolder(std::optional<std::filesystem::path> folder);
  static std::filesystem::path outputFolder();
  static const std::vector<std::string>& playedFiles();
  static void reset();

 private:
  bool playOnce();
  void endOfRound();

  AudioSamples samples_;
  std::weak_ptr<AVAudioPlayerDelegate> delegate_;
  bool playing_ = false;
  int numberOfLoops_ = 0;
  int rounds_ = 0;
  oskit::DelayedCall end_;
};

}  // namespace oskit::device
