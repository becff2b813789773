#include "servers/conference/AudioMixer.h"

#include <algorithm>
#include <climits>

#include "servers/conference/G711.h"

namespace {

constexpr size_t kRtpHeader = 12;
constexpr uint8_t kRtpVersion = 2;

// The payload of an RTP packet of the payload type: after the fixed header, the contributing
// sources and the extension, before the padding. Nullopt for anything that does not hold one.
std::optional<std::string> RtpPayload(const std::string& aPacket, uint8_t aPayloadType) {
  if (aPacket.size() < kRtpHeader) return std::nullopt;
  const auto byte = [&](size_t aAt) { return static_cast<uint8_t>(aPacket[aAt]); };
  if ((byte(0) >> 6) != kRtpVersion || (byte(1) & 0x7F) != aPayloadType) return std::nullopt;
  size_t start = kRtpHeader + 4 * size_t(byte(0) & 0x0F);
  if (byte(0) & 0x10) {
    if (aPacket.size() < start + 4) return std::nullopt;
    start += 4 + 4 * (size_t(byte(start + 2)) << 8 | byte(start + 3));
  }
  size_t end = aPacket.size();
  if (byte(0) & 0x20) {
    const size_t padding = byte(end - 1);
    if (padding == 0 || padding > end) return std::nullopt;
    end -= padding;
  }
  if (start > end) return std::nullopt;
  return aPacket.substr(start, end - start);
}

}  // namespace

AudioMixer::AudioMixer(uint8_t aPayloadType) : m_payloadType(aPayloadType) {}

void AudioMixer::AddSpeaker(uint16_t aUid) {
  m_queues[aUid];
  m_personalOutputs[aUid];
}

void AudioMixer::RemoveSpeaker(uint16_t aUid) {
  m_queues.erase(aUid);
  m_personalOutputs.erase(aUid);
}

std::vector<uint16_t> AudioMixer::Speakers() const {
  std::vector<uint16_t> speakers;
  for (const auto& [uid, queue] : m_queues) speakers.push_back(uid);
  return speakers;
}

int16_t AudioMixer::Decode(uint8_t aByte) const {
  return m_payloadType == 0 ? G711::DecodeMuLaw(aByte) : G711::DecodeALaw(aByte);
}

uint8_t AudioMixer::Encode(int32_t aSample) const {
  const auto sample = static_cast<int16_t>(std::clamp<int32_t>(aSample, INT16_MIN, INT16_MAX));
  return m_payloadType == 0 ? G711::EncodeMuLaw(sample) : G711::EncodeALaw(sample);
}

std::vector<AudioMixer::MixedPacket> AudioMixer::OnPacket(uint16_t aUid, const std::string& aPacket) {
  const auto queue = m_queues.find(aUid);
  const auto payload = RtpPayload(aPacket, m_payloadType);
  if (queue == m_queues.end() || !payload) return {};
  for (const char byte : *payload) queue->second.push_back(Decode(static_cast<uint8_t>(byte)));
  while (queue->second.size() > kMaxQueuedFrames * kFrameSamples) queue->second.pop_front();
  std::vector<MixedPacket> mixed;
  while (ReadyToMix()) {
    std::vector<MixedPacket> frame = MixFrame();
    mixed.insert(mixed.end(), frame.begin(), frame.end());
  }
  return mixed;
}

bool AudioMixer::ReadyToMix() const {
  if (m_queues.empty()) return false;
  bool everyoneHasAFrame = true, someoneIsFarAhead = false;
  for (const auto& [uid, queue] : m_queues) {
    everyoneHasAFrame &= queue.size() >= kFrameSamples;
    someoneIsFarAhead |= queue.size() >= kMaxWaitingFrames * kFrameSamples;
  }
  return everyoneHasAFrame || someoneIsFarAhead;
}

std::vector<AudioMixer::MixedPacket> AudioMixer::MixFrame() {
  // Each speaker's next frame, silence where he has none.
  std::map<uint16_t, std::vector<int32_t>> frames;
  std::vector<int32_t> all(kFrameSamples, 0);
  for (auto& [uid, queue] : m_queues) {
    std::vector<int32_t>& frame = frames[uid];
    frame.assign(kFrameSamples, 0);
    const size_t taken = std::min(kFrameSamples, queue.size());
    for (size_t i = 0; i < taken; ++i) frame[i] = queue[i];
    queue.erase(queue.begin(), queue.begin() + static_cast<std::ptrdiff_t>(taken));
    for (size_t i = 0; i < kFrameSamples; ++i) all[i] += frame[i];
  }
  std::vector<MixedPacket> mixed;
  mixed.push_back({std::nullopt, Packet(m_allOutput, kAllMixSsrc, all)});
  for (auto& [uid, frame] : frames) {
    std::vector<int32_t> others = all;
    for (size_t i = 0; i < kFrameSamples; ++i) others[i] -= frame[i];
    mixed.push_back({uid, Packet(m_personalOutputs[uid], kPersonalMixSsrc + uid, others)});
  }
  return mixed;
}

std::string AudioMixer::Packet(Output& aOutput, uint32_t aSsrc, const std::vector<int32_t>& aSum) {
  std::string packet(kRtpHeader, '\0');
  packet[0] = static_cast<char>(kRtpVersion << 6);
  packet[1] = static_cast<char>(m_payloadType);
  const auto put = [&](size_t aAt, uint32_t aValue, size_t aWidth) {
    for (size_t i = 0; i < aWidth; ++i) packet[aAt + i] = static_cast<char>(aValue >> (8 * (aWidth - 1 - i)));
  };
  put(2, aOutput.sequence++, 2);
  put(4, aOutput.timestamp, 4);
  put(8, aSsrc, 4);
  aOutput.timestamp += kFrameSamples;
  for (const int32_t sample : aSum) packet.push_back(static_cast<char>(Encode(sample)));
  return packet;
}
