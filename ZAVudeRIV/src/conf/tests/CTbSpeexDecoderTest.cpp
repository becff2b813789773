/*
 * Encodes a 440 Hz sine with the Speex library, feeds the packets to the decoder wrapper and
 * checks the samples it hands back. One helper makes the packets and another reduces decoded
 * samples to a single loudness figure. The tests follow the order Init, Decode, Uninit and also
 * try calls out of that order. The length given by Decode counts bytes, so a wideband frame of 320
 * samples of 16 bits reads as 640.
 */
#include "ZAVudeRIV/src/conf/engine/media/CTbSpeexDecoder.h"

#include <gtest/gtest.h>
#include <speex/speex.h>

#include <cmath>
#include <vector>

namespace speex_decoder_test {

// One 20 ms frame of a 440 Hz tone per packet, made by the Speex library's encoder.
std::vector<std::vector<uint8_t>> EncodeTone(int aFrames, int aMode = SPEEX_MODEID_WB) {
  void* encoder = speex_encoder_init(speex_lib_get_mode(aMode));
  int frameSize = 0;
  // The mode decides the frame size, 320 samples for wideband and 160 for narrowband, so it is
  // asked for rather than assumed.
  speex_encoder_ctl(encoder, SPEEX_GET_FRAME_SIZE, &frameSize);
  SpeexBits bits;
  speex_bits_init(&bits);
  std::vector<std::vector<uint8_t>> packets;
  std::vector<int16_t> frame(frameSize);
  for (int f = 0; f < aFrames; ++f) {
    // Counting from f * frameSize carries the phase across frames; restarting at zero could put a
    // jump at each frame border.
    for (int i = 0; i < frameSize; ++i)
      frame[i] = static_cast<int16_t>(8000 * std::sin(2 * M_PI * 440 * (f * frameSize + i) / 16000.0));
    // Emptying the bit buffer leaves one frame in each packet, while the encoder's own state runs
    // on.
    speex_bits_reset(&bits);
    speex_encode_int(encoder, frame.data(), &bits);
    std::vector<uint8_t> packet(200);
    // speex_bits_write returns the bytes it wrote, and the 200-byte buffer shrinks to that.
    packet.resize(speex_bits_write(&bits, reinterpret_cast<char*>(packet.data()), 200));
    packets.push_back(packet);
  }
  speex_bits_destroy(&bits);
  speex_encoder_destroy(encoder);
  return packets;
}

// Sums in double because 320 squares of 8000 come to about 2e10, beyond 32 bits. aCount must be
// above zero.
double Rms(const int16_t* aSamples, size_t aCount) {
  double sum = 0;
  for (size_t i = 0; i < aCount; ++i) sum += double(aSamples[i]) * aSamples[i];
  return std::sqrt(sum / aCount);
}

TEST(CTbSpeexDecoderTest, WidebandPacketsDecodeToTwentyMillisecondsOfTheTone) {
  CTbSpeexDecoder decoder;
  const SpeexDecoderConfig config{16000, 1};
  ASSERT_TRUE(decoder.Init(&config, nullptr));
  // Overwritten on every pass, so the final check sees the 25th frame, after the codec has had
  // time to settle.
  double lastRms = 0;
  for (const auto& packet : EncodeTone(25)) {
    const int16_t* samples = nullptr;
    uint32_t length = 0;
    ASSERT_TRUE(decoder.Decode(packet.data(), static_cast<uint32_t>(packet.size()), &samples, &length));
    ASSERT_EQ(length, 640u);
    lastRms = Rms(samples, length / 2);
  }
  // A sine of amplitude 8000 has an RMS of about 5657; the codec keeps it near that.
  EXPECT_NEAR(lastRms, 5657, 1500);
}

TEST(CTbSpeexDecoderTest, InitRefusesMissingTwiceAndTooHighRates) {
  CTbSpeexDecoder decoder;
  const SpeexDecoderConfig tooHigh{48001, 1};
  EXPECT_FALSE(decoder.Init(nullptr, nullptr));
  EXPECT_FALSE(decoder.Init(&tooHigh, nullptr));
  const SpeexDecoderConfig narrow{8000, 4};
  ASSERT_TRUE(decoder.Init(&narrow, nullptr));
  // The two refusals above did not use up the decoder, but after a successful Init a second one
  // needs Uninit first.
  EXPECT_FALSE(decoder.Init(&narrow, nullptr));
  // Narrowband frames are 160 samples, and still one frame per packet whatever the configuration.
  const auto packet = EncodeTone(1, SPEEX_MODEID_NB).front();
  const int16_t* samples = nullptr;
  uint32_t length = 0;
  EXPECT_TRUE(decoder.Decode(packet.data(), static_cast<uint32_t>(packet.size()), &samples, &length));
  EXPECT_EQ(length, 320u);
  decoder.Uninit();
  EXPECT_FALSE(decoder.Decode(packet.data(), static_cast<uint32_t>(packet.size()), &samples, &length));
  EXPECT_TRUE(decoder.Init(&narrow, nullptr));
}

TEST(CTbSpeexDecoderTest, EmptyAndHostileInputFailsOrStaysInsideTheBuffer) {
  CTbSpeexDecoder decoder;
  const SpeexDecoderConfig config{16000, 1};
  ASSERT_TRUE(decoder.Init(&config, nullptr));
  // Both outputs start with non-zero values, so the checks show that a failed Decode resets them.
  const int16_t* samples = reinterpret_cast<const int16_t*>(&config);
  uint32_t length = 7;
  const uint8_t byte = 0;
  EXPECT_FALSE(decoder.Decode(nullptr, 10, &samples, &length));
  EXPECT_EQ(samples, nullptr);
  EXPECT_EQ(length, 0u);
  EXPECT_FALSE(decoder.Decode(&byte, 0, &samples, &length));
  // Noise of every length up to a large packet: a result is always one whole frame.
  std::vector<uint8_t> noise(1500);
  // A fixed seed gives the same noise on each run, and unsigned overflow wraps by definition.
  uint32_t seed = 12345;
  for (auto& b : noise) b = static_cast<uint8_t>((seed = seed * 1103515245 + 12345) >> 16);
  for (uint32_t size : {1u, 2u, 13u, 70u, 400u, 1500u}) {
    if (decoder.Decode(noise.data(), size, &samples, &length)) {
      EXPECT_EQ(length, 640u);
    } else {
      EXPECT_EQ(samples, nullptr);
    }
  }
}

TEST(CTbSpeexDecoderTest, FactoryFillsOnlyAnEmptyPointer) {
  std::unique_ptr<ISpeexDecoder> decoder;
  EXPECT_TRUE(CreateSpeexDecoder(decoder));
  ISpeexDecoder* first = decoder.get();
  EXPECT_FALSE(CreateSpeexDecoder(decoder));
  EXPECT_EQ(decoder.get(), first);
}

}  // namespace speex_decoder_test
