#pragma once
// The gateway's mix of the speakers' audio in one of the voice engine's codecs: every speaker's
// RTP packets, in whichever codec of the engine they come, are decoded into a queue of his own at
// 16 kHz; once each speaker has a frame waiting (or one of them is far ahead of the others, who
// are taken as silent), one frame of each is mixed into the mix of all and into every speaker's
// personal mix, which leaves his own voice out, and each mix is encoded in the mixer's codec.
// Mixing follows the packets as they come, so it needs no clock of its own.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "servers/conference/AudioMixerInput.h"
#include "servers/conference/AudioMixerOutput.h"

class AudioMixer {
 public:
  // 20 ms at the mixing rate.
  static constexpr size_t kFrameSamples = AudioMixerInput::kSampleRate / 50;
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

  // Whether the engine speaks the codec of the payload type, so that a mix can be in it.
  static bool CanMixIn(uint8_t aPayloadType);

  // Mixes in the codec of the payload type, which CanMixIn accepts.
  explicit AudioMixer(uint8_t aPayloadType);

  uint8_t PayloadType() const { return m_payloadType; }
  void AddSpeaker(uint16_t aUid);
  void RemoveSpeaker(uint16_t aUid);
  std::vector<uint16_t> Speakers() const;

  // Takes one of the speaker's packets; the mixed packets it completed, in order. A packet that
  // does not decode, or of somebody not speaking, is dropped.
  std::vector<MixedPacket> OnPacket(uint16_t aUid, const std::string& aPacket);

 private:
  struct Speaker {
    Speaker(uint8_t aPayloadType, uint16_t aUid);
    AudioMixerInput input;
    AudioMixerOutput personalMix;
  };

  bool ReadyToMix() const;
  std::vector<MixedPacket> MixFrame();

  uint8_t m_payloadType;
  std::map<uint16_t, Speaker> m_speakers;
  AudioMixerOutput m_allMix;
};
