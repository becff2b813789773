/*
 * Take checks and decodes a packet and appends its samples to the queue; Pop removes them from the
 * front, a frame at a time. A packet that fails a check leaves the queue untouched.
 */
#include "servers/conference/AudioMixerInput.h"

#include <algorithm>

#include "VoiceEngine/CodecList.h"
#include "VoiceEngine/RtpHeader.h"

AudioMixerInput::AudioMixerInput(size_t aMaxQueuedSamples)
    : m_maxQueuedSamples(aMaxQueuedSamples), m_decoders(kSampleRate) {}

bool AudioMixerInput::Take(const std::string& aPacket) {
  const auto* bytes = reinterpret_cast<const uint8_t*>(aPacket.data());
  const auto header = voe::RtpHeader::parse(bytes, aPacket.size());
  if (!header || header->payloadLength > voe::CodecList::maxPayloadBytes(header->payloadType)) return false;
  // The buffer is reused between packets, so the last packet's samples must go first.
  m_decoded.clear();
  if (!m_decoders.decode(header->payloadType, bytes + header->payloadOffset, header->payloadLength, m_decoded))
    return false;
  m_samples.insert(m_samples.end(), m_decoded.begin(), m_decoded.end());
  // With a bound of 6400, 6300 samples queued and 320 new ones make 6620, so the oldest 220 go.
  if (m_samples.size() > m_maxQueuedSamples)
    m_samples.erase(m_samples.begin(),
                    m_samples.begin() + static_cast<std::ptrdiff_t>(m_samples.size() - m_maxQueuedSamples));
  return true;
}

void AudioMixerInput::Pop(std::vector<int32_t>& aFrame) {
  // The caller's frame size sets how much is wanted: with 100 samples queued, a frame of 320 gets
  // those and 220 zeros.
  const size_t taken = std::min(aFrame.size(), m_samples.size());
  std::copy_n(m_samples.begin(), taken, aFrame.begin());
  std::fill(aFrame.begin() + static_cast<std::ptrdiff_t>(taken), aFrame.end(), 0);
  m_samples.erase(m_samples.begin(), m_samples.begin() + static_cast<std::ptrdiff_t>(taken));
}
