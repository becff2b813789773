#pragma once

#include <cstdint>

// Receives the recorded packets of the voice engine, on its capture thread.
class AudioSessionRecordDelegate {
 public:
  virtual ~AudioSessionRecordDelegate() = default;
  virtual void AudioSessionRecordSink_audioData_length_channel(const uint8_t* aData, uint32_t aLength, int aChannel) {}
};
