#pragma once
// A decoder of received Speex RTP payloads into 16-bit linear samples.

#include <cstdint>

// How a Speex decoder is set up: the sample rate picks the Speex mode, the frame count sizes the
// sample buffer (one frame is decoded per packet whatever it says).
struct SpeexDecoderConfig {
  int32_t sampleRate = 0;
  int32_t framesPerPacket = 0;
};

class ISpeexDecoder {
 public:
  virtual ~ISpeexDecoder() = default;
  virtual bool Init(const SpeexDecoderConfig* aConfig, void* aUser) = 0;
  // On success aOut points at the decoder's own sample buffer, valid until the next Decode, and
  // aOutLength is its length in bytes.
  virtual bool Decode(const uint8_t* aData, uint32_t aSize, const int16_t** aOut, uint32_t* aOutLength) = 0;
  virtual void Uninit() = 0;
};
