// Speex and Opus against their reference tools: streams the tools encode decode here as the tools
// decode them, and streams encoded here decode with the tools to the speech that went in.
#include <gtest/gtest.h>

#include <cstring>

#include <speex/speex.h>
#include <speex/speex_header.h>

#include "VoiceEngine/OpusSpeechDecoder.h"
#include "VoiceEngine/OpusSpeechEncoder.h"
#include "VoiceEngine/SpeexDecoder.h"
#include "VoiceEngine/SpeexEncoder.h"
#include "VoiceEngine/tests/OggPackets.h"
#include "VoiceEngine/tests/SpeechSignal.h"

namespace {

// Both directions of both codecs speak this one sentence, so the four tests work on the same
// input.
constexpr const char* codecSpeechText = "The quick brown fox jumps over the lazy dog near the river bank.";
constexpr std::size_t envelopeBlock = 160;  // 10 ms at 16 kHz

// Waveforms decoded by two decoders of one stream: alike, give or take a delay.
void expectSameWaveform(const std::vector<std::int16_t>& ours, const std::vector<std::int16_t>& reference,
                        double atLeast = 0.99)
{
    // The match is taken both ways round and the better coefficient counts, so the check holds
    // whichever of the two decodings lags the other.
    auto match = SpeechSignal::bestMatch(SpeechSignal::toDouble(reference), SpeechSignal::toDouble(ours), 400);
    auto reverse = SpeechSignal::bestMatch(SpeechSignal::toDouble(ours), SpeechSignal::toDouble(reference), 400);
    EXPECT_GT(std::max(match.coefficient, reverse.coefficient), atLeast);
}

// Speech through a codec and back: the loudness follows the input's.
void expectSameEnvelope(const std::vector<std::int16_t>& input, const std::vector<std::int16_t>& decoded)
{
    // A lossy codec does not keep the waveform itself, so the loudness of each 160-sample block is
    // compared instead of the samples.
    auto match = SpeechSignal::bestMatch(SpeechSignal::envelope(input, envelopeBlock),
                                         SpeechSignal::envelope(decoded, envelopeBlock), 20);
    EXPECT_GT(match.coefficient, 0.95) << "lag " << match.lag;
}

// The least significant byte comes first: littleEndian(16000, 4) gives 0x80, 0x3E, 0, 0. At most 4
// bytes may be asked for, since shifting a 32-bit value by 32 or more is undefined.
std::vector<std::uint8_t> littleEndian(std::uint32_t value, int bytes)
{
    std::vector<std::uint8_t> out;
    for (int index = 0; index < bytes; ++index) {
        out.push_back(static_cast<std::uint8_t>(value >> (8 * index)));
    }
    return out;
}

// Builds the comment packet that both formats expect second in the stream: magic, vendor length,
// vendor, number of comments. Speex has no magic here, so its packet is 4 + 17 + 4 = 25 bytes;
// "OpusTags" makes it 33.
std::vector<std::uint8_t> commentPacket(const std::string& magic)
{
    std::string vendor = "voice engine test";
    std::vector<std::uint8_t> packet(magic.begin(), magic.end());
    auto length = littleEndian(static_cast<std::uint32_t>(vendor.size()), 4);
    packet.insert(packet.end(), length.begin(), length.end());
    packet.insert(packet.end(), vendor.begin(), vendor.end());
    // No user comments follow, so the packet ends with a zero count.
    auto count = littleEndian(0, 4);
    packet.insert(packet.end(), count.begin(), count.end());
    return packet;
}

}  // namespace

TEST(SpeexAgainstTools, DecodesWhatSpeexencMadeAsSpeexdecDoes)
{
    std::string speech = SpeechSignal::make("speech", codecSpeechText);
    ExternalTool::output("speexenc -w '" + speech + "' ref.spx 2>/dev/null");
    ExternalTool::output("speexdec ref.spx ref.wav 2>/dev/null");
    auto packets = OggPackets::read("ref.spx");
    // Stops the test here if a tool failed or wrote next to nothing, before the loop could pass on
    // an empty stream.
    ASSERT_GT(packets.size(), 10u);

    // One decoder takes all packets in order, because Speex predicts each frame from the state the
    // earlier ones left.
    voe::SpeexDecoder decoder;
    std::vector<std::int16_t> ours;
    for (std::size_t index = 2; index < packets.size(); ++index) {  // after the header and the comments
        ASSERT_TRUE(decoder.decode(packets[index].data(), packets[index].size(), ours)) << "packet " << index;
    }
    expectSameWaveform(ours, SpeechSignal::read("ref.wav").mono);
}

