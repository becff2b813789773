// Packets from the network are checked before they reach a decoder, and a packet that does not
// decode is dropped while the channel plays on.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "VoiceEngine/CodecList.h"
#include "VoiceEngine/PlayoutStream.h"
#include "VoiceEngine/RtpHeader.h"

namespace {

std::vector<std::uint8_t> packetOf(std::uint8_t payloadType, std::uint16_t sequence, const std::vector<std::uint8_t>& payload)
{
    voe::RtpHeader header;
    header.payloadType = payloadType;
    header.sequence = sequence;
    std::vector<std::uint8_t> packet;
    header.write(payload, packet);
    return packet;
}

// The packets of a sender that starts afresh and sends a tone of the given period for the given
// number of packets, in the codec's own packet size.
std::vector<std::vector<std::uint8_t>> toneStream(std::uint8_t payloadType, std::size_t period, int packets)
{
    auto encoder = voe::CodecList::makeEncoder(*voe::CodecList::find(payloadType));
    std::vector<std::int16_t> samples(encoder->packetSamples());
    std::vector<std::vector<std::uint8_t>> stream;
    std::vector<std::uint8_t> payload;
    std::size_t at = 0;
    for (int packet = 0; packet < packets; ++packet) {
        for (auto& sample : samples) {
            sample = static_cast<std::int16_t>(9000 * std::sin(2 * M_PI * double(at++ % period) / double(period)));
        }
        EXPECT_TRUE(encoder->encode(samples.data(), payload));
        stream.push_back(packetOf(payloadType, static_cast<std::uint16_t>(packet), payload));
    }
    return stream;
}

// What the stream plays of the packets, frame after frame, until its buffer has run dry.
std::vector<std::int16_t> played(voe::PlayoutStream& stream, const std::vector<std::vector<std::uint8_t>>& packets)
{
    for (const auto& packet : packets) {
        EXPECT_EQ(stream.receive(packet.data(), packet.size()), voe::PlayoutStream::Verdict::Accepted);
    }
    std::vector<std::int16_t> samples;
    while (stream.jitterBuffer().size() > 0) {
        std::int16_t frame[voe::PlayoutStream::frameSamples];
        stream.pullFrame(frame);
        samples.insert(samples.end(), frame, frame + voe::PlayoutStream::frameSamples);
    }
    return samples;
}

// One 10 ms L16 packet of a constant level.
std::vector<std::uint8_t> l16Level(std::int16_t level)
{
    std::vector<std::uint8_t> payload;
    for (int sample = 0; sample < 160; ++sample) {
        payload.push_back(static_cast<std::uint8_t>(static_cast<std::uint16_t>(level) >> 8));
        payload.push_back(static_cast<std::uint8_t>(level & 0xFF));
    }
    return payload;
}

}  // namespace

TEST(PlayoutStream, RefusesWhatNoDecoderShouldSee)
{
    voe::PlayoutStream stream;
    using Verdict = voe::PlayoutStream::Verdict;
    struct Case {
        const char* name;
        std::vector<std::uint8_t> packet;
        Verdict verdict;
    };
    for (const Case& test : {
             Case{"payload type 102 is not offered", packetOf(102, 1, {1, 2, 3}), Verdict::UnknownPayloadType},
             Case{"payload type 127", packetOf(127, 1, {1, 2, 3}), Verdict::UnknownPayloadType},
             Case{"G.711 longer than 60 ms", packetOf(0, 1, std::vector<std::uint8_t>(481, 0xFF)), Verdict::TooLong},
             Case{"Opus longer than its largest frame", packetOf(103, 1, std::vector<std::uint8_t>(1276, 0)), Verdict::TooLong},
             Case{"longer than a network frame", packetOf(108, 1, std::vector<std::uint8_t>(1920, 0)), Verdict::Malformed},
             Case{"not RTP", std::vector<std::uint8_t>(30, 0), Verdict::Malformed},
             Case{"an L16 packet", packetOf(108, 1, l16Level(100)), Verdict::Accepted},
         }) {
        EXPECT_EQ(stream.receive(test.packet.data(), test.packet.size()), test.verdict) << test.name;
    }
    EXPECT_EQ(stream.jitterBuffer().size(), 1u);
}

