#include "servers/conference/AudioMixerOutput.h"

#include <algorithm>
#include <climits>

#include "VoiceEngine/CodecList.h"
#include "servers/conference/AudioMixerInput.h"

AudioMixerOutput::AudioMixerOutput(uint8_t aPayloadType, uint32_t aSsrc) {
  m_header.payloadType = aPayloadType;
  m_header.ssrc = aSsrc;
  const webrtc::CodecInst* codec = voe::CodecList::find(aPayloadType);
  if (codec) m_encoder = voe::CodecList::makeEncoder(*codec);
  if (m_encoder && m_encoder->sampleRate() != AudioMixerInput::kSampleRate)
    m_resampler = std::make_unique<oskit::AudioResampler>(AudioMixerInput::kSampleRate, m_encoder->sampleRate());
}

std::vector<std::string> AudioMixerOutput::Encode(const std::vector<int32_t>& aFrame) {
  if (!m_encoder) return {};
  // A sum of loud speakers is clipped, not wrapped round.
  m_frame.resize(aFrame.size());
  std::transform(aFrame.begin(), aFrame.end(), m_frame.begin(), [](int32_t aSample) {
    return static_cast<int16_t>(std::clamp<int32_t>(aSample, INT16_MIN, INT16_MAX));
  });
  if (m_resampler)
    m_resampler->process(m_frame.data(), m_frame.size(), m_pending);
  else
    m_pending.insert(m_pending.end(), m_frame.begin(), m_frame.end());
  std::vector<std::string> packets;
  const size_t packetSamples = m_encoder->packetSamples();
  size_t used = 0;
  for (; m_pending.size() - used >= packetSamples; used += packetSamples) {
    // A packet the encoder refuses is left out; the time runs on for the next.
    if (m_encoder->encode(m_pending.data() + used, m_payload)) {
      m_packet.clear();
      m_header.write(m_payload, m_packet);
      packets.emplace_back(m_packet.begin(), m_packet.end());
      ++m_header.sequence;
    }
    m_header.timestamp += static_cast<uint32_t>(packetSamples);
  }
  m_pending.erase(m_pending.begin(), m_pending.begin() + static_cast<std::ptrdiff_t>(used));
  return packets;
}
