#pragma once

#include <cstdint>

// Receives the record channel's encoded RTP packets, on the voice engine's capture thread.
class ITbVoeSink {
 public:
  virtual ~ITbVoeSink() = default;
  virtual void OnAudioRecordData(int aChannel, const uint8_t* aData, uint32_t aLength) = 0;
};
