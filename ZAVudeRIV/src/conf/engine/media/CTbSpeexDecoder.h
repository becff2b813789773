#pragma once

#include <speex/speex.h>

#include <memory>
#include <vector>

#include "ZAVudeRIV/src/conf/engine/media/ISpeexDecoder.h"

// Decodes received Speex packets with libspeex, perceptual enhancement on.
class CTbSpeexDecoder : public ISpeexDecoder {
 public:
  CTbSpeexDecoder() = default;
  CTbSpeexDecoder(const CTbSpeexDecoder&) = delete;
  CTbSpeexDecoder& operator=(const CTbSpeexDecoder&) = delete;
  ~CTbSpeexDecoder() override;

  bool Init(const SpeexDecoderConfig* aConfig, void* aUser) override;
  bool Decode(const uint8_t* aData, uint32_t aSize, const int16_t** aOut, uint32_t* aOutLength) override;
  void Uninit() override;

 private:
  SpeexBits m_bits{};
  void* m_state = nullptr;
  int32_t m_frameSize = 0;
  int32_t m_framesPerPacket = 1;
  std::vector<int16_t> m_samples;
};

// Makes a decoder into aDecoder only while it is empty; true when it made one.
bool CreateSpeexDecoder(std::unique_ptr<ISpeexDecoder>& aDecoder);
