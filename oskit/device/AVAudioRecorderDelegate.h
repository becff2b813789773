/*
 * Receives a recorder's finish and encode-error calls; both bodies are empty, so a delegate
 * overrides just what it needs.
 */
#pragma once
#include <string>

namespace oskit::device {

class AVAudioRecorder;

class AVAudioRecorderDelegate {
 public:
  virtual ~AVAudioRecorderDelegate() = default;
  virtual void audioRecorderDidFinishRecording_successfully(AVAudioRecorder& recorder, bool successfully) {}
  virtual void audioRecorderEncodeErrorDidOccur_error(AVAudioRecorder& recorder, const std::string& error) {}
};

}  // namespace oskit::device
