#pragma once
// One of the gateway's mixes as it goes out: frames at the mixing rate, brought to the rate of the
// codec the mix is in, encoded by the voice engine's encoder of that codec and sent as RTP packets
// of the mix's own source, numbered from zero. Every mix has an encoder of its own, as the
// codecs that predict carry state from one packet to the next.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "VoiceEngine/AudioEncoder.h"
#include "VoiceEngine/RtpHeader.h"
#include "oskit/media/AudioResampler.h"

class AudioMixerOutput {
 public:
  AudioMixerOutput(uint8_t aPayloadType, uint32_t aSsrc);

  // The packets the frame completed, none while a packet is still short of samples, or when the
  // engine has no encoder of the codec.
  std::vector<std::string> Encode(const std::vector<int32_t>& aFrame);

 private:
  std::unique_ptr<voe::AudioEncoder> m_encoder;
  std::unique_ptr<oskit::AudioResampler> m_resampler;
  voe::RtpHeader m_header;
  std::vector<int16_t> m_frame, m_pending;
  std::vector<uint8_t> m_payload, m_packet;
};
