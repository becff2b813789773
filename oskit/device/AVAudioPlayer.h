#pragma once
// A player of an audio file through the loudspeaker stand-in: playing writes the decoded sound
// as a WAV file into the output folder (the "loudspeaker"), and the end is announced once the
// file's duration has passed on the oskit clock.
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
  // Absent, with an error text, when the file holds no sound that can be decoded.
  static std::shared_ptr<AVAudioPlayer> initWithContentsOfURL(const std::string& path, std::string& error);
  explicit AVAudioPlayer(AudioSamples samples) : samples_(std::move(samples)) {}

  void setDelegate(std::weak_ptr<AVAudioPlayerDelegate> delegate) { delegate_ = std::move(delegate); }
  bool prepareToPlay() { return true; }
  bool play();
  void stop();
  bool isPlaying() const { return playing_; }
  double duration() const { return samples_.duration(); }

  // Where played sound goes (the home's tmp/played unless set), and what was played.
  static void setOutputFolder(std::optional<std::filesystem::path> folder);
  static std::filesystem::path outputFolder();
  static const std::vector<std::string>& playedFiles();
  static void reset();

 private:
  AudioSamples samples_;
  std::weak_ptr<AVAudioPlayerDelegate> delegate_;
  bool playing_ = false;
  oskit::DelayedCall end_;
};

}  // namespace oskit::device
