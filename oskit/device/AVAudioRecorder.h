#pragma once
// A recorder of the microphone (AudioInputDevice) into a file. Time runs on the oskit clock: a
// recording that ran for t seconds holds the input file's first t seconds (silence past its
// end), and stopping writes them, in the format the settings ask for (MPEG-4 AAC), to the
// recorder's file before the delegate hears of the finish.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "oskit/device/AVAudioRecorderDelegate.h"
#include "oskit/device/AudioFileCodec.h"

namespace oskit::device {

struct AudioRecorderSettings {
  std::string formatID = "aac ";  // kAudioFormatMPEG4AAC
  double sampleRate = 44100;
  int numberOfChannels = 1;
  int linearPCMBitDepth = 16;
};

class AVAudioRecorder : public std::enable_shared_from_this<AVAudioRecorder> {
 public:
  // Absent, with the error's description, when the microphone refuses (AudioInputDevice).
  static std::shared_ptr<AVAudioRecorder> initWithURL_settings(const std::string& path, const AudioRecorderSettings& settings,
                                                               std::string& error);
  AVAudioRecorder(std::string path, AudioRecorderSettings settings);

  const std::string& url() const { return path_; }
  const AudioRecorderSettings& settings() const { return settings_; }
  void setDelegate(std::weak_ptr<AVAudioRecorderDelegate> delegate) { delegate_ = std::move(delegate); }
  void setMeteringEnabled(bool on) { meteringEnabled_ = on; }

  bool prepareToRecord();
  bool record();
  // Writes the file and tells the delegate on the main queue; nothing while not recording.
  void stop();
  bool isRecording() const { return recording_; }
  // Seconds since record().
  double currentTime() const;
  void updateMeters();
  // Loudness of the last tenth of a second, in decibels (0 the loudest, -160 silence).
  float averagePowerForChannel(int channel) const;

  // Every recorder made, for tests to see what the app asked.
  static const std::vector<std::weak_ptr<AVAudioRecorder>>& recorders();
  static void reset();

 private:
  std::string path_;
  AudioRecorderSettings settings_;
  std::weak_ptr<AVAudioRecorderDelegate> delegate_;
  bool meteringEnabled_ = false;
  bool prepared_ = false;
  bool recording_ = false;
  std::int64_t startMicros_ = 0;
  std::optional<AudioSamples> input_;
  float averagePower_ = -160;
};

}  // namespace oskit::device
