// Echo control for mobile and noise suppression on one 10 ms frame at 16 kHz: the played frame as
// the echo's reference, then the captured frame (half the played one, 40 ms late) cleaned; through
// the engine's audio processor, side by side with the same calls made on webrtc-audio-processing
// directly (goal: at most 1.2 times as long).

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>

#include "webrtc/modules/audio_processing/include/audio_processing.h"

#include "BenchSignal.h"
#include "SideBySide.h"
#include "VoiceEngine/AudioProcessor.h"

namespace {

constexpr std::size_t frameSamples = 160;
// 640 samples at 16 kHz are 40 ms, the delay both benchmarks report to the processor. Change them
// together.
constexpr std::size_t echoDelaySamples = 640;

struct EchoFrames {
    std::vector<std::int16_t> signal = benchSignal();
    // Starting one echo delay into the signal keeps the index in captured() from going below zero:
    // the first frame plays samples 640 to 799 and captures 0 to 159.
    std::size_t position = echoDelaySamples;

    const std::int16_t* played() const { return signal.data() + position; }
    void captured(std::int16_t* frame) const
    {
        for (std::size_t index = 0; index < frameSamples; ++index) {
            frame[index] = static_cast<std::int16_t>(signal[position - echoDelaySamples + index] / 2);
        }
    }
    // The position wraps once no full frame would follow. With 16000 samples, 15680 still moves on
    // to 15840, whose frame ends exactly at the signal's end, and then comes 640 again. Played and
    // captured frames share the position, so the delay holds across the wrap.
    void next() { position = position + 2 * frameSamples > signal.size() ? echoDelaySamples : position + frameSamples; }
};

void BM_EngineEchoAndNoise(benchmark::State& state)
{
    voe::AudioProcessor processor;
    processor.setEchoControl(true, webrtc::kEcAecm);
    processor.setEchoControlMode(webrtc::kAecmSpeakerphone, true);
    processor.setNoiseSuppression(true, webrtc::kNsUnchanged);
    EchoFrames frames;
    std::int16_t captured[frameSamples];
    for (auto _ : state) {
        // The played frame goes in first because the echo control needs its reference before the
        // capture that contains the echo.
        processor.analyzePlayout(frames.played());
        // Processing overwrites the samples in place, so the captured frame is built afresh in
        // each iteration, as it is on the bare side.
        frames.captured(captured);
        processor.processCapture(captured, 40);
        benchmark::DoNotOptimize(captured[0]);
        frames.next();
    }
}
BENCHMARK(BM_EngineEchoAndNoise);

void BM_BareEchoAndNoise(benchmark::State& state)
{
    std::unique_ptr<webrtc::AudioProcessing> apm(webrtc::AudioProcessing::Create());
    apm->echo_control_mobile()->Enable(true);
    apm->echo_control_mobile()->set_routing_mode(webrtc::EchoControlMobile::kSpeakerphone);
    apm->echo_control_mobile()->enable_comfort_noise(true);
    // The engine's side leaves its level unchanged, while here it is named; kModerate is also the
    // library's default.
    apm->noise_suppression()->set_level(webrtc::NoiseSuppression::kModerate);
    apm->noise_suppression()->Enable(true);
    EchoFrames frames;
    webrtc::AudioFrame played;
    webrtc::AudioFrame captured;
    std::int16_t capturedSamples[frameSamples];
    for (auto _ : state) {
        played.UpdateFrame(0, 0, frames.played(), frameSamples, 16000, webrtc::AudioFrame::kNormalSpeech,
                           webrtc::AudioFrame::kVadUnknown, 1);
        apm->ProcessReverseStream(&played);
        frames.captured(capturedSamples);
        captured.UpdateFrame(0, 0, capturedSamples, frameSamples, 16000, webrtc::AudioFrame::kNormalSpeech,
                             webrtc::AudioFrame::kVadUnknown, 1);
        // The library wants the delay set again before every ProcessStream call while echo control
        // is on; without it the call returns an error.
        apm->set_stream_delay_ms(40);
        apm->ProcessStream(&captured);
        // ProcessStream cleans the frame in place, and copying it back leaves the result in a
        // plain sample array, as the engine's call does.
        std::copy_n(captured.data_, frameSamples, capturedSamples);
        benchmark::DoNotOptimize(capturedSamples[0]);
        frames.next();
    }
}
BENCHMARK(BM_BareEchoAndNoise);

// These benchmarks keep the default CPU time, so their names have no ending. If the bare calls
// take 10 µs, the engine may take 12.
const bool echoAndNoise = SideBySide::compare("echo control and noise suppression per 10 ms frame, time of bare webrtc-audio-processing",
                                              "BM_EngineEchoAndNoise", "BM_BareEchoAndNoise",
                                              SideBySide::Measure::timeOfReference, 1.2);

}  // namespace
