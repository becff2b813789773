#pragma once
// The microphone: the WAV file a test names stands for what is spoken, from the moment a
// recording starts. The test can also make the next recorders fail at each step.
#include <optional>
#include <string>

namespace oskit::device {

class AudioInputDevice {
 public:
  static AudioInputDevice& shared();

  // What the microphone hears; without a file it hears silence.
  void setInputFile(std::optional<std::string> wavPath) { inputFile_ = std::move(wavPath); }
  const std::optional<std::string>& inputFile() const { return inputFile_; }

  // Faults of the next recorders: creation refused with this error text, preparing refused,
  // recording refused, encoding failed at the stop, the finish told as unsuccessful (the file
  // written all the same).
  std::optional<std::string> creationError;
  bool failsToPrepare = false;
  bool refusesToRecord = false;
  bool failsToEncode = false;
  bool finishesUnsuccessfully = false;

  void reset() { *this = AudioInputDevice(); }

 private:
  std::optional<std::string> inputFile_;
};

}  // namespace oskit::device
