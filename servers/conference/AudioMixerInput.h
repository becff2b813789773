#pragma once
// One speaker's audio as the gateway's mixer takes it: RTP packets in any codec the voice engine
// speaks, checked, decoded and brought to the mixing rate, queued until the mixer takes them. The
// queue is bounded: older samples make room. A packet that is not RTP, names a codec the engine
// does not speak, is longer than its codec allows or does not decode is dropped; the speaker stays.

#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "VoiceEngine/StreamDecoders.h"

class AudioMixerInput {
 public:
  static constexpr int kSampleRate = 16000;

  explicit AudioMixerInput(size_t aMaxQueuedSamples);

  // False when the packet was dropped.
  bool Take(const std::string& aPacket);
  size_t Queued() const { return m_samples.size(); }
  // Moves the next samples into the frame, silence where there are none.
  void Pop(std::vector<int32_t>& aFrame);

 private:
  size_t m_maxQueuedSamples;
  voe::StreamDecoders m_decoders;
  std::deque<int16_t> m_samples;
  std::vector<int16_t> m_decoded;
};