TEST(SpeexAgainstTools, SpeexdecDecodesWhatWeEncode)
{
    auto input = SpeechSignal::read(SpeechSignal::make("speech", codecSpeechText)).mono;
    voe::SpeexEncoder encoder;
    voe::SpeexDecoder decoder;
    SpeexHeader header;
    speex_init_header(&header, 16000, 1, speex_lib_get_mode(SPEEX_MODEID_WB));
    // The loop below stores one encoded payload in each Ogg packet, and the header has to tell
    // speexdec the same.
    header.frames_per_packet = 1;
    int headerSize = 0;
    char* headerBytes = speex_header_to_packet(&header, &headerSize);
    std::vector<OggPackets::Packet> packets{OggPackets::Packet(headerBytes, headerBytes + headerSize),
                                            commentPacket("")};
    // The library allocated these bytes. They are freed only now that the packet list holds its
    // own copy.
    speex_header_free(headerBytes);
    // The header and comment packets carry no audio, so their granule positions are 0.
    std::vector<std::int64_t> granules{0, 0};
    std::vector<std::int16_t> ours;
    std::vector<std::uint8_t> payload;
    // Only whole packets are encoded; a shorter tail of the input is left out.
    for (std::size_t start = 0; start + encoder.packetSamples() <= input.size(); start += encoder.packetSamples()) {
        ASSERT_TRUE(encoder.encode(input.data() + start, payload));
        ASSERT_TRUE(decoder.decode(payload.data(), payload.size(), ours));
        packets.push_back(payload);
        // A granule position is the sample count at the end of its packet: with 320 samples a
        // packet, 320, 640, 960.
        granules.push_back(static_cast<std::int64_t>(start + encoder.packetSamples()));
    }
    OggPackets::write("ours.spx", packets, granules, 2);
    ExternalTool::output("speexdec ours.spx ours.wav 2>/dev/null");
    auto decodedByTool = SpeechSignal::read("ours.wav");
    EXPECT_EQ(decodedByTool.rate, 16000);
    expectSameEnvelope(input, decodedByTool.mono);
    // Both decoders were given the same payloads, so here the waveforms themselves must agree, not
    // just the loudness.
    expectSameWaveform(ours, decodedByTool.mono);
}

TEST(OpusAgainstTools, DecodesWhatOpusencMadeAsOpusdecDoes)
{
    std::string speech = SpeechSignal::make("speech", codecSpeechText);
    ExternalTool::output("opusenc --quiet '" + speech + "' ref.opus");
    ExternalTool::output("opusdec --quiet --rate 16000 ref.opus ref.wav");
    auto packets = OggPackets::read("ref.opus");
    ASSERT_GT(packets.size(), 10u);
    // Confirms that the identification header comes first; audio then starts at index 2, after the
    // tags packet.
    ASSERT_EQ(std::string(packets[0].begin(), packets[0].begin() + 8), "OpusHead");

    voe::OpusSpeechDecoder decoder;
    std::vector<std::int16_t> ours;
    for (std::size_t index = 2; index < packets.size(); ++index) {
        ASSERT_TRUE(decoder.decode(packets[index].data(), packets[index].size(), ours)) << "packet " << index;
    }
    // opusdec decodes at 48 kHz and resamples; we decode at 16 kHz: alike, not equal.
    expectSameWaveform(ours, SpeechSignal::read("ref.wav").mono, 0.98);
}

TEST(OpusAgainstTools, OpusdecDecodesWhatWeEncode)
{
    auto input = SpeechSignal::read(SpeechSignal::make("speech", codecSpeechText)).mono;
    voe::OpusSpeechEncoder encoder(320, 32000);
    // After the magic come version 1 and one channel. With the fields added below the header is 19
    // bytes long.
    std::vector<std::uint8_t> head{'O', 'p', 'u', 's', 'H', 'e', 'a', 'd', 1, 1};
    // A pre-skip of 0 makes opusdec keep the samples from the very start. The rate only records
    // what the input had; Opus itself does not depend on it.
    for (auto part : {littleEndian(0, 2), littleEndian(16000, 4), littleEndian(0, 2)}) {  // pre-skip, rate, gain
        head.insert(head.end(), part.begin(), part.end());
    }
    head.push_back(0);  // one mono stream
    std::vector<OggPackets::Packet> packets{head, commentPacket("OpusTags")};
    std::vector<std::int64_t> granules{0, 0};
    std::vector<std::uint8_t> payload;
    for (std::size_t start = 0; start + 320 <= input.size(); start += 320) {
        ASSERT_TRUE(encoder.encode(input.data() + start, payload));
        packets.push_back(payload);
        // The first packet of 320 samples at 16 kHz ends at granule 960, the same 20 ms counted at
        // 48 kHz.
        granules.push_back(static_cast<std::int64_t>((start + 320) * 3));  // granules count at 48 kHz
    }
    OggPackets::write("ours.opus", packets, granules, 2);
    ExternalTool::output("opusdec --quiet --rate 16000 ours.opus ours.wav");
    expectSameEnvelope(input, SpeechSignal::read("ours.wav").mono);
}
