#pragma once
// The gateway's mix of the speakers' audio in one G.711 codec: every speaker's RTP packets are
// decoded into a queue of his own; once each speaker has a frame waiting (or one of them is far
// ahead of the others, who are taken as silent), one frame of each is mixed into the mix of all
// and into every speaker's personal mix, which leaves his own voice out. Mixing follows the
// packets as they come, so it needs no clock of its own.

#include <cstdint>
#include <deque>
#include <map>
#include <optional>
#include <string>
#include <vector>

class AudioMixer {
 public:
  // 20 ms at 8 kHz.
  static constexpr size_t kFrameSamples = 160;
  // A speaker this far ahead of another is mixed with silence for the other. Clients send their
  // audio in bursts of 100 ms, so a speaker is easily that far ahead.
  static constexpr size_t kMaxWaitingFrames = 10;
  // What a speaker may have waiting at most; older samples make room.
  static constexpr size_t kMaxQueuedFrames = 20;
  // The mixes' synchronisation sources: the mix of all, and a personal mix's plus the speaker.
  static constexpr uint32_t kAllMixSsrc = 0x474D0000, kPersonalMixSsrc = 0x474D1000;

  // One packet of a mix: for every listener (the mix of all) or for one speaker.
  struct MixedPacket {
    std::optional<uint16_t> speaker;
    std::string rtp;
  };

  // Payload type 0 (µ-law) or 8 (A-law).
  explicit AudioMixer(uint8_t aPayloadType);

  uint8_t PayloadType() const { return m_payloadType; }
  bool Mixes(uint8_t aPayloadType) const { return aPayloadType == m_payloadType; }
  void AddSpeaker(uint16_t aUid);
  void RemoveSpeaker(uint16_t aUid);
  std::vector<uint16_t> Speakers() const;

  // Takes one of the speaker's packets; the mixed packets it completed, in order. A packet that is
  // not RTP of the mixer's payload type, or of somebody not speaking, is dropped.
  std::vector<MixedPacket> OnPacket(uint16_t aUid, const std::string& aPacket);

 private:
  struct Output {
    uint16_t sequence = 0;
    uint32_t timestamp = 0;
  };

  bool ReadyToMix() const;
  std::vector<MixedPacket> MixFrame();
  std::string Packet(Output& aOutput, uint32_t aSsrc, const std::vector<int32_t>& aSum);
  int16_t Decode(uint8_t aByte) const;
  uint8_t Encode(int32_t aSample) const;

  uint8_t m_payloadType;
  std::map<uint16_t, std::deque<int16_t>> m_queues;
  Output m_allOutput;
  std::map<uint16_t, Output> m_personalOutputs;
};
