// One 20 ms frame of speech at 16 kHz encoded with Opus and decoded again: through the engine (two
// 10 ms frames into a sending stream, the RTP packet through a play channel's checks and jitter
// buffer, two 10 ms frames played), side by side with bare libopus encode and decode calls
// (goal: at most 1.1 times as long).

#include <benchmark/benchmark.h>

#include <opus/opus.h>

#include "BenchSignal.h"
#include "SideBySide.h"
#include "VoiceEngine/CodecList.h"
#include "VoiceEngine/PlayoutStream.h"
#include "VoiceEngine/SendStream.h"

namespace {

constexpr std::size_t packetSamples = 320;

void BM_EngineOpusFrame(benchmark::State& state)
{
    auto sender = voe::SendStream::create(*voe::CodecList::find(103));
    voe::PlayoutStream receiver;
    auto signal = benchSignal();
    std::vector<std::vector<std::uint8_t>> packets;
    std::int16_t played[voe::PlayoutStream::frameSamples];
    std::size_t position = 0;
    for (auto _ : state) {
        packets.clear();
        sender->addFrame(signal.data() + position, 160, packets);
        sender->addFrame(signal.data() + position + 160, 160, packets);
        for (const auto& packet : packets) {
            receiver.receive(packet.data(), packet.size());
        }
        receiver.pullFrame(played);
        receiver.pullFrame(played);
        benchmark::DoNotOptimize(played[0]);
        position = position + 2 * packetSamples > signal.size() ? 0 : position + packetSamples;
    }
}
BENCHMARK(BM_EngineOpusFrame);

void BM_BareOpusFrame(benchmark::State& state)
{
    int error = 0;
    OpusEncoder* encoder = opus_encoder_create(16000, 1, OPUS_APPLICATION_VOIP, &error);
    opus_encoder_ctl(encoder, OPUS_SET_BITRATE(32000));
    OpusDecoder* decoder = opus_decoder_create(16000, 1, &error);
    auto signal = benchSignal();
    unsigned char payload[1275];
    opus_int16 decoded[packetSamples];
    std::size_t position = 0;
    for (auto _ : state) {
        opus_int32 length = opus_encode(encoder, signal.data() + position, packetSamples, payload, sizeof payload);
        int samples = opus_decode(decoder, payload, length, decoded, packetSamples, 0);
        benchmark::DoNotOptimize(samples);
        benchmark::DoNotOptimize(decoded[0]);
        position = position + 2 * packetSamples > signal.size() ? 0 : position + packetSamples;
    }
    opus_encoder_destroy(encoder);
    opus_decoder_destroy(decoder);
}
BENCHMARK(BM_BareOpusFrame);

const bool opusFrame = SideBySide::compare("Opus encode and decode per 20 ms frame, time of bare libopus", "BM_EngineOpusFrame",
                                           "BM_BareOpusFrame", SideBySide::Measure::timeOfReference, 1.1);

}  // namespace
