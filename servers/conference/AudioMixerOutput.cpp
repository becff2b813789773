#include "servers/conference/AudioMixerOutput.h"

#include <algorithm>
#include <climits>

#include "VoiceEngine/CodecList.h"
#include "oskit/media/AudioDevice.h"
#include "servers/conference/AudioMixerInput.h"

// The engine's sending stream takes the device's frames; the mix hands it frames at its own rate.
static_assert(AudioMixerInput::kSampleRate == oskit::AudioDevice::sampleRate);

AudioMixerOutput::AudioMixerOutput(uint8_t aPayloadType, uint32_t aSsrc) {
  if (const webrtc::CodecInst* codec = voe::CodecList::find(aPayloadType))
    m_stream = voe::SendStream::create(*codec, aSsrc);
}

std::vector<std::string> AudioMixerOutput::Encode(const std::vector<int32_t>& aFrame) {
  if (!m_stream) return {};
  // A sum of loud speakers is clipped, not wrapped round.
  m_frame.resize(aFrame.size());
  std::transform(aFrame.begin(), aFrame.end(), m_frame.begin(), [](int32_t aSample) {
    return static_cast<int16_t>(std::clamp<int32_t>(aSample, INT16_MIN, INT16_MAX));
  });
  m_packets.clear();
  m_stream->addFrame(m_frame.data(), m_frame.size(), m_packets);
  std::vector<std::string> packets;
  for (const std::vector<uint8_t>& packet : m_packets) packets.emplace_back(packet.begin(), packet.end());
  return packets;
}
