#include "ZAVudeRIV/src/conf/engine/media/CTbVoe.h"

#include <gtest/gtest.h>
#include <speex/speex.h>

#include <cmath>
#include <mutex>

#include "ZAVudeRIV/src/conf/engine/media/ITbVoeSink.h"
#include "oskit/device/AudioFileCodec.h"
#include "oskit/foundation/AppFolders.h"
#include "oskit/foundation/VirtualClockScope.h"
#include "oskit/media/FileAudioDevice.h"
#include "oskit/media/NullAudioDevice.h"

namespace voe_wrapper_test {

using Bytes = std::vector<uint8_t>;

// Collects the record channel's packets, which arrive on the capture thread.
class PacketSink : public ITbVoeSink {
 public:
  void OnAudioRecordData(int aChannel, const uint8_t* aData, uint32_t aLength) override {
    // One lock covers both lists, so they stay the same length and in the same order.
    std::lock_guard<std::mutex> lock(m_mutex);
    m_channels.push_back(aChannel);
    m_packets.emplace_back(aData, aData + aLength);
  }
  // Returns a copy taken under the lock; a reference would let the test read while the capture
  // thread appends.
  std::vector<Bytes> packets() {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_packets;
  }
  std::vector<int> channels() {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_channels;
  }

 private:
  std::mutex m_mutex;
  std::vector<Bytes> m_packets;
  std::vector<int> m_channels;
};

// Speex wideband RTP packets of a 440 Hz tone, 20 ms each.
class SpeexToneSender {
 public:
  // One encoder serves the whole stream, so its prediction state carries over from packet to
  // packet as in a real call.
  SpeexToneSender() : m_encoder(speex_encoder_init(speex_lib_get_mode(SPEEX_MODEID_WB))) { speex_bits_init(&m_bits); }
  ~SpeexToneSender() {
    speex_bits_destroy(&m_bits);
    speex_encoder_destroy(m_encoder);
  }
  // With aFullHeader the packet also carries two contributing sources, a one-word extension
  // and three bytes of padding, as a mixer or relay may add them.
  Bytes next(bool aMarker, bool aFullHeader = false) {
    int16_t frame[320];
    for (int i = 0; i < 320; ++i) frame[i] = static_cast<int16_t>(8000 * std::sin(2 * M_PI * 440 * (m_samples + i) / 16000.0));
    speex_bits_reset(&m_bits);
    speex_encode_int(m_encoder, frame, &m_bits);
    char payload[200];
    const int size = speex_bits_write(&m_bits, payload, sizeof payload);
    // The 12-byte fixed RTP header: 0x80 is version 2, and 0xEE is the marker bit 0x80 plus
    // payload type 110. Sequence number and timestamp go in big-endian order, and the last four
    // bytes are the source id.
    Bytes packet{0x80, static_cast<uint8_t>(aMarker ? 0xEE : 110), static_cast<uint8_t>(m_sequence >> 8),
                 static_cast<uint8_t>(m_sequence), static_cast<uint8_t>(m_samples >> 24), static_cast<uint8_t>(m_samples >> 16),
                 static_cast<uint8_t>(m_samples >> 8), static_cast<uint8_t>(m_samples), 0, 0, 0x12, 0x34};
    if (aFullHeader) {
      // 0xB2 is version 2 (0x80) with the padding bit (0x20), the extension bit (0x10) and a
      // source count of 2.
      packet[0] = 0xB2;
      // Two 4-byte sources, 21 and 22, then an extension header announcing one word and that word:
      // 16 bytes, which put the payload at offset 28.
      packet.insert(packet.end(), {0, 0, 0, 21, 0, 0, 0, 22, 0xBE, 0xDE, 0, 1, 1, 2, 3, 4});
    }
    packet.insert(packet.end(), payload, payload + size);
    // The last padding byte counts the padding including itself, here 3; a receiver that ignored
    // it would hand these bytes to the codec.
    if (aFullHeader) packet.insert(packet.end(), {0, 0, 3});
    ++m_sequence;
    // The RTP timestamp counts samples, so it grows by 320 for 20 ms at 16 kHz while the sequence
    // number grows by 1.
    m_samples += 320;
    return packet;
  }