TEST(PlayoutStream, DropsAPacketThatDoesNotDecodeAndPlaysOn)
{
    voe::PlayoutStream stream;
    std::vector<std::vector<std::uint8_t>> packets{
        packetOf(108, 1, l16Level(1000)),
        packetOf(108, 2, std::vector<std::uint8_t>(319, 7)),  // half a sample short: no L16
        packetOf(108, 3, l16Level(3000)),
        packetOf(108, 4, l16Level(4000)),
    };
    for (auto& packet : packets) {
        ASSERT_EQ(stream.receive(packet.data(), packet.size()), voe::PlayoutStream::Verdict::Accepted);
    }
    std::vector<std::int16_t> levels;
    for (int frame = 0; frame < 4; ++frame) {
        std::int16_t samples[160];
        stream.pullFrame(samples);
        levels.push_back(samples[80]);
    }
    EXPECT_EQ(levels, (std::vector<std::int16_t>{1000, 0, 3000, 4000}));
    EXPECT_EQ(stream.decodeFailures(), 1u);
}

TEST(PlayoutStream, ConcealsAnOpusPacketThatDoesNotDecode)
{
    voe::PlayoutStream stream;
    auto encoder = voe::CodecList::makeEncoder(*voe::CodecList::find(103));
    std::vector<std::int16_t> tone(320);
    for (std::size_t index = 0; index < tone.size(); ++index) {
        tone[index] = static_cast<std::int16_t>(8000 * ((index / 20) % 2 ? 1 : -1));
    }
    std::vector<std::uint8_t> payload;
    std::uint16_t sequence = 0;
    for (int packet = 0; packet < 6; ++packet) {
        ASSERT_TRUE(encoder->encode(tone.data(), payload));
        if (packet == 3) {
            payload.assign({0xFF, 0xFF, 0xFF});  // a frame count opus refuses
        }
        auto bytes = packetOf(103, sequence++, payload);
        ASSERT_EQ(stream.receive(bytes.data(), bytes.size()), voe::PlayoutStream::Verdict::Accepted);
    }
    std::vector<double> frameEnergy;
    for (int frame = 0; frame < 12; ++frame) {
        std::int16_t samples[160];
        stream.pullFrame(samples);
        double energy = 0;
        for (std::int16_t sample : samples) {
            energy += double(sample) * sample;
        }
        frameEnergy.push_back(energy);
    }
    EXPECT_EQ(stream.decodeFailures(), 1u);
    // The packet after the broken one plays as loud as the ones before it.
    EXPECT_GT(frameEnergy[10], frameEnergy[4] / 4);
    EXPECT_GT(frameEnergy[4], 0);
    EXPECT_EQ(stream.jitterBuffer().size(), 0u);
}

// Playout stopped and started again is a new stream: what the codecs kept of the old one (their
// filters, the last frame they would conceal with) must not colour the first words of the new.
TEST(PlayoutStream, PlaysAStreamAfterARestartAsAFreshPlayoutWould)
{
    for (std::uint8_t payloadType : {std::uint8_t{103}, std::uint8_t{110}}) {
        SCOPED_TRACE(int(payloadType));
        voe::PlayoutStream restarted;
        ASSERT_FALSE(played(restarted, toneStream(payloadType, 37, 10)).empty());
        restarted.reset();
        voe::PlayoutStream fresh;
        const auto next = toneStream(payloadType, 80, 6);
        const auto expected = played(fresh, next);
        ASSERT_TRUE(std::any_of(expected.begin(), expected.end(), [](std::int16_t sample) { return sample != 0; }));
        EXPECT_EQ(played(restarted, next), expected);
    }
}
