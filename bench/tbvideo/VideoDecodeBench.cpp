// The decoding half of showing received conference video: a 640x480 H.264 stream at 10 fps and
// 500 kbit/s, as capture channels send it, decoded picture by picture and converted to RGBA for
// the views, on one core (goal: at least 30 pictures a second). Drawing is measured beside it.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "SideBySide.h"
#include "TBVideo/src/Codec/CDecoderImp.h"
#include "TBVideo/src/Codec/CH264Encoder.h"
#include "TBVideo/src/Codec/CTbImageConverter.h"

namespace {

constexpr int kWidth = 640;
constexpr int kHeight = 480;
constexpr int kPictures = 100;

// A picture with a moving box over a gradient, so that the stream holds real motion.
std::vector<std::uint8_t> BenchPicture(int index)
{
    std::vector<std::uint8_t> picture(kWidth * kHeight * 3 / 2, 128);
    const int boxX = (index * 8) % (kWidth - 160);
    const int boxY = (index * 4) % (kHeight - 120);
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            const bool inBox = x >= boxX && x < boxX + 160 && y >= boxY && y < boxY + 120;
            picture[y * kWidth + x] = static_cast<std::uint8_t>(inBox ? 235 : 16 + (x + y + index) % 200);
        }
    }
    return picture;
}

// The access units of the stream, encoded as a capture channel does.
std::vector<std::vector<std::uint8_t>> BenchStream()
{
    H264EncoderConfig config;
    config.Width = kWidth;
    config.Height = kHeight;
    config.FrameRate = 10;
    config.KeyFrameInterval = 10;
    config.Bitrate = 500;
    config.AccessUnitDelimiter = true;
    config.Preset = H264EncoderConfig::kPresetUltrafast;
    config.EnableVbv = true;
    config.UseCallerTimestamp = true;
    CH264Encoder encoder;
    encoder.Configure(&config);
    std::vector<std::vector<std::uint8_t>> units;
    auto keep = [&units](std::uint8_t* frame, std::int32_t size) {
        if (size > 0) units.emplace_back(frame, frame + size);
    };
    for (int n = 0; n < kPictures; ++n) {
        const auto picture = BenchPicture(n);
        std::uint8_t* frame = nullptr;
        std::int32_t size = 0;
        encoder.Encode(false, n * 100, picture.data(), static_cast<std::int32_t>(picture.size()), nullptr, &frame, &size,
                       nullptr, nullptr);
        keep(frame, size);
    }
    std::int32_t pts = 0;
    std::uint8_t* frame = nullptr;
    std::int32_t size = 0;
    bool keyFrame = false;
    while (encoder.EncodeDelayed(&pts, &frame, &size, &keyFrame)) keep(frame, size);
    return units;
}

void BM_DecodeAndConvertToRgba640x480(benchmark::State& state)
{
    const auto units = BenchStream();
    CDecoderImp decoder;
    CTbImageConverter converter;
    if (units.empty() || !decoder.Init() || !converter.Configure(kWidth, kHeight, ITbImageConverter::kFormatI420, kWidth, kHeight,
                                                ITbImageConverter::kFormatRGBA)) {
        state.SkipWithError("no stream, or the decoder or the converter did not start");
        return;
    }
    std::size_t next = 0;
    std::int64_t shown = 0;
    for (auto _ : state) {
        const auto& unit = units[next];
        next = (next + 1) % units.size();
        std::uint8_t* picture = nullptr;
        std::int32_t size = 0;
        std::int32_t width = 0;
        std::int32_t height = 0;
        if (!decoder.Decode(unit.data(), static_cast<std::int32_t>(unit.size()), &picture, &size, &width, &height)) {
            continue;
        }
        std::uint8_t* rgba = nullptr;
        std::int32_t rgbaSize = 0;
        if (converter.Convert(picture, size, &rgba, &rgbaSize)) {
            benchmark::DoNotOptimize(rgba[rgbaSize - 1]);
            ++shown;
        }
    }
    state.counters["fps"] = benchmark::Counter(static_cast<double>(shown), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_DecodeAndConvertToRgba640x480)->Unit(benchmark::kMillisecond);

const bool decodeRow = SideBySide::atLeast(
    "640x480 stream decoded and converted to RGBA (CDecoderImp, CTbImageConverter), pictures a second on one core",
    "BM_DecodeAndConvertToRgba640x480", "fps", 1, 30);

}  // namespace