 private:
  void* m_encoder;
  SpeexBits m_bits;
  uint16_t m_sequence = 100;
  uint32_t m_samples = 0;
};

// Share of a signal's energy at one frequency (Goertzel), 1 for a pure tone.
double ToneShare(const std::vector<int16_t>& aSamples, double aFrequency, int aRate) {
  const double coefficient = 2 * std::cos(2 * M_PI * aFrequency / aRate);
  double previous = 0, beforePrevious = 0, energy = 0;
  for (int16_t sample : aSamples) {
    const double current = sample + coefficient * previous - beforePrevious;
    beforePrevious = previous;
    previous = current;
    energy += double(sample) * sample;
  }
  const double power = previous * previous + beforePrevious * beforePrevious - coefficient * previous * beforePrevious;
  // For a sine of amplitude A over N samples the power is (A * N / 2) squared and the energy N * A
  // * A / 2, which makes this ratio 1. Silence has no energy and gives 0 instead of a division by
  // zero.
  return energy > 0 ? 2 * power / (aSamples.size() * energy) : 0;
}

class CTbVoeTest : public ::testing::Test {
 protected:
  // Takes the device out again so that the next test does not inherit it. The engine is a local of
  // the test body and is already gone by now.
  ~CTbVoeTest() override { oskit::AudioDevices::install(nullptr); }

  template <typename Device>
  void advance(Device& aDevice, int aMillis) {
    // Moving the clock only makes audio work due; the wait lets the device do it, so that checks
    // after this call see the result.
    clock.clock().advanceMillis(aMillis);
    aDevice.waitUntilCaughtUp();
  }

  // Returns void because the ASSERT macros inside it leave the function with a plain return.
  void playSpeexTone(bool aFullHeader);

