// The gateway's audio mix: G.711 against sox, and the mixes of all and of each speaker made from
// the speakers' RTP packets.

#include "servers/conference/AudioMixer.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "servers/conference/G711.h"
#include "testing/PythonBytes.h"

namespace {

// What sox makes of the bytes, converted from one raw form to another without dither.
std::string Sox(const std::string& aFrom, const std::string& aTo, const std::string& aInput) {
  return PythonBytes("__import__('subprocess').run(['sox', '-D', '-t', 'raw', " + aFrom +
                     ", '-r', '8000', '-c', '1', '-', '-t', 'raw', " + aTo + ", '-'], input=" + aInput +
                     ", capture_output=True).stdout");
}

const std::string kLinear = "'-e', 'signed', '-b', '16'";
const std::string kEverySample = "struct.pack('<65536h', *range(-32768, 32768))";

int16_t SampleAt(const std::string& aLinear, size_t aIndex) {
  return static_cast<int16_t>(uint8_t(aLinear[2 * aIndex]) | uint8_t(aLinear[2 * aIndex + 1]) << 8);
}

TEST(G711Test, DecodesLikeSox) {
  for (const auto& [law, decode] : {std::pair{std::string("'-e', 'mu-law'"), &G711::DecodeMuLaw},
                                    std::pair{std::string("'-e', 'a-law'"), &G711::DecodeALaw}}) {
    SCOPED_TRACE(law);
    const std::string linear = Sox(law, kLinear, "bytes(range(256))");
    ASSERT_EQ(512u, linear.size());
    for (int byte = 0; byte < 256; ++byte) EXPECT_EQ(SampleAt(linear, byte), decode(uint8_t(byte))) << byte;
  }
}

TEST(G711Test, EncodesLikeSox) {
  for (const auto& [law, encode] : {std::pair{std::string("'-e', 'mu-law'"), &G711::EncodeMuLaw},
                                    std::pair{std::string("'-e', 'a-law'"), &G711::EncodeALaw}}) {
    SCOPED_TRACE(law);
    const std::string coded = Sox(kLinear, law, kEverySample);
    ASSERT_EQ(65536u, coded.size());
    int differing = 0;
    for (int sample = -32768; sample < 32768; ++sample)
      differing += uint8_t(coded[size_t(sample + 32768)]) != encode(int16_t(sample));
    EXPECT_EQ(0, differing);
  }
}

// One RTP packet of 20 ms of µ-law at a constant level; extras in the header when asked.
std::string Packet(int16_t aLevel, uint8_t aPayloadType = 0, const std::string& aExtras = {}, uint8_t aFirst = 0x80) {
  std::string packet = {char(aFirst), char(aPayloadType), 0, 1, 0, 0, 0, 0, 0, 0, 0, 9};
  packet += aExtras;
  packet += std::string(AudioMixer::kFrameSamples, char(G711::EncodeMuLaw(aLevel)));
  return packet;
}

// The level of a mixed packet's first sample, and the packet's shape.
int16_t LevelOf(const std::string& aPacket) {
  EXPECT_EQ(12 + AudioMixer::kFrameSamples, aPacket.size());
  EXPECT_EQ(0x80, uint8_t(aPacket[0]));
  EXPECT_EQ(0, aPacket[1]);
  return G711::DecodeMuLaw(uint8_t(aPacket[12]));
}

// Mixed levels by listener: "all" or the speaker's id.
std::map<std::string, int16_t> Levels(const std::vector<AudioMixer::MixedPacket>& aMixed) {
  std::map<std::string, int16_t> levels;
  for (const auto& packet : aMixed) levels[packet.speaker ? std::to_string(*packet.speaker) : "all"] = LevelOf(packet.rtp);
  return levels;
}

TEST(AudioMixerTest, EverySpeakerHearsTheOthersAndAListenerHearsAll) {
  AudioMixer mixer(0);
  mixer.AddSpeaker(101);
  mixer.AddSpeaker(102);
  // A frame waits until the other speaker's comes.
  EXPECT_TRUE(mixer.OnPacket(101, Packet(1000)).empty());
  const auto mixed = mixer.OnPacket(102, Packet(2000));
  ASSERT_EQ(3u, mixed.size());
  const auto levels = Levels(mixed);
  // Within the coarseness of µ-law at these levels.
  EXPECT_NEAR(3000, levels.at("all"), 64);
  EXPECT_NEAR(2000, levels.at("101"), 32);
  EXPECT_NEAR(1000, levels.at("102"), 16);
  // Each mix runs on in sequence and time.
  mixer.OnPacket(101, Packet(1000));
  const auto next = mixer.OnPacket(102, Packet(2000));
  ASSERT_EQ(3u, next.size());
  EXPECT_EQ(1, next[0].rtp[3] - mixed[0].rtp[3]);
  EXPECT_EQ(uint8_t(AudioMixer::kFrameSamples), uint8_t(next[0].rtp[7] - mixed[0].rtp[7]));
}

TEST(AudioMixerTest, ASilentSpeakerHoldsTheMixOnlySoLong) {
  AudioMixer mixer(0);
  mixer.AddSpeaker(101);
  mixer.AddSpeaker(102);
  for (size_t i = 1; i < AudioMixer::kMaxWaitingFrames; ++i) EXPECT_TRUE(mixer.OnPacket(101, Packet(1000)).empty());
  // Five frames ahead: the other is taken as silent, one frame at a time.
  const auto mixed = mixer.OnPacket(101, Packet(1000));
  ASSERT_EQ(3u, mixed.size());
  EXPECT_NEAR(1000, Levels(mixed).at("all"), 16);
  EXPECT_EQ(0, Levels(mixed).at("101"));
  // A speaker who stops is mixed no longer; a packet of his is dropped.
  mixer.RemoveSpeaker(102);
  EXPECT_TRUE(mixer.OnPacket(102, Packet(2000)).empty());
  EXPECT_EQ(std::vector<uint16_t>{101}, mixer.Speakers());
}

// Packets are hostile input: the header's counts and lengths are checked before the payload is
// taken.
TEST(AudioMixerTest, OnlyWholeRtpOfTheMixedCodecIsTaken) {
  const std::string extension = {0, 0, 0, 1, 9, 9, 9, 9};
  const struct {
    const char* name;
    std::string packet;
    bool taken;
  } cases[] = {
      {"plain", Packet(1000), true},
      {"with a contributing source", Packet(1000, 0, "abcd", 0x81), true},
      {"with an extension", Packet(1000, 0, extension, 0x90), true},
      {"padded", Packet(1000, 0, {}, 0xA0) + std::string("\0\0\3", 3), true},
      {"other codec", Packet(1000, 8), false},
      {"not version 2", Packet(1000, 0, {}, 0x40), false},
      {"short", Packet(1000).substr(0, 11), false},
      {"sources past the end", Packet(1000).substr(0, 12).replace(0, 1, 1, char(0x8F)), false},
      {"extension past the end", Packet(1000).substr(0, 12).replace(0, 1, 1, char(0x90)) + std::string{0, 0, 0x7F, 0}, false},
      {"padding past the end", std::string{char(0xA0), 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 9, char(200)}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    AudioMixer mixer(0);
    mixer.AddSpeaker(101);
    const auto mixed = mixer.OnPacket(101, c.packet);
    EXPECT_EQ(c.taken, !mixed.empty());
    if (c.taken) {
      EXPECT_NEAR(1000, Levels(mixed).at("all"), 16);
    }
  }
}

}  // namespace
