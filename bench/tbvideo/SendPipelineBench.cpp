// The 640x480 send pipeline of the video engine: a camera picture (NV12) handed to a capture
// channel, converted to I420, encoded to H.264 and handed out as one access unit, paced by a
// virtual clock so that only the work is measured; side by side with bare x264 encoding the same
// NV12 pictures with the same settings (goal: at least 0.8 of its frames a second).

#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

extern "C" {
#include <x264.h>
}

#include "SideBySide.h"
#include "TBVideo/src/AvModule/AvModuleImp.h"
#include "oskit/foundation/VirtualClockScope.h"

namespace {

constexpr int kWidth = 640;
constexpr int kHeight = 480;
// At 10 frames a second, both benchmarks step by 1000 / 10 = 100 ms for each picture: the engine's
// through the virtual clock, bare x264's through its pts.
constexpr int kFps = 10;
constexpr int kBitrateKbps = 512;
// The last picture, index 29, has its box at x 348 to 507 and y 174 to 293, still whole inside
// 640x480. A larger count or a faster box must keep it there.
constexpr int kPictureCount = 30;

// Camera pictures: a gradient with a box that moves from picture to picture.
std::vector<std::vector<std::uint8_t>> CameraPictures()
{
    std::vector<std::vector<std::uint8_t>> pictures;
    for (int index = 0; index < kPictureCount; ++index) {
        // NV12 takes one and a half bytes a pixel: 307200 bytes of luma, then 153600 of
        // interleaved chroma, 460800 in all.
        std::vector<std::uint8_t> picture(kWidth * kHeight * 3 / 2);
        for (int y = 0; y < kHeight; ++y) {
            for (int x = 0; x < kWidth; ++x) {
                bool inBox = x >= index * 12 && x < index * 12 + 160 && y >= index * 6 && y < index * 6 + 120;
                // The gradient stays within 16 to 215, so the box at 235 stands out everywhere.
                // Adding the index shifts the gradient too, so the background also changes from
                // picture to picture.
                picture[y * kWidth + x] = static_cast<std::uint8_t>(inBox ? 235 : 16 + (x + y + index) % 200);
            }
        }
        for (int n = 0; n < kWidth * kHeight / 2; ++n) {
            picture[kWidth * kHeight + n] = static_cast<std::uint8_t>(96 + (n + index) % 64);
        }
        pictures.push_back(std::move(picture));
    }
    return pictures;
}

class CountingSink : public IAvModuleSink {
public:
    void OnVideoCaptureData(const _CapVideoConfigure*, bool, std::int32_t, const std::uint8_t*,
                            std::int32_t length) override
    {
        bytes += length;
    }
    std::int64_t bytes = 0;
};

void BM_EngineSendPipeline(benchmark::State& state)
{
    // Locals are destroyed in reverse order: the engine goes first, then the sink it points to,
    // then the clock scope. Keep this order of declaration.
    oskit::VirtualClockScope clock;
    CountingSink sink;
    AvModuleImp engine(&sink);
    engine.ConfigureVideoSource({2, kWidth, kHeight, 0});
    const _CapVideoConfigure config{1, kWidth, kHeight, kFps, kBitrateKbps, 1, 1, false, 0};
    if (!engine.StartVideoCapture(&config)) {
        state.SkipWithError("the capture channel did not start");
        return;
    }
    // The pictures are made ahead of the loop so that generating them is not timed.
    auto pictures = CameraPictures();
    std::size_t next = 0;
    for (auto _ : state) {
        engine.InputCaptureVideoData(pictures[next].data(), static_cast<std::int32_t>(pictures[next].size()));
        // The clock moves one frame interval after each hand-in, so the pacing advances without a
        // real 100 ms wait. Catching up inside the iteration then counts the work on this picture,
        // not just its hand-in.
        clock.clock().advanceMillis(1000 / kFps);
        engine.WaitUntilCaughtUp();
        next = (next + 1) % pictures.size();
    }
    benchmark::DoNotOptimize(sink.bytes);
    // kIsRate divides the count by the measured time: 300 pictures in 2 s give 150. UseRealTime
    // below makes that wall time, so work on other threads counts as well.
    state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_EngineSendPipeline)->UseRealTime();

// The settings the capture channel gives its encoder.
x264_param_t CaptureChannelSettings()
{
    x264_param_t param;
    // This call fills the whole structure, so it has to come before the settings below, which
    // would otherwise be overwritten.
    x264_param_default_preset(&param, "ultrafast", "zerolatency");
    param.i_log_level = X264_LOG_WARNING;
    param.i_width = kWidth;
    param.i_height = kHeight;
    param.i_csp = X264_CSP_NV12;
    param.b_vfr_input = 0;
    param.i_fps_num = kFps;
    param.i_fps_den = 1;
    param.i_timebase_num = 1;
    param.i_timebase_den = 1000;
    // The longest distance between key frames is 10 pictures, one second at this rate.
    param.i_keyint_max = kFps;
    param.i_bframe = 0;
    param.b_aud = 1;
    // The ultrafast preset turns deblocking off, so it has to be turned on again here.
    param.b_deblocking_filter = 1;
    param.i_deblocking_filter_alphac0 = 6;
    param.i_deblocking_filter_beta = 6;
    param.rc.i_rc_method = X264_RC_ABR;
    param.rc.i_bitrate = kBitrateKbps;
    param.rc.i_vbv_max_bitrate = kBitrateKbps;
    // The buffer holds 512 kbit, one second of stream at the maximum rate.
    param.rc.i_vbv_buffer_size = kBitrateKbps;
    return param;
}

void BM_BareX264(benchmark::State& state)
{
    x264_param_t param = CaptureChannelSettings();
    x264_t* encoder = x264_encoder_open(&param);
    if (!encoder) {
        state.SkipWithError("x264 did not open");
        return;
    }
    auto pictures = CameraPictures();
    x264_picture_t input;
    x264_picture_init(&input);
    input.img.i_csp = X264_CSP_NV12;
    input.img.i_plane = 2;
    input.img.i_stride[0] = kWidth;
    // Chroma has half the width but two bytes for each sample pair, 320 * 2 = 640, so its stride
    // equals that of luma.
    input.img.i_stride[1] = kWidth;
    x264_picture_t output;
    x264_nal_t* nals = nullptr;
    int nalCount = 0;
    std::int64_t bytes = 0;
    std::size_t next = 0;
    std::int64_t pts = 0;
    for (auto _ : state) {
        input.img.plane[0] = pictures[next].data();
        input.img.plane[1] = pictures[next].data() + kWidth * kHeight;
        // The pts keeps growing (0, 100, 200 and on) when the pictures start over, as x264 expects
        // increasing timestamps.
        input.i_pts = pts;
        pts += 1000 / kFps;
        bytes += x264_encoder_encode(encoder, &nals, &nalCount, &input, &output);
        next = (next + 1) % pictures.size();
    }
    benchmark::DoNotOptimize(bytes);
    x264_encoder_close(encoder);
    state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_BareX264)->UseRealTime();

// Google Benchmark adds "/real_time" to the name of a benchmark that uses real time, so the names
// here need that ending. With bare x264 at 1000 frames a second, the engine has to reach 800.
const bool sendPipeline = SideBySide::compareCounter(
    "640x480 send pipeline (hand-in, conversion, encoding), frames a second, share of bare x264's",
    "BM_EngineSendPipeline/real_time", "BM_BareX264/real_time", "fps", 0.8);

}  // namespace