  oskit::VirtualClockScope clock;
  PacketSink sink;
};

TEST_F(CTbVoeTest, RecordChannelSendsItsCodecsPacketsToTheSinkUntilStopped) {
  auto device = std::make_shared<oskit::NullAudioDevice>();
  oskit::AudioDevices::install(device);
  EXPECT_EQ(CreateTbVoe(nullptr), nullptr);
  auto voe = CreateTbVoe(&sink);
  ASSERT_NE(voe, nullptr);

  EXPECT_FALSE(voe->StartRecord(4, 16));
  EXPECT_FALSE(voe->StartRecord(-1, 16));
  EXPECT_FALSE(voe->StartRecord(3, 16));  // payload type 102 is not offered
  // Stopping must be harmless when no start has succeeded.
  voe->StopRecord();

  for (const auto& [index, payloadType] : {std::pair{0, 0}, std::pair{1, 8}, std::pair{2, 103}}) {
    ASSERT_TRUE(voe->StartRecord(index, 16)) << index;
    advance(*device, 200);
    voe->StopRecord();
    const auto packets = sink.packets();
    ASSERT_GE(packets.size(), 5u) << index;
    // The sink still holds the packets of earlier rounds, so the last one tells which codec is
    // running now. The mask removes the marker bit from the payload type.
    EXPECT_EQ(packets.back()[1] & 0x7F, payloadType);
    // The capture thread has stopped: time moving on sends nothing more.
    advance(*device, 200);
    EXPECT_EQ(sink.packets().size(), packets.size());
  }
  for (int channel : sink.channels()) EXPECT_EQ(channel, 0);
}

TEST_F(CTbVoeTest, StartingTheRecordAgainReplacesTheRecordChannel) {
  auto device = std::make_shared<oskit::NullAudioDevice>();
  oskit::AudioDevices::install(device);
  auto voe = CreateTbVoe(&sink);
  ASSERT_NE(voe, nullptr);
  ASSERT_TRUE(voe->StartRecord(0, 16));
  advance(*device, 400);
  const size_t once = sink.packets().size();
  ASSERT_GE(once, 10u);
  ASSERT_TRUE(voe->StartRecord(0, 16));
  // If the first 400 ms gave 20 packets, the second may add 21 at most; a leftover first channel
  // would bring it to about 40.
  advance(*device, 400);
  // One channel sends, not two.
  EXPECT_LE(sink.packets().size() - once, once + 1);
  voe->StopRecord();
}

TEST_F(CTbVoeTest, SpeexPacketsArePlayedAsTheToneTheyCarry) {
  for (const bool fullHeader : {false, true}) {
    SCOPED_TRACE(fullHeader ? "with sources, extension and padding" : "fixed header only");
    playSpeexTone(fullHeader);
  }
}

void CTbVoeTest::playSpeexTone(bool aFullHeader) {
  const std::string output = (oskit::AppFolders::home() / "played.wav").string();
  auto device = std::make_shared<oskit::FileAudioDevice>("", output);
  oskit::AudioDevices::install(device);
  auto voe = CreateTbVoe(&sink);
  ASSERT_NE(voe, nullptr);
  int channel = -1;
  ASSERT_TRUE(voe->CreatePlayChannel(channel));
  ASSERT_TRUE(voe->StartPlay(channel));

  SpeexToneSender sender;
  // Six bytes, fewer than the 12 of the fixed RTP header.
  const Bytes shortPacket{0x80, 110, 0, 1, 0, 0};
  for (int i = 0; i < 100; ++i) {
    // Every third packet has the marker bit; short ones are dropped on the way.
    const Bytes packet = sender.next(i % 3 == 0, aFullHeader);
    voe->ReveiceRTPPacket(channel, packet.data(), static_cast<uint32_t>(packet.size()));
    voe->ReveiceRTPPacket(channel, shortPacket.data(), static_cast<uint32_t>(shortPacket.size()));
    // One packet per 20 ms of virtual time keeps the jitter buffer fed at the real rate; 100
    // rounds make two seconds.
    advance(*device, 20);
  }
  voe->StopPlay(channel);
  voe->DestroyPlayChannel(channel);
  // The engine goes before its device, and both references to the device are dropped before
  // decoding, since the file is only complete once closed.
  voe.reset();
  oskit::AudioDevices::install(nullptr);
  device.reset();  // closes the file

  const auto played = oskit::device::AudioFileCodec::decodeMono(output);
  ASSERT_TRUE(played);
  ASSERT_GE(played->mono.size(), 16000u);
  // The last second but its final 100 ms: the jitter buffer's delay is behind it.
  const std::vector<int16_t> steady(played->mono.end() - 14400, played->mono.end() - 1600);
  // The window holds 14400 - 1600 = 12800 samples, or 800 ms at 16 kHz. Its RMS should be near
  // 8000 / sqrt(2), about 5657.
  double energy = 0;
  for (int16_t sample : steady) energy += double(sample) * sample;
  EXPECT_NEAR(std::sqrt(energy / steady.size()), 5657, 1500);
  // Loudness alone would also accept noise, so most of the energy must lie at 440 Hz.
  EXPECT_GT(ToneShare(steady, 440, 16000), 0.8);
}

TEST_F(CTbVoeTest, APlayChannelDestroyedWhilePlayingStopsItsPlayoutFirst) {
  auto device = std::make_shared<oskit::NullAudioDevice>();
  oskit::AudioDevices::install(device);
  auto voe = CreateTbVoe(&sink);
  ASSERT_NE(voe, nullptr);
  int first = -1, second = -1;
  ASSERT_TRUE(voe->CreatePlayChannel(first));
  ASSERT_TRUE(voe->CreatePlayChannel(second));
  EXPECT_NE(first, second);
  ASSERT_TRUE(voe->StartPlay(first));
  SpeexToneSender sender;
  for (int i = 0; i < 10; ++i) {
    const Bytes packet = sender.next(false);
    voe->ReveiceRTPPacket(first, packet.data(), static_cast<uint32_t>(packet.size()));
    advance(*device, 20);
  }
  // Called without StopPlay while the channel still plays; its number is no longer accepted
  // afterwards.
  voe->DestroyPlayChannel(first);
  EXPECT_FALSE(voe->StartPlay(first));
  // The other channel is untouched and the engine plays on.
  EXPECT_TRUE(voe->StartPlay(second));
  advance(*device, 100);
  voe->DestroyPlayChannel(second);
  // The mode can be switched either way even with no play channel left.
  EXPECT_TRUE(voe->SetAecmMode(false));
  EXPECT_TRUE(voe->SetAecmMode(true));
}

}  // namespace voe_wrapper_test
