#pragma once
// One of the gateway's mixes as it goes out: frames at the mixing rate, clipped to 16 bits and sent
// through the voice engine's sending stream of the mix's codec, as RTP packets of the mix's own
// source, numbered from zero. Every mix has a stream of its own, as the codecs that predict carry
// state from one packet to the next.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "VoiceEngine/SendStream.h"

class AudioMixerOutput {
 public:
  AudioMixerOutput(uint8_t aPayloadType, uint32_t aSsrc);

  // The packets the frame completed, none while a packet is still short of samples, or when the
  // engine has no encoder of the codec.
  std::vector<std::string> Encode(const std::vector<int32_t>& aFrame);

 private:
  std::unique_ptr<voe::SendStream> m_stream;
  std::vector<int16_t> m_frame;
  std::vector<std::vector<uint8_t>> m_packets;
};
