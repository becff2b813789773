/*
 * Turns the speakers' packets into mixed packets, driven by OnPacket alone. A packet goes into its
 * speaker's queue, then MixFrame runs for as long as ReadyToMix finds enough audio. The output
 * streams live as long as their speaker or the mixer, since they carry state from frame to frame.
 */
#include "servers/conference/AudioMixer.h"

#include "VoiceEngine/CodecList.h"

bool AudioMixer::CanMixIn(uint8_t aPayloadType) { return voe::CodecList::find(aPayloadType) != nullptr; }

// The queue holds 20 * 320 = 6400 samples, and uid 5 sends its personal mix as source 0x474D1005.
AudioMixer::Speaker::Speaker(uint8_t aPayloadType, uint16_t aUid)
    : input(kMaxQueuedFrames * kFrameSamples), personalMix(aPayloadType, kPersonalMixSsrc + aUid) {}

AudioMixer::AudioMixer(uint8_t aPayloadType) : m_payloadType(aPayloadType), m_allMix(aPayloadType, kAllMixSsrc) {}

// A uid already present is left as it is, with its queue and its stream's numbering.
void AudioMixer::AddSpeaker(uint16_t aUid) { m_speakers.try_emplace(aUid, m_payloadType, aUid); }

void AudioMixer::RemoveSpeaker(uint16_t aUid) { m_speakers.erase(aUid); }

std::vector<uint16_t> AudioMixer::Speakers() const {
  std::vector<uint16_t> speakers;
  for (const auto& [uid, speaker] : m_speakers) speakers.push_back(uid);
  return speakers;
}

std::vector<AudioMixer::MixedPacket> AudioMixer::OnPacket(uint16_t aUid, const std::string& aPacket) {
  const auto speaker = m_speakers.find(aUid);
  if (speaker == m_speakers.end() || !speaker->second.input.Take(aPacket)) return {};
  std::vector<MixedPacket> mixed;
  // One packet may complete several frames. A speaker mixed only for being 10 frames ahead has 9
  // left afterwards, which ends the loop.
  while (ReadyToMix()) {
    std::vector<MixedPacket> frame = MixFrame();
    mixed.insert(mixed.end(), frame.begin(), frame.end());
  }
  return mixed;
}

bool AudioMixer::ReadyToMix() const {
  if (m_speakers.empty()) return false;
  bool everyoneHasAFrame = true, someoneIsFarAhead = false;
  for (const auto& [uid, speaker] : m_speakers) {
    everyoneHasAFrame &= speaker.input.Queued() >= kFrameSamples;
    someoneIsFarAhead |= speaker.input.Queued() >= kMaxWaitingFrames * kFrameSamples;
  }
  return everyoneHasAFrame || someoneIsFarAhead;
}

std::vector<AudioMixer::MixedPacket> AudioMixer::MixFrame() {
  // Each speaker's next frame, silence where he has none.
  std::map<uint16_t, std::vector<int32_t>> frames;
  // The sums are 32 bits wide: even 65536 speakers, as many as there are uids, at -32768 each come
  // to exactly the smallest int32_t.
  std::vector<int32_t> all(kFrameSamples, 0);
  for (auto& [uid, speaker] : m_speakers) {
    std::vector<int32_t>& frame = frames[uid];
    frame.resize(kFrameSamples);
    speaker.input.Pop(frame);
    for (size_t i = 0; i < kFrameSamples; ++i) all[i] += frame[i];
  }
  std::vector<MixedPacket> mixed;
  for (std::string& packet : m_allMix.Encode(all)) mixed.push_back({std::nullopt, std::move(packet)});
  for (auto& [uid, frame] : frames) {
    std::vector<int32_t> others = all;
    // The speaker's own samples come off the sum before any clipping, so the rest is exact: of
    // 1000, 200 and -50 the sum is 1150, and the first speaker hears 150.
    for (size_t i = 0; i < kFrameSamples; ++i) others[i] -= frame[i];
    for (std::string& packet : m_speakers.at(uid).personalMix.Encode(others)) mixed.push_back({uid, std::move(packet)});
  }
  return mixed;
}
