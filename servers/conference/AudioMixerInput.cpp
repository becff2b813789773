#include "servers/conference/AudioMixerInput.h"

#include <algorithm>

#include "VoiceEngine/CodecList.h"
#include "VoiceEngine/RtpHeader.h"

AudioMixerInput::AudioMixerInput(size_t aMaxQueuedSamples) : m_maxQueuedSamples(aMaxQueuedSamples) {}

bool AudioMixerInput::Take(const std::string& aPacket) {
  const auto* bytes = reinterpret_cast<const uint8_t*>(aPacket.data());
  const auto header = voe::RtpHeader::parse(bytes, aPacket.size());
  if (!header || header->payloadLength > voe::CodecList::maxPayloadBytes(header->payloadType)) return false;
  Decoding* decoding = DecodingFor(header->payloadType);
  m_decoded.clear();
  if (!decoding || !decoding->decoder->decode(bytes + header->payloadOffset, header->payloadLength, m_decoded))
    return false;
  const std::vector<int16_t>* samples = &m_decoded;
  if (decoding->resampler) {
    m_resampled.clear();
    decoding->resampler->process(m_decoded.data(), m_decoded.size(), m_resampled);
    samples = &m_resampled;
  }
  m_samples.insert(m_samples.end(), samples->begin(), samples->end());
  if (m_samples.size() > m_maxQueuedSamples)
    m_samples.erase(m_samples.begin(),
                    m_samples.begin() + static_cast<std::ptrdiff_t>(m_samples.size() - m_maxQueuedSamples));
  return true;
}

void AudioMixerInput::Pop(std::vector<int32_t>& aFrame) {
  const size_t taken = std::min(aFrame.size(), m_samples.size());
  std::copy_n(m_samples.begin(), taken, aFrame.begin());
  std::fill(aFrame.begin() + static_cast<std::ptrdiff_t>(taken), aFrame.end(), 0);
  m_samples.erase(m_samples.begin(), m_samples.begin() + static_cast<std::ptrdiff_t>(taken));
}

AudioMixerInput::Decoding* AudioMixerInput::DecodingFor(uint8_t aPayloadType) {
  const auto found = m_decodings.find(aPayloadType);
  if (found != m_decodings.end()) return &found->second;
  Decoding decoding;
  decoding.decoder = voe::CodecList::makeDecoder(aPayloadType);
  if (!decoding.decoder) return nullptr;
  if (decoding.decoder->sampleRate() != kSampleRate)
    decoding.resampler = std::make_unique<oskit::AudioResampler>(decoding.decoder->sampleRate(), kSampleRate);
  return &m_decodings.emplace(aPayloadType, std::move(decoding)).first->second;
}
