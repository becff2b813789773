// The gateway's audio mix: the mixes of all and of each speaker made from the speakers' RTP
// packets, in every codec of the voice engine, and what it does with packets that are not audio.

#include "servers/conference/AudioMixer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "VoiceEngine/CodecList.h"
#include "VoiceEngine/RtpHeader.h"
#include "testing/PythonBytes.h"

namespace {

constexpr uint8_t kMuLaw = 0, kALaw = 8, kOpus = 103, kL16 = 108, kSpeex = 110;

// One RTP packet of 20 ms of L16, which the mixer takes without loss, at a constant level; extras
// in the header when asked.
std::string Packet(int16_t aLevel, uint8_t aPayloadType = kL16, const std::string& aExtras = {},
                   uint8_t aFirst = 0x80) {
  std::string packet = {char(aFirst), char(aPayloadType), 0, 1, 0, 0, 0, 0, 0, 0, 0, 9};
  packet += aExtras;
  for (size_t i = 0; i < AudioMixer::kFrameSamples; ++i) packet += {char(aLevel >> 8), char(aLevel & 0xFF)};
  return packet;
}

// The level of a mixed L16 packet's first sample, and the packet's shape: 10 ms each.
int16_t LevelOf(const std::string& aPacket) {
  EXPECT_EQ(12 + AudioMixer::kFrameSamples, aPacket.size());
  EXPECT_EQ(0x80, uint8_t(aPacket[0]));
  EXPECT_EQ(kL16, aPacket[1]);
  return static_cast<int16_t>(uint8_t(aPacket[12]) << 8 | uint8_t(aPacket[13]));
}

// Mixed levels by listener: "all" or the speaker's id.
std::map<std::string, int16_t> Levels(const std::vector<AudioMixer::MixedPacket>& aMixed) {
  std::map<std::string, int16_t> levels;
  for (const auto& packet : aMixed)
    levels[packet.speaker ? std::to_string(*packet.speaker) : "all"] = LevelOf(packet.rtp);
  return levels;
}

TEST(AudioMixerTest, EverySpeakerHearsTheOthersAndAListenerHearsAll) {
  AudioMixer mixer(kL16);
  mixer.AddSpeaker(101);
  mixer.AddSpeaker(102);
  // A frame waits until the other speaker's comes.
  EXPECT_TRUE(mixer.OnPacket(101, Packet(1000)).empty());
  const auto mixed = mixer.OnPacket(102, Packet(2000));
  // Two packets of 10 ms for each of the three mixes.
  ASSERT_EQ(6u, mixed.size());
  EXPECT_EQ((std::map<std::string, int16_t>{{"all", 3000}, {"101", 2000}, {"102", 1000}}), Levels(mixed));
  // The header of an RTP packet of the mix of all, as the layout writes it: version 2, the codec,
  // the first sequence number and time, the mix's source.
  EXPECT_EQ(PythonBytes("struct.pack('>BBHII', 0x80, 108, 0, 0, 0x474D0000)"), mixed[0].rtp.substr(0, 12));
  EXPECT_EQ(PythonBytes("struct.pack('>BBHII', 0x80, 108, 1, 160, 0x474D0000)"), mixed[1].rtp.substr(0, 12));
  // Each mix runs on in sequence and time.
  mixer.OnPacket(101, Packet(1000));
  const auto next = mixer.OnPacket(102, Packet(2000));
  ASSERT_EQ(6u, next.size());
  EXPECT_EQ(PythonBytes("struct.pack('>BBHII', 0x80, 108, 2, 320, 0x474D0000)"), next[0].rtp.substr(0, 12));
}

TEST(AudioMixerTest, ALoudSumIsClippedNotWrapped) {
  AudioMixer mixer(kL16);
  mixer.AddSpeaker(101);
  mixer.AddSpeaker(102);
  mixer.OnPacket(101, Packet(30000));
  EXPECT_EQ(32767, Levels(mixer.OnPacket(102, Packet(30000))).at("all"));
}

TEST(AudioMixerTest, ASilentSpeakerHoldsTheMixOnlySoLong) {
  AudioMixer mixer(kL16);
  mixer.AddSpeaker(101);
  mixer.AddSpeaker(102);
  for (size_t i = 1; i < AudioMixer::kMaxWaitingFrames; ++i) EXPECT_TRUE(mixer.OnPacket(101, Packet(1000)).empty());
  // Far enough ahead: the other is taken as silent, one frame at a time.
  const auto mixed = mixer.OnPacket(101, Packet(1000));
  ASSERT_EQ(6u, mixed.size());
  EXPECT_EQ(1000, Levels(mixed).at("all"));
  EXPECT_EQ(0, Levels(mixed).at("101"));
  // A speaker who stops is mixed no longer; a packet of his is dropped.
  mixer.RemoveSpeaker(102);
  EXPECT_TRUE(mixer.OnPacket(102, Packet(2000)).empty());
  EXPECT_EQ(std::vector<uint16_t>{101}, mixer.Speakers());
}

// Packets are hostile input: the header's counts and lengths are checked before the payload is
// taken, and a packet that cannot be decoded is dropped while its speaker stays.
TEST(AudioMixerTest, OnlyWholeRtpOfTheEnginesCodecsIsTaken) {
  const std::string extension = {0, 0, 0, 1, 9, 9, 9, 9};
  const struct {
    const char* name;
    std::string packet;
    bool taken;
  } cases[] = {
      {"plain", Packet(1000), true},
      {"with a contributing source", Packet(1000, kL16, "abcd", 0x81), true},
      {"with an extension", Packet(1000, kL16, extension, 0x90), true},
      {"padded", Packet(1000, kL16, {}, 0xA0) + std::string("\0\0\3", 3), true},
      {"a codec the engine does not speak", Packet(1000, 9), false},
      {"not version 2", Packet(1000, kL16, {}, 0x40), false},
      {"short", Packet(1000).substr(0, 11), false},
      {"no payload", Packet(1000).substr(0, 12), false},
      {"longer than the codec allows", Packet(1000) + std::string(4000, '\0'), false},
      {"a payload the codec refuses", Packet(1000) + "x", false},
      {"sources past the end", Packet(1000).substr(0, 12).replace(0, 1, 1, char(0x8F)), false},
      {"extension past the end", Packet(1000).substr(0, 12).replace(0, 1, 1, char(0x90)) + std::string{0, 0, 0x7F, 0},
       false},
      {"padding past the end", std::string{char(0xA0), char(kL16), 0, 1, 0, 0, 0, 0, 0, 0, 0, 9, char(200)}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    AudioMixer mixer(kL16);
    mixer.AddSpeaker(101);
    const auto mixed = mixer.OnPacket(101, c.packet);
    EXPECT_EQ(c.taken, !mixed.empty());
    if (c.taken) {
      EXPECT_EQ(1000, Levels(mixed).at("all"));
    }
    // The speaker is still heard after whatever came before.
    EXPECT_EQ(1000, Levels(mixer.OnPacket(101, Packet(1000))).at("all"));
  }
}

// A speaker sending a tone in a codec, packet by packet, as the engine's sending stream would.
class ToneSpeaker {
 public:
  ToneSpeaker(uint8_t aPayloadType, double aFrequency)
      : m_encoder(voe::CodecList::makeEncoder(*voe::CodecList::find(aPayloadType))), m_frequency(aFrequency) {
    m_header.payloadType = aPayloadType;
  }

  std::string NextPacket() {
    std::vector<int16_t> samples(m_encoder->packetSamples());
    for (int16_t& sample : samples)
      sample = int16_t(8000 * std::sin(2 * M_PI * m_frequency * m_at++ / m_encoder->sampleRate()));
    std::vector<uint8_t> payload, packet;
    EXPECT_TRUE(m_encoder->encode(samples.data(), payload));
    m_header.write(payload, packet);
    ++m_header.sequence;
    m_header.timestamp += uint32_t(samples.size());
    return {packet.begin(), packet.end()};
  }
  // Milliseconds of sound in a packet.
  int PacketMs() const { return int(m_encoder->packetSamples() * 1000 / m_encoder->sampleRate()); }

 private:
  std::unique_ptr<voe::AudioEncoder> m_encoder;
  double m_frequency;
  long m_at = 0;
  voe::RtpHeader m_header;
};

// What a listener hears of one mix: the decoded samples at the codec's rate.
struct MixListener {
  std::unique_ptr<voe::AudioDecoder> decoder;
  std::vector<int16_t> samples;
};

// How much of the sound is the tone: the normalised correlation with it at its best phase.
double ToneShare(const std::vector<int16_t>& aSound, int aRate, double aFrequency) {
  double best = 0, energy = 0;
  for (const int16_t sample : aSound) energy += double(sample) * sample;
  const int period = int(std::lround(aRate / aFrequency));
  for (int lag = 0; lag < period; ++lag) {
    double product = 0, tone = 0;
    for (size_t i = 0; i < aSound.size(); ++i) {
      const double reference = std::sin(2 * M_PI * aFrequency * double(i + size_t(lag)) / aRate);
      product += aSound[i] * reference;
      tone += reference * reference;
    }
    best = std::max(best, product / std::sqrt(energy * tone + 1e-9));
  }
  return best;
}

// Two speakers with a tone each, in a codec each and mixed in a third: the mix of all carries
// both tones, each personal mix the other's tone and not the speaker's own.
TEST(AudioMixerTest, MixesToneInEveryCodecAndLeavesOwnVoiceOut) {
  constexpr double kAnnTone = 400, kBenTone = 1000;
  const struct {
    const char* name;
    uint8_t mix, ann, ben;
  } cases[] = {
      {"µ-law", kMuLaw, kMuLaw, kMuLaw},
      {"A-law", kALaw, kALaw, kALaw},
      {"L16", kL16, kL16, kL16},
      {"Speex", kSpeex, kSpeex, kSpeex},
      {"Opus", kOpus, kOpus, kOpus},
      {"codecs apart", kMuLaw, kOpus, kSpeex},
      {"Opus from G.711 and L16", kOpus, kALaw, kL16},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    AudioMixer mixer(c.mix);
    mixer.AddSpeaker(101);
    mixer.AddSpeaker(102);
    ToneSpeaker ann(c.ann, kAnnTone), ben(c.ben, kBenTone);
    std::map<std::string, MixListener> listeners;
    const auto hear = [&](const std::vector<AudioMixer::MixedPacket>& aMixed) {
      for (const auto& packet : aMixed) {
        MixListener& listener = listeners[packet.speaker ? std::to_string(*packet.speaker) : "all"];
        if (!listener.decoder) listener.decoder = voe::CodecList::makeDecoder(c.mix);
        const auto header =
            voe::RtpHeader::parse(reinterpret_cast<const uint8_t*>(packet.rtp.data()), packet.rtp.size());
        ASSERT_TRUE(header);
        EXPECT_EQ(c.mix, header->payloadType);
        EXPECT_TRUE(
            listener.decoder->decode(reinterpret_cast<const uint8_t*>(packet.rtp.data()) + header->payloadOffset,
                                     header->payloadLength, listener.samples));
      }
    };
    // A second of speech, each speaker sending as his packets fill.
    for (int ms = 0, annAt = 0, benAt = 0; ms < 1000; ms += 10) {
      for (; annAt <= ms; annAt += ann.PacketMs()) hear(mixer.OnPacket(101, ann.NextPacket()));
      for (; benAt <= ms; benAt += ben.PacketMs()) hear(mixer.OnPacket(102, ben.NextPacket()));
    }
    ASSERT_EQ(3u, listeners.size());
    const int rate = listeners["all"].decoder->sampleRate();
    std::map<std::string, std::pair<double, double>> shares;
    for (auto& [who, listener] : listeners) {
      // Past the codecs' and resamplers' first moments.
      ASSERT_GT(listener.samples.size(), size_t(rate / 2)) << who;
      const std::vector<int16_t> settled(listener.samples.end() - rate / 2, listener.samples.end());
      shares[who] = {ToneShare(settled, rate, kAnnTone), ToneShare(settled, rate, kBenTone)};
    }
    // Both tones alike in the mix of all: each about 1/√2 of it.
    EXPECT_GT(shares["all"].first, 0.55);
    EXPECT_GT(shares["all"].second, 0.55);
    EXPECT_LT(shares["101"].first, 0.15);
    EXPECT_GT(shares["101"].second, 0.85);
    EXPECT_GT(shares["102"].first, 0.85);
    EXPECT_LT(shares["102"].second, 0.15);
  }
}

}  // namespace
