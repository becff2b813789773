#pragma once

// Told when an interruption of the audio session (a phone call) begins and when playout has
// resumed after it.
class AVAudioSessionInterruptionDelegate {
 public:
  virtual ~AVAudioSessionInterruptionDelegate() = default;
  virtual void AVAudioSessionInterruption_beginInterruption() {}
  virtual void AVAudioSessionInterruption_endInterruption() {}
};
